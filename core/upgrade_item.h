#pragma once
// One entry of the upgrade catalogue, as the game data describes it, with its progress flags.
// Plain record: every reader finds an item by walking the Game's list and comparing tags.

#include <string>

class Engine;
class Game;

// Meaningful characters of the text fields; longer words from the data are cut when copied in.
constexpr size_t k_Upgrade_Word_Length = 49;
constexpr size_t k_Upgrade_Description_Length = 255;

class Upgrade_Item {
public:
    // The kind comes second here although it stands first on a data line. Underscores of the
    // name and description become blanks; the tag and the picture keep theirs.
    Upgrade_Item(const std::string& tag, const std::string& kind, const std::string& name,
                 const std::string& description, const std::string& picture, int cost, bool locked,
                 bool hidden, Game* game, Engine* engine);

    std::string tag;
    std::string kind;  // kept, never read
    std::string name;
    std::string description;
    std::string picture;  // sprite name of the new-item page
    int cost = 0;
    bool locked = false;
    bool hidden = false;  // a higher tier of its chain is offered instead
    bool is_new = false;  // unlocked since the last arrange phase
};
