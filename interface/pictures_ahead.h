#pragma once
// The pictures a screen is about to show, loaded and decoded ahead (see Engine::Texture_Prepare)
// while the screen before it is still on. Holding them keeps the decoded pictures until the new
// screen's own elements load theirs, which then share them instead of decoding them in their first
// frame.

#include <map>
#include <memory>
#include <string>

class Engine;
class Resource_Manager;

class Pictures_Ahead {
public:
    Pictures_Ahead();
    ~Pictures_Ahead();
    Pictures_Ahead(Pictures_Ahead&&) noexcept;
    Pictures_Ahead& operator=(Pictures_Ahead&&) noexcept;

    // The sheet of the script's sprite; nothing for a name the script does not declare.
    void Add(const std::string& script, const std::string& sprite, Engine* engine);
    bool Empty() const { return managers_.empty(); }
    // Lets go of them all.
    void Clear();

private:
    std::map<std::string, std::unique_ptr<Resource_Manager>> managers_;  // by script
};
