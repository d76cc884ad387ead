// Where an enemy weapon aims when it has nothing to aim by: an aim text it does not know, a homing
// weapon without a target or whose target has been destroyed, a weapon whose owner is gone. Each
// keeps the angle of its last shot; the destroyed objects are freed, so a read of them would show
// under the address sanitizer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/npc_weapon.h"

namespace {

constexpr float k_Tick = 0.0625f;
constexpr float k_Half_Pi = 1.5707964f;
constexpr float k_Last_Angle = 1.1f;  // of the shot before
constexpr float k_Owner_Facing = 0.7f;

enum class Aimed { None, Live, Destroyed, Replaced };

struct Aim_Case {
    const char* name;
    const char* aim;
    Aimed target;
    bool owner_alive;
    float expected;  // the new shot's angle
};

class Npc_Weapon_Aim : public Shot_Fixture, public ::testing::WithParamInterface<Aim_Case> {};

TEST_P(Npc_Weapon_Aim, TheShotLeavesAtTheAngleTheAimGives) {
    const Aim_Case& c = GetParam();
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", c.aim, 1, 1, 100, 1, 0);
    // Owner and target are not in the world list, so the test decides when they are freed.
    auto owner = std::make_unique<Target>("<Fighter>", 100, 100);
    owner->angle = k_Owner_Facing;
    auto aimed = std::make_unique<Target>("<Player_Base>", 300, 120);
    Npc_Weapon weapon("<Gun>", owner.get(), game.get());
    weapon.muzzle_x = 100;
    weapon.muzzle_y = 120;
    weapon.angle = k_Last_Angle;
    if (c.target != Aimed::None) {
        weapon.target = aimed.get();
    }
    if (c.target == Aimed::Destroyed || c.target == Aimed::Replaced) {
        aimed.reset();
    }
    // A newcomer may take the freed slot; the old reference must not reach it.
    std::unique_ptr<Target> newcomer;
    if (c.target == Aimed::Replaced) {
        newcomer = std::make_unique<Target>("<Player_Base>", 100, 500);
    }
    if (!c.owner_alive) {
        owner.reset();
        EXPECT_EQ(weapon.owner.Get(), nullptr);
    }

    weapon.trigger = true;
    weapon.Update(k_Tick, &engine, game.get());
    ASSERT_EQ(Count(Object_Kind::Shot), 1) << "the weapon fires whatever it aims by";
    EXPECT_NEAR(weapon.angle, c.expected, 1e-5f);
    for (const auto& object : level().world) {
        if (const auto* bolt = dynamic_cast<const Red_Laser*>(object.get())) {
            EXPECT_NEAR(bolt->heading, c.expected, 1e-5f);
            EXPECT_FLOAT_EQ(bolt->x, 100);
        }
    }
}

// Due +x from the muzzle: that direction less a quarter turn.
constexpr float k_At_Target = -k_Half_Pi;

INSTANTIATE_TEST_SUITE_P(
    Modes, Npc_Weapon_Aim,
    ::testing::Values(Aim_Case{"HomingAtItsTarget", "<Homing>", Aimed::Live, true, k_At_Target},
                      Aim_Case{"DirectAlongTheOwner", "<Direct>", Aimed::Live, true, k_Owner_Facing},
                      Aim_Case{"UnknownAimText", "<Spiral>", Aimed::Live, true, k_Last_Angle},
                      Aim_Case{"EmptyAimText", "", Aimed::Live, true, k_Last_Angle},
                      // Aim texts are compared as whole, case-sensitive texts.
                      Aim_Case{"LowerCaseHoming", "<homing>", Aimed::Live, true, k_Last_Angle},
                      Aim_Case{"HomingWithoutTarget", "<Homing>", Aimed::None, true, k_Last_Angle},
                      Aim_Case{"HomingTargetDestroyed", "<Homing>", Aimed::Destroyed, true, k_Last_Angle},
                      Aim_Case{"HomingTargetSlotTakenAgain", "<Homing>", Aimed::Replaced, true, k_Last_Angle},
                      Aim_Case{"HomingOwnerGone", "<Homing>", Aimed::Live, false, k_Last_Angle},
                      Aim_Case{"DirectOwnerGone", "<Direct>", Aimed::Live, false, k_Last_Angle}),
    [](const auto& info) { return std::string(info.param.name); });

// The kept angle is the last one aimed: once the target is gone, later shots fly where the last
// homing shot went.
class Npc_Weapon_Last_Aim : public Shot_Fixture {};

TEST_F(Npc_Weapon_Last_Aim, AHomingWeaponKeepsItsLastAimOnceItsTargetIsGone) {
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", "<Homing>", 1, 0, 100, 1, 0);
    Target owner("<Fighter>", 100, 100);
    auto aimed = std::make_unique<Target>("<Player_Base>", 100, 300);
    Npc_Weapon weapon("<Gun>", &owner, game.get());
    weapon.muzzle_x = 100;
    weapon.muzzle_y = 100;
    weapon.target = aimed.get();
    // Without reload, every update with the trigger pulled fires one shot.
    const auto fire = [&] {
        weapon.trigger = true;
        weapon.Update(k_Tick, &engine, game.get());
    };
    fire();
    EXPECT_NEAR(weapon.angle, 0.0f, 1e-5f);  // due +y: straight down
    aimed->Place(300, 100);
    fire();
    EXPECT_NEAR(weapon.angle, -k_Half_Pi, 1e-5f);
    aimed.reset();
    for (int shot = 0; shot < 3; ++shot) fire();
    EXPECT_NEAR(weapon.angle, -k_Half_Pi, 1e-5f);
    EXPECT_EQ(Count(Object_Kind::Shot), 5);
}

}  // namespace
