/*
 * Chooses and draws the pointer's picture from the state of the game and from what lies under the
 * mouse. Update runs the fades, raises the hover flags kept in Game and works out the jitter and
 * the crosshair's scale; Render only reads these and picks the sprites. DetectHovers raises the
 * flags but never lowers them, so a raised flag holds until other code clears it. Outside a
 * running level the Level may not exist, so both methods test for it before they read anything
 * from it.
 */
#include "interface/cursor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"

namespace {
constexpr const char* k_Cursor_Script = "TResources/Resource_Scripts/cursor.txt";
constexpr float k_Fade_In_Rate = 200.0f;   // alpha per second
constexpr float k_Fade_Out_Rate = 500.0f;  // alpha per second
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Shrink_Rate = 0.2f;  // crosshair scale per second while the button is held
constexpr float k_Grow_Rate = 1.0f;    // and once it is released

bool IsOwnUnit(const std::string& tag) {
    return IsOneOf(tag, k_Own_Unit_Tags);
}

// Reads the level without a null test, so callers must first have made sure that there is one.
bool LevelEnded(const Game& game) {
    return game.level->won || game.level->failed;
}
}  // namespace

Cursor::Cursor(std::string cursor_tag, Game*)
    : Window(std::move(cursor_tag), 0.0f, 0.0f, k_Element_Layer_Cursor) {
    // The three sprites come from this manager, which the destructor purges, so their pointers
    // must not be used beyond the cursor's life.
    resource_manager = std::make_unique<Resource_Manager>(k_Cursor_Script);
    arrow_sprite = resource_manager->GetSprite("object_sprite");
    hover_sprite = resource_manager->GetSprite("object_mouseover_sprite");
    cross_sprite = resource_manager->GetSprite("object_cross_sprite");
}

Cursor::~Cursor() {
    resource_manager->Purge();
}

bool Cursor::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    const float dt = frame.dt;
    // At 200 a second the alpha needs about 1.3 s to reach 255. Only then does appearing drop, and
    // until it does the hover tests and the crosshair below do not run.
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Fade_In_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            may_fade_in = false;
            appearing = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        alpha = std::max(alpha - k_Fade_Out_Rate * dt, 0.0f);
        highlight = std::max(highlight - k_Fade_Out_Rate * dt, 0.0f);
        // Both values must reach zero before the cursor reports its end, so the slower of the two
        // sets the length of the fade.
        if (alpha <= 0 && highlight <= 0) {
            may_fade_out = false;
            closing = false;
            return false;
        }
    }
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    // The level-running flag comes first: right after a level ends the Level may already be gone.
    if (!game->level_running || game->level == nullptr || game->arrange_phase || game->placement_mode ||
        *frame.pointer_over_ui) {
        return true;
    }
    // Once the level is won or lost no new hover is detected, but the jitter and scale below still
    // run.
    if (!LevelEnded(*game)) {
        DetectHovers(frame);
    }
    // Fresh random offsets in each frame make the two marker copies shake. The return leaves
    // crosshair_scale as it was, and the second copy is drawn at that scale.
    if (game->pointer_over_own_unit || game->pointer_over_hackable_turret) {
        jx1 = engine->Random_Float(1, 6);
        jy1 = engine->Random_Float(1, 6);
        jx2 = engine->Random_Float(1, 8);
        jy2 = engine->Random_Float(1, 8);
        return true;
    }
    if (engine->Input_GetKeyState(KEY_LBUTTON)) {
        jx1 = engine->Random_Float(1, 6);
        jy1 = engine->Random_Float(1, 6);
        // The limit is tested before the step, so the scale can end up to one step below 0.7. From
        // 1.0 the shrinking takes 1.5 s; after release the growth back takes 0.3 s and is capped
        // at exactly 1.0.
        if (crosshair_scale > k_Crosshair_Held) {
            crosshair_scale -= k_Shrink_Rate * dt;
        }
    } else {
        crosshair_scale = std::min(crosshair_scale + k_Grow_Rate * dt, k_Crosshair_Rest);
        jx1 = 0;
        jy1 = 0;
    }
    return true;
}

void Cursor::DetectHovers(const Frame& frame) {
    Game* game = frame.game;
    const bool hack_mode = game->level->hacking_device;
    for (const std::unique_ptr<World_Object>& object : game->level->world) {
        // Own units are sorted out first and count in any mode; an enemy turret counts only while
        // the level's hacking_device is on.
        if (IsOwnUnit(object->tag)) {
            if (object->IsMouseOver(frame.engine)) {
                game->pointer_over_own_unit = true;
            }
        } else if (hack_mode && object->tag == k_Tag_Enemy_Turret && object->IsMouseOver(frame.engine)) {
            game->pointer_over_hackable_turret = true;
        }
    }
}

void Cursor::DrawAt(Sprite* drawn, uint32_t colour, float x, float y, float scale) {
    if (drawn == nullptr) {
        return;
    }
    // The alpha goes into the top byte, so the colour passed in must leave that byte zero. An
    // alpha of 127.5 is cut to 127, or 0x7F, and with k_Hack_Colour gives 0x7FFF3737.
    const uint32_t top = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha), 0, 255)) << 24;
    drawn->SetColor(top | colour);
    drawn->RenderTransformed(x, y, 0.0f, scale);
}

void Cursor::Render(const Frame& frame) {
    Game* game = frame.game;
    float mx = 0, my = 0;
    frame.engine->Input_GetMousePos(&mx, &my);
    constexpr uint32_t white = 0xFFFFFFu;
    // Without a level in progress, or during the pause, the plain arrow is the whole picture; the
    // return also guards the level reads below.
    if (!game->level_running || game->level == nullptr || game->paused) {
        DrawAt(arrow_sprite, white, mx, my, 1.0f);
        return;
    }
    const bool ended = LevelEnded(*game);
    // Any value but zero suppresses both the shaking markers and the crosshair; the arrow does not
    // depend on it.
    const bool held_off = game->fire_hold_off != 0;
    if (!ended && !held_off) {
        if (game->pointer_over_own_unit) {
            DrawAt(hover_sprite, white, mx + jx1, my + jy1, 1.0f);
            DrawAt(hover_sprite, white, mx + jx2, my + jy2, crosshair_scale);
        }
        if (game->pointer_over_hackable_turret) {
            DrawAt(hover_sprite, k_Hack_Colour, mx + jx1, my + jy1, 1.0f);
            DrawAt(hover_sprite, k_Hack_Colour, mx + jx1, my + jy1, 1.0f);
            DrawAt(hover_sprite, k_Hack_Colour, mx + jx2, my + jy2, crosshair_scale);
            DrawAt(hover_sprite, k_Hack_Colour, mx + jx1, my + jy1, 1.0f);
            DrawAt(hover_sprite, k_Hack_Colour, mx + jx2, my + jy2, crosshair_scale);
        }
    }
    const bool over_interface = game->arrange_phase || game->placement_mode || *frame.pointer_over_ui;
    if (over_interface) {
        DrawAt(arrow_sprite, white, mx, my, 1.0f);
    }
    // The crosshair is what remains when no other picture applies, so a new pointer state has to
    // be excluded here too or both would be drawn.
    if (!ended && !game->pointer_over_own_unit && !game->pointer_over_hackable_turret && !over_interface &&
        !held_off) {
        DrawAt(cross_sprite, white, mx + jx1, my + jy1, crosshair_scale);
    }
}
