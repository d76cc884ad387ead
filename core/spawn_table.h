#pragma once
// The one road from a level script's type name to the world object it makes. The core knows the
// names; the subsystems that define the classes register their constructors at start-up, so the core
// never includes a ship, boss, turret, bonus or asteroid header. An unknown name spawns nothing and
// is logged once. Like the screen hooks, there is one table for the program, filled at start-up;
// tests register the kinds they check and clear the table again.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_format/data_words.h"

class Engine;
class Game;
class Window;
class World_Object;

// Names the core spawns by. Ships use the level script's type name, which also gives the variant
// ("Fighter" 1, "Fighter2" 2); bosses use their key.
constexpr const char* k_Spawn_Asteroid = data_words::k_Asteroid_Type;
constexpr const char* k_Spawn_Bonus = "Bonus";
constexpr const char* k_Spawn_Enemy_Turret = "Enemy_Turret";
constexpr const char* k_Spawn_Enemy_Turret2 = "Enemy_Turret2";
constexpr const char* k_Spawn_Final_Boss =
    data_words::k_Final_Boss_Key;  // what a "Boss_Last" line always brings
// The ring a wave's bonus arrives with: an element, not a world object.
constexpr const char* k_Spawn_Place_Effect = "Place_Effect";

// What the caller knows about the object to make; each constructor reads the fields its class needs.
struct Spawn_Request {
    std::string name;                  // the registered name looked up
    std::string key;                   // npc key of a ship, boss key, or the bonus kind
    float x = 0.0f, y = 0.0f;          // turrets, bonuses, asteroids; ships place themselves at an edge
    float angle = 0.0f;                // turrets
    std::string drop_kind;             // turrets: bonus left when destroyed unhacked
    int drop_chance = 0;               // turrets: percent
    int red = 0, green = 0, blue = 0;  // effects
    std::string tag;                   // effects
};

using Spawn_Constructor =
    std::function<std::unique_ptr<World_Object>(const Spawn_Request& request, Game* game, Engine* engine)>;
using Element_Constructor =
    std::function<std::unique_ptr<Window>(const Spawn_Request& request, Game* game, Engine* engine)>;

class Spawn_Table {
public:
    // A second registration of a name replaces the first.
    void Register(const std::string& name, Spawn_Constructor constructor);
    void RegisterElement(const std::string& name, Element_Constructor constructor);
    bool Has(const std::string& name) const;
    // The level graphics (names of the level's sprites and textures) that only this kind shows, such
    // as a boss's hull and turrets: a level whose waves do not bring the kind leaves them undecoded.
    void RegisterOwnArt(const std::string& name, std::vector<std::string> art);
    // The own art of every kind registered with some, apart from the kinds named in `brought`.
    std::set<std::string> ArtNotBrought(const std::set<std::string>& brought) const;
    // Forgets every constructor and every kind's art, and which unknown names were reported.
    void Clear();

    // The new object, not yet in the world; null for a name nobody registered (logged the first time
    // it is asked for) or a constructor that made nothing.
    std::unique_ptr<World_Object> Spawn(const Spawn_Request& request, Game* game, Engine* engine);
    // The same for the elements the waves bring along.
    std::unique_ptr<Window> SpawnElement(const Spawn_Request& request, Game* game, Engine* engine);

private:
    // True the first time a name is found missing, so it is logged once.
    bool ReportMissing(const std::string& name, Engine* engine);

    std::map<std::string, Spawn_Constructor> constructors_;
    std::map<std::string, Element_Constructor> element_constructors_;
    std::map<std::string, std::vector<std::string>> own_art_;
    std::set<std::string> reported_unknown_;
};

// The program's one table.
Spawn_Table& Spawn_Kinds();
