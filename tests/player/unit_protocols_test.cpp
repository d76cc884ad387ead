// What the base, the generator and the turrets share: opening their control panels by a right
// click, their upgrade panels in the upgrade phase, and removing an installed upgrade.

#include "player/unit_protocols.h"

#include <gtest/gtest.h>

#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "tests/player/player_fixture.h"

namespace {

// Clicks on a base and a turret standing in a level and records which panels they ask for. SetUp
// puts its own factories into the panel hook table; each one logs the unit and tag in opened and
// returns a stub element with that tag, so the game can find the panel as open afterwards. Right
// clicks travel through the game's update, while upgrade clicks are seen when the unit is drawn.
// The removal test needs no panel and calls RemoveUpgrade on the units directly.
class Unit_Protocols_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        MakeGame();
        game->stats.energy_refill_countdown = 1000;
        // Must stay a reference: the factories have to land in the table itself, not in a copy.
        Unit_Panel_Hooks& hooks = Unit_Panel_Table();
        hooks.control_panel = [this](World_Object* unit, const std::string& tag, Game*, Engine*) {
            // Logged on each call, so an unchanged size of opened proves that no panel was asked
            // for.
            opened.push_back({unit, tag});
            Spawn_Request request;
            request.tag = tag;
            return std::make_unique<Stub_Element>(request);
        };
        hooks.upgrade_panel = [this](World_Object* unit, float, float, const std::string& tag, Game*,
                                     Engine*) {
            opened.push_back({unit, tag});
            Spawn_Request request;
            request.tag = tag;
            return std::make_unique<Stub_Element>(request);
        };
        auto made_base = std::make_unique<Player_Base>(400, 300, 3, game.get(), &engine);
        // The raw pointer is taken before the move, because made_base is empty once the level owns
        // the unit.
        base = made_base.get();
        game->level->AddObject(std::move(made_base));
        auto made_turret = std::make_unique<Player_Turret>(400, 500, game.get(), &engine);
        turret = made_turret.get();
        game->level->AddObject(std::move(made_turret));
        for (int i = 0; i < 20; ++i) RunFrame(0, 0);
    }

    // The button is down for a single update and released after the frame ends, so the next call
    // counts as a new press.
    void RightClick(float x, float y) {
        engine.Set_Mouse(x, y);
        engine.Press_Key(KEY_RBUTTON);
        game->Update(&engine, k_Dt);
        engine.Next_Frame();
        engine.Release_Key(KEY_RBUTTON);
    }

    // A left click during the upgrade phase, where the panels open from the units' drawing.
    void UpgradeClick(World_Object* unit) {
        engine.Set_Mouse(unit->x, unit->y);
        engine.Press_Key(KEY_LBUTTON);
        // Only this unit is drawn, so no other unit can answer the click.
        unit->Render(game->MakeFrame(&engine, k_Dt));
        engine.Next_Frame();
        engine.Release_Key(KEY_LBUTTON);
    }

    // The stub fills the element slot; the tag given here becomes item_tag, which the removal test
    // checks.
    static Installed_Upgrade Upgrade(const std::string& tag) {
        return Installed_Upgrade{std::make_unique<Stub_Element>(Spawn_Request{}), tag};
    }

    struct Opened {
        World_Object* unit;
        std::string tag;
    };
    std::vector<Opened> opened;
    Player_Base* base = nullptr;
    Player_Turret* turret = nullptr;
};

