/*
 * Runs one cell of the building grid through a frame and keeps the link between a cell and the
 * object on it. Update first moves the fades using the hover flags of the frame before, then tests
 * the mouse, and a click in placement mode goes on to BuildUnit. That looks the unit up in the
 * build table, spawns it, hands it to the level and ends the placement. ClaimPlacePoint and
 * ReleasePlacePoint then write both ends of the link, the cell's user and the object's
 * place_point, together with the taken flag.
 */
#include "core/place_point.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"

namespace {

constexpr float k_Appear_Rate = 2000.0f;
constexpr float k_Appear_Alpha = 100.0f;
constexpr float k_Close_Rate = 500.0f;
constexpr float k_Hover_Fade_Rate = 2000.0f;  // cell out and highlight in
constexpr float k_Leave_Cell_Rate = 1000.0f;
constexpr float k_Leave_Highlight_Rate = 500.0f;
constexpr float k_Full_Alpha = 255.0f;
// A cell answers the mouse over more than its sprite, so the grid is easy to hit.
constexpr float k_Mouse_Area_Scale = 2.2f;

// What building one kind of unit looks and sounds like: the tag is matched against the button's
// and also names the spawn, and the colour tints the ring effect. The sound is a pointer to
// member, so the handle is read from the game's sounds at the moment of the build.
struct Build_Entry {
    const char* unit_tag;
    int red, green, blue;
    HEFFECT Game_Sounds::*sound;  // null: the unit plays its own
};

constexpr Build_Entry k_Build_Table[] = {
    {k_Tag_Player_Turret, 200, 0, 255, &Game_Sounds::unit_place},
    {k_Tag_Extra_Turret, 200, 0, 255, &Game_Sounds::unit_place},
    {k_Tag_Player_Mine, 255, 0, 0, &Game_Sounds::mine},
    {k_Tag_Asteroid, 200, 0, 255, &Game_Sounds::asteroid_place},
    {k_Tag_Wall_A, 200, 0, 255, &Game_Sounds::wall_place},
    {k_Tag_Wall_B, 200, 0, 255, &Game_Sounds::wall_place},
    {k_Tag_Generator, 200, 0, 255, nullptr},
    {k_Tag_Friendly_Destroyer, 200, 0, 255, &Game_Sounds::unit_place},
    {k_Tag_Friendly_Cruiser, 200, 0, 255, &Game_Sounds::unit_place},
    {k_Tag_Friendly_Battleship, 200, 0, 255, &Game_Sounds::unit_place},
};

// Null for a tag the table lacks, the empty tag of an empty Placed_Unit included; BuildUnit then
// builds nothing. A new buildable unit therefore needs a row here.
const Build_Entry* FindBuildEntry(const std::string& unit_tag) {
    for (const Build_Entry& entry : k_Build_Table) {
        if (unit_tag == entry.unit_tag) {
            return &entry;
        }
    }
    return nullptr;
}

Placed_Unit PlacedUnit(Game* game) {
    const Placement_Hooks& hooks = Placement_Table();
    return hooks.placed_unit ? hooks.placed_unit(game) : Placed_Unit{};
}

// The sign of the rate gives the direction, and the clamp stops a long frame from overshooting:
// 100 at -2000 per second over 0.1 s would be -100 and becomes 0.
float Approach(float value, float rate_per_second, float dt, float low, float high) {
    return std::clamp(value + rate_per_second * dt, low, high);
}

void DrawAt(Sprite* sprite, float alpha, float x, float y) {
    if (sprite == nullptr) {
        return;
    }
    // Clamped before the cast, since converting a negative float to an unsigned integer is
    // undefined. The byte goes on top of a white colour, so an alpha of 100 gives 0x64FFFFFF.
    const uint32_t alpha_byte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, k_Full_Alpha));
    sprite->SetColor((alpha_byte << 24) | 0x00FFFFFFu);
    sprite->RenderTransformed(x, y, 0.0f, 1.0f);
}

}  // namespace

Placement_Hooks& Placement_Table() {
    static Placement_Hooks table;
    return table;
}

Place_Point::Place_Point(int x_in, int y_in, int extra_a, int extra_b, std::string tag_in, Engine* engine,
                         Game* game)
    : Window(std::move(tag_in), 0.0f, 0.0f), x(static_cast<float>(x_in)), y(static_cast<float>(y_in)) {
    (void)extra_a;
    (void)extra_b;
    (void)engine;
    alpha = 255.0f;
    highlight = 0.0f;
    if (game == nullptr) {
        return;
    }
    sprite = game->interface_sprites.place_point_sprite;
    second_sprite = game->interface_sprites.place_point_mouseover_sprite;
    const int centre_x = game->screen_width / 2;
    const int centre_y = game->screen_height / 2;
    // A square with its edges left out, not a circle: on a 1024 by 768 screen the centre is 512,
    // 384, so x from 413 to 611 with y from 285 to 483 starts taken, and x = 412 is free.
    taken = centre_x - k_Place_Point_Base_Clearance < x_in &&
            x_in < centre_x + k_Place_Point_Base_Clearance &&
            centre_y - k_Place_Point_Base_Clearance < y_in && y_in < centre_y + k_Place_Point_Base_Clearance;
}

void Place_Point::Render(const Frame&) {
    DrawAt(second_sprite, highlight, x, y);
    DrawAt(sprite, alpha, x, y);
}

