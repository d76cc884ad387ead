/*
 * Keeps one resource manager per script and hands the texture of each requested sprite to the
 * engine to prepare; the managers stay until Clear or destruction.
 */
#include "interface/pictures_ahead.h"

#include "engine_toolkit/engine.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"

// Defaulted here because unique_ptr needs the complete Resource_Manager to delete it, and the
// header only declares it.
Pictures_Ahead::Pictures_Ahead() = default;
Pictures_Ahead::~Pictures_Ahead() = default;
Pictures_Ahead::Pictures_Ahead(Pictures_Ahead&&) noexcept = default;
Pictures_Ahead& Pictures_Ahead::operator=(Pictures_Ahead&&) noexcept = default;

void Pictures_Ahead::Add(const std::string& script, const std::string& sprite, Engine* engine) {
    if (engine == nullptr) {
        return;
    }
    // The lookup adds an empty entry for a new script; later sprites of that script reuse its
    // manager.
    std::unique_ptr<Resource_Manager>& manager = managers_[script];
    if (manager == nullptr) {
        manager = std::make_unique<Resource_Manager>(script.c_str());
    }
    if (const Sprite* found = manager->GetSprite(sprite.c_str())) {
        engine->Texture_Prepare(found->GetTexture());
    }
}

void Pictures_Ahead::Clear() {
    managers_.clear();
}
