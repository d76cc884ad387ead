#include "core/world_object.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/vector.h"

namespace {
constexpr float k_Pi = 3.14159265f;
constexpr float k_Two_Pi = 2.0f * k_Pi;
}  // namespace

World_Object::World_Object(Object_Kind object_kind, std::string object_tag, Draw_Layer layer)
    : kind(object_kind), tag(std::move(object_tag)), draw_layer(layer) {}

World_Object::~World_Object() = default;

void World_Object::Render(const Frame&) {}

bool World_Object::Update(const Frame&) {
    return true;
}

bool World_Object::IsDead() const {
    return false;
}

bool World_Object::IsMetByShots() const {
    return true;
}

bool World_Object::IsIdleForGood() const {
    return false;
}

void World_Object::OnHpBelow80(Engine*, Game*) {}

void World_Object::OnHpBelow50(Engine*, Game*) {}

void World_Object::OnHpBelow30(Engine*, Game*) {}

void World_Object::Jam(Engine* /*engine*/, Game* /*game*/) {}

void World_Object::DropTarget(const World_Object* /*gone*/, Engine* /*engine*/, Game* /*game*/) {}

void World_Object::ClearTargets(Engine* /*engine*/, Game* /*game*/) {}

bool World_Object::IsMouseOver(Engine* engine) const {
    float mouse_x = 0, mouse_y = 0;
    engine->Input_GetMousePos(&mouse_x, &mouse_y);
    return bounding_box.x1 < mouse_x && mouse_x < bounding_box.x2 && bounding_box.y1 < mouse_y &&
           mouse_y < bounding_box.y2;
}

bool World_Object::IsDeadOrInactive() const {
    return hit_points <= 0 || leaving || appearing || dying;
}

int World_Object::Distance(float x1, float y1, float x2, float y2) {
    return TruncatedDistance(x1, y1, x2, y2);
}

float World_Object::TurnToward(float dt, float turn_time, float current, float target) {
    // Angles drift by whole turns as objects keep turning the short way; fmod brings any gap back
    // within one turn before the half-turn wrap.
    float gap = std::fmod(current - target, k_Two_Pi);
    if (gap > k_Pi) {
        gap -= k_Two_Pi;
    } else if (gap <= -k_Pi) {
        gap += k_Two_Pi;
    }
    // A long frame, or a turn time of 0 or less, lands on the target rather than past it.
    const float step = turn_time > 0 ? std::min(dt / turn_time, 1.0f) : 1.0f;
    return current - gap * step;
}

float World_Object::AngleTo(float x1, float y1, float x2, float y2) {
    Vector direction(x2 - x1, y2 - y1);
    direction.Normalize();
    return direction.Angle();
}