TEST_F(Unit_Protocols_Test, ARightClickOpensTheControlPanelOfAnUpgradedUnitOnce) {
    base->control_panel_hint = true;
    RightClick(400, 300);
    EXPECT_TRUE(opened.empty());  // nothing installed yet
    // A click that opens nothing leaves the hint on; it goes off only once the panel has opened,
    // as checked further down.
    EXPECT_TRUE(base->control_panel_hint);

    base->upgrades.push_back(Upgrade("<Base_Drones_Upgrade>"));
    turret->upgrades.push_back(Upgrade("<Turret_Agility_Upgrade>"));
    // Three clicks give two entries: the second click on the base finds its panel already open and
    // adds none, while the open base panel does not stop the turret's.
    RightClick(400, 300);
    RightClick(400, 300);
    RightClick(400, 500);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].unit, base);
    EXPECT_EQ(opened[0].tag, "<Base_Control_Panel>");
    EXPECT_FALSE(base->control_panel_hint);
    EXPECT_EQ(opened[1].unit, turret);
    EXPECT_EQ(opened[1].tag, "<Turret_Control_Panel>");

    // A disabled turret opens nothing.
    game->FindElement("<Turret_Control_Panel>")->tag.clear();
    // With its tag cleared above, the earlier panel no longer counts as open, so being disabled is
    // the only thing left to stop this click.
    turret->Disable(&engine, game.get());
    RightClick(400, 500);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(Unit_Protocols_Test, TheBasePanelOpensOverATurretPanelButNotTheOtherWayRound) {
    game->upgrade_phase = true;
    // One unlocked item must exist, or no upgrade panel would open at all, as the last step of
    // this test shows.
    game->upgrade_items.push_back(std::make_unique<Upgrade_Item>("<HP_Upgrade>", "", "hp", "", "", 10, false,
                                                                 false, game.get(), &engine));
    UpgradeClick(turret);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].tag, "<Turret_Upgrade_Panel>");
    UpgradeClick(base);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].tag, "<Base_Upgrade_Panel>");
    game->CloseByTag("<Turret_Upgrade_Panel>");
    game->elements.Clear();
    // Added by hand and not through the hook, so opened stays at two entries and the checks below
    // can keep comparing with 2.
    Window* base_panel = game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
    base_panel->tag = "<Base_Upgrade_Panel>";
    UpgradeClick(turret);
    // An open base panel holds back a second base panel as well as the turret's.
    UpgradeClick(base);
    EXPECT_EQ(opened.size(), 2u);
    // Nor in placement mode, nor with every item locked.
    base_panel->tag.clear();
    // The base panel's tag is gone by now, so placement mode alone blocks this click; it is
    // switched off again before the locked item is tried by itself.
    game->placement_mode = true;
    UpgradeClick(turret);
    game->placement_mode = false;
    game->upgrade_items.back()->locked = true;
    UpgradeClick(turret);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(Unit_Protocols_Test, RemovingAnUpgradeDeletesOnlyTheFirstOfThatItem) {
    Generator* generator = nullptr;
    {
        auto made = std::make_unique<Generator>(300, 300, game.get(), &engine);
        generator = made.get();
        game->level->AddObject(std::move(made));
    }
    // Each unit gets the same three entries, with <HP_Upgrade> twice, so that removing the first
    // match can be told from removing the last or both.
    for (std::vector<Installed_Upgrade>* upgrades :
         {&base->upgrades, &turret->upgrades, &generator->upgrades}) {
        upgrades->push_back(Upgrade("<HP_Upgrade>"));
        upgrades->push_back(Upgrade("<Full_Unit_Repair_Upgrade>"));
        upgrades->push_back(Upgrade("<HP_Upgrade>"));
    }
    base->RemoveUpgrade("<HP_Upgrade>", &engine, game.get());
    turret->RemoveUpgrade("<Full_Unit_Repair_Upgrade>", &engine, game.get());
    // A tag that matches nothing must leave the list alone: the generator keeps its 3 entries.
    generator->RemoveUpgrade("<Nothing_Of_That_Name>", &engine, game.get());
    ASSERT_EQ(base->upgrades.size(), 2u);
    // HP, Repair, HP without its first HP is Repair, HP; had the last one gone, index 0 would
    // still hold <HP_Upgrade>.
    EXPECT_EQ(base->upgrades[0].item_tag, "<Full_Unit_Repair_Upgrade>");
    EXPECT_EQ(base->upgrades[1].item_tag, "<HP_Upgrade>");
    // ASSERT, because the next line reads index 1, which must exist.
    ASSERT_EQ(turret->upgrades.size(), 2u);
    EXPECT_EQ(turret->upgrades[1].item_tag, "<HP_Upgrade>");
    EXPECT_EQ(generator->upgrades.size(), 3u);
}

}  // namespace
