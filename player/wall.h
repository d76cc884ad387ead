#pragma once
// A wall segment built on a cell. It blocks enemy bolts (player shots pass over it), shows two
// damage stages and gives its cell back when it falls.

#include <string>

#include "core/tags.h"
#include "core/world_object.h"

class Wall : public World_Object {
public:
    // kind is "<Wall_A>" or "<Wall_B>"; it is kept to 49 characters.
    Wall(float x, float y, const std::string& kind, Game* game, Engine* engine);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;

    std::string wall_kind;

private:
    bool IsKindB() const { return wall_kind == k_Tag_Wall_B; }
    // One damage stage: a blast at the offset, the new look and a crack of sound.
    void ShowDamage(float offset_x, float offset_y, const char* sprite_name, Engine* engine, Game* game);
};
