#pragma once
// One cell of the placement grid. The player builds units on free cells, and ships, bosses,
// bonuses and asteroids use free cells as spots on the field. The Game's grid owns the cells.
//
// Cells are claimed and given back only through ClaimPlacePoint and ReleasePlacePoint: the cell
// remembers who claimed it and the object remembers its cell, so a claim is given back once and never
// frees another object's claim. Both remember through weak references, so an object's cell reads
// null once the grid has destroyed it.

#include <functional>
#include <string>

#include "core/object_ref.h"
#include "core/window.h"

class Game;
class World_Object;

// The unit button being placed, as a cell sees it: the element to close once the unit stands, and
// the unit tag it stands for. Null button: nothing is being placed.
struct Placed_Unit {
    Window* button = nullptr;
    std::string unit_tag;
};

// The button class lives with the interface, which fills this at start-up, as the screens fill the
// screen table. While it is empty no cell knows what to build, and none builds anything.
struct Placement_Hooks {
    std::function<Placed_Unit(Game* game)> placed_unit;
};

// The program's one table. Assigning Placement_Hooks{} empties it again.
Placement_Hooks& Placement_Table();

// Cells inside this distance of the screen centre lie under the player's base and start taken.
constexpr int k_Place_Point_Base_Clearance = 100;
// While a generator is placed only cells this close to the screen centre are offered.
constexpr int k_Generator_Reach = 300;

class Place_Point : public Window {
public:
    // extra_a and extra_b are not used; the grid passes 0 and 0.
    Place_Point(int x, int y, int extra_a, int extra_b, std::string tag, Engine* engine, Game* game);

    // The hover sprite under the cell sprite, each at its own alpha.
    void Render(const Frame& frame) override;
    // The fades, the generator's reach and the build click; the cell always stays.
    bool Update(const Frame& frame) override;

    float x = 0, y = 0;  // centre, whole pixels
    bool taken = false;  // occupied or claimed: neither offered nor drawn
    bool shown = true;   // offered in the current placement
    Object_Ref<> user;   // the object that claimed the cell, while it lives

private:
    // Builds the unit the button stands for on this cell; an unknown unit builds nothing.
    void BuildUnit(const Placed_Unit& placed, const Frame& frame);
};

// The object claims the free cell: the cell becomes taken and the object's place point. A cell
// the object held before is released first. False (and nothing changes) for a null or taken cell.
bool ClaimPlacePoint(World_Object* object, Place_Point* cell);

// The object gives its cell back and forgets it; a second call does nothing. The cell stays
// taken when another object has claimed it since.
void ReleasePlacePoint(World_Object* object);