bool Place_Point::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (appearing) {
        appear_countdown = std::max(appear_countdown - dt, 0.0f);
        if (appear_countdown <= 0.0f && may_fade_in) {
            // The fade in ends at 100, not at full alpha. A cell still at the constructor's 255
            // drops to 100 in its first step.
            alpha += k_Appear_Rate * dt;
            if (alpha >= k_Appear_Alpha) {
                alpha = k_Appear_Alpha;
                may_fade_in = false;
                appearing = false;
            }
        }
    }
    if (closing) {
        close_countdown = std::max(close_countdown - dt, 0.0f);
        if (close_countdown <= 0.0f && may_fade_out) {
            alpha = std::max(alpha - k_Close_Rate * dt, 0.0f);
            if (alpha <= 0.0f) {
                may_fade_out = false;
                closing = false;
            }
        }
    }
    if (hovered) {
        alpha = Approach(alpha, -k_Hover_Fade_Rate, dt, 0.0f, k_Full_Alpha);
        highlight = Approach(highlight, k_Hover_Fade_Rate, dt, 0.0f, k_Full_Alpha);
    }
    // Leaving is slower than entering: a full highlight needs about half a second to go, against
    // 0.13 s to come. The cell itself climbs back to 255, past the 100 it appeared with.
    if (not_hovered) {
        alpha = Approach(alpha, k_Leave_Cell_Rate, dt, 0.0f, k_Full_Alpha);
        highlight = Approach(highlight, -k_Leave_Highlight_Rate, dt, 0.0f, k_Full_Alpha);
    }
    // A cell that is still fading in or out takes no hover and no click.
    if (appearing || closing) {
        return true;
    }
    if (sprite != nullptr) {
        sprite->GetTransformedBounds(x, y, 0.0f, k_Mouse_Area_Scale, k_Mouse_Area_Scale, &mouse_rect);
    }
    Game* game = frame.game;
    const Placed_Unit placed = PlacedUnit(game);
    // This only ever clears shown; a cell within reach keeps the value it had.
    if (placed.unit_tag == k_Tag_Generator &&
        Distance(x, y, static_cast<float>(game->screen_width / 2),
                 static_cast<float>(game->screen_height / 2)) > k_Generator_Reach) {
        shown = false;
    }
    if (!IsMouseOver(frame.engine)) {
        hovered = false;
        not_hovered = true;
        return true;
    }
    hovered = true;
    not_hovered = false;
    *frame.pointer_over_ui = true;
    // The game walks every offered cell in one frame, and neighbouring mouse areas overlap: the
    // first cell to build ends the placement, so the same click builds nothing more.
    if (game->placement_mode && frame.engine->Input_KeyDown(KEY_LBUTTON)) {
        BuildUnit(placed, frame);
    }
    return true;
}

void Place_Point::BuildUnit(const Placed_Unit& placed, const Frame& frame) {
    const Build_Entry* entry = FindBuildEntry(placed.unit_tag);
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (entry == nullptr || placed.button == nullptr || !game->level) {
        return;
    }
    Spawn_Request request;
    request.name = entry->unit_tag;
    request.x = x;
    request.y = y;
    // Spawned before anything else changes: if it fails, the button stays open and placement mode
    // goes on.
    std::unique_ptr<World_Object> made = Spawn_Kinds().Spawn(request, game, engine);
    if (!made) {
        return;
    }
    // Taken before the move, which leaves made empty; the claim below still needs the unit.
    World_Object* unit = made.get();
    game->level->AddObject(std::move(made));
    placed.button->Close(game);
    game->left_click_used = true;
    // The bar deletes the closed button after its fade; nothing may reach it through the game then.
    game->LeavePlacementMode();
    // A ship claims its first destination as it is built and leaves this cell at once, so the cell
    // is only held by a unit that stays on it.
    if (!unit->place_point) {
        ClaimPlacePoint(unit, this);
    }
    Spawn_Request ring;
    ring.name = k_Spawn_Place_Effect;
    ring.x = x;
    ring.y = y;
    ring.red = entry->red;
    ring.green = entry->green;
    ring.blue = entry->blue;
    ring.tag = k_Tag_Click_Effect;
    if (std::unique_ptr<Window> effect = Spawn_Kinds().SpawnElement(ring, game, engine)) {
        game->AddElement(std::move(effect));
    }
    if (entry->sound != nullptr) {
        game->audio.Play(engine, game->sounds.*(entry->sound));
    }
}

// The taken test comes before the release, so a refused claim leaves the object with the cell it
// had. An object that claims its own cell again is refused too and keeps it. Cells under the base
// are taken without a user, so no object can claim them.
bool ClaimPlacePoint(World_Object* object, Place_Point* cell) {
    if (object == nullptr || cell == nullptr || cell->taken) {
        return false;
    }
    // Must precede the assignments below, as it clears the object's place_point.
    ReleasePlacePoint(object);
    cell->taken = true;
    cell->user = object;
    object->place_point = cell;
    return true;
}

void ReleasePlacePoint(World_Object* object) {
    if (object == nullptr) {
        return;
    }
    // Read before the reference is cleared; afterwards the cell could no longer be reached from
    // the object.
    Place_Point* cell = object->place_point.Get();
    object->place_point.Clear();
    if (cell == nullptr) {
        return;
    }
    World_Object* holder = cell->user.Get();
    // Only another live holder keeps the cell taken. A user that was destroyed reads null, and the
    // cell is then freed.
    if (holder != nullptr && holder != object) {
        return;
    }
    cell->taken = false;
    cell->user.Clear();
}
