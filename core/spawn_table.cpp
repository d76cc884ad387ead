/*
 * Keeps two name-to-constructor maps, one for world objects and one for elements, and makes an
 * object by looking up the request's name and calling what is stored there. Both lookups share one
 * set of names already reported missing, so a name that fails in both is logged once.
 */
#include "core/spawn_table.h"

#include "core/window.h"
#include "core/world_object.h"
#include "engine_toolkit/engine.h"

void Spawn_Table::Register(const std::string& name, Spawn_Constructor constructor) {
    constructors_[name] = std::move(constructor);
    // Forgetting the earlier report lets the name be logged again if it later goes missing, as
    // with an empty constructor.
    reported_unknown_.erase(name);
}

void Spawn_Table::RegisterElement(const std::string& name, Element_Constructor constructor) {
    element_constructors_[name] = std::move(constructor);
    reported_unknown_.erase(name);
}

bool Spawn_Table::Has(const std::string& name) const {
    auto object = constructors_.find(name);
    // An empty std::function throws when called, so an entry holding one counts as unregistered,
    // here and in both spawn methods.
    if (object != constructors_.end() && object->second) {
        return true;
    }
    auto element = element_constructors_.find(name);
    return element != element_constructors_.end() && element->second;
}

void Spawn_Table::RegisterOwnArt(const std::string& name, std::vector<std::string> art) {
    own_art_[name] = std::move(art);
}

std::set<std::string> Spawn_Table::ArtNotBrought(const std::set<std::string>& brought) const {
    std::set<std::string> art;
    for (const auto& [name, names] : own_art_) {
        // Art listed under both a brought and an absent kind still lands in the result, so
        // register only names no other kind shows.
        if (brought.count(name) == 0) {
            art.insert(names.begin(), names.end());
        }
    }
    return art;
}

void Spawn_Table::Clear() {
    constructors_.clear();
    element_constructors_.clear();
    own_art_.clear();
    reported_unknown_.clear();
}

bool Spawn_Table::ReportMissing(const std::string& name, Engine* engine) {
    // A line that spawns every frame would otherwise flood the log.
    if (!reported_unknown_.insert(name).second) {
        return false;
    }
    if (engine != nullptr) {
        engine->System_Log("Spawn: nothing is registered for '%s'; nothing spawned.", name.c_str());
    }
    return true;
}

std::unique_ptr<World_Object> Spawn_Table::Spawn(const Spawn_Request& request, Game* game, Engine* engine) {
    auto found = constructors_.find(request.name);
    if (found == constructors_.end() || !found->second) {
        ReportMissing(request.name, engine);
        return nullptr;
    }
    return found->second(request, game, engine);
}

std::unique_ptr<Window> Spawn_Table::SpawnElement(const Spawn_Request& request, Game* game, Engine* engine) {
    auto found = element_constructors_.find(request.name);
    if (found == element_constructors_.end() || !found->second) {
        ReportMissing(request.name, engine);
        return nullptr;
    }
    return found->second(request, game, engine);
}

Spawn_Table& Spawn_Kinds() {
    // Built on the first call, so registrations made during static initialization find it ready.
    static Spawn_Table table;
    return table;
}
