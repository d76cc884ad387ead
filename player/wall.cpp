/*
 * Runs a wall from placing to collapse. Update ends the appearing phase, keeps the mouse and hit
 * box current, and on death sets off the blast and frees the cell before reporting the end. The
 * two damage callbacks swap sprites[0], which both Render and the box calculation read.
 */
#include "player/wall.h"

#include "core/place_point.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "player/unit_support.h"

using namespace unit_support;

namespace {
constexpr size_t k_Kind_Length = 49;
constexpr float k_Stage_Offset = 29.0f;
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Fade_In_Rate = 1000.0f;
}  // namespace

Wall::Wall(float x_in, float y_in, const std::string& kind, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Wall, k_World_Layer_Back),
      wall_kind(kind.substr(0, k_Kind_Length)) {
    (void)engine;
    x = x_in;
    y = y_in;
    hit_points = max_hit_points = game->stats.wall_hp;
    // Alpha starts full, so the first FadeIn already ends appearing. The box check comes earlier
    // in Update, so the box is first set in the second frame.
    alpha = 255;
    death_delay = k_Death_Delay;
    appearing = true;
    sprites[0] = LevelSprite(game, IsKindB() ? "wall_b_sprite" : "wall_a_sprite");
}

bool Wall::Update(const Frame& frame) {
    if (!appearing && !leaving && !dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, 0, 1, 1, &bounding_box);
    }
    if (appearing) {
        FadeIn(*this, frame.dt, k_Fade_In_Rate);
    }
    if (DeathDelayRunsOut(*this, frame.dt)) {
        AddExplosion(x, y, true, 0, 0, frame.game, frame.engine);
        PlaySmallExplosion(this, frame.engine, frame.game);
        // The cell must be given back before false is returned, as the wall has no later frame to
        // do it in.
        ReleasePlacePoint(this);
        return false;
    }
    return true;
}

void Wall::Render(const Frame&) {
    Draw(sprites[0], WhiteWithAlpha(alpha), x, y, 0, 1);
}

void Wall::OnHpBelow80(Engine* engine, Game* game) {
    if (stage_80) {
        return;
    }
    stage_80 = true;
    const float side = IsKindB() ? -k_Stage_Offset : k_Stage_Offset;
    ShowDamage(side, k_Stage_Offset, IsKindB() ? "wall_b_ld_sprite" : "wall_a_ld_sprite", engine, game);
}

void Wall::OnHpBelow50(Engine* engine, Game* game) {
    if (stage_50) {
        return;
    }
    // The blast sits diagonally opposite the first one: for kind B at (29, -29) after (-29, 29).
    // This stage must follow the 80 stage, whose lighter look would otherwise replace this one.
    stage_50 = true;
    const float side = IsKindB() ? k_Stage_Offset : -k_Stage_Offset;
    ShowDamage(side, -k_Stage_Offset, IsKindB() ? "wall_b_md_sprite" : "wall_a_md_sprite", engine, game);
}

void Wall::ShowDamage(float offset_x, float offset_y, const char* sprite_name, Engine* engine, Game* game) {
    AddExplosion(x + offset_x, y + offset_y, false, 1.0f, 0, game, engine);
    sprites[0] = LevelSprite(game, sprite_name);
    PlaySmallExplosion(this, engine, game);
}
