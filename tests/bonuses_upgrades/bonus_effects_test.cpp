// What every kind of bonus does when it is collected: timed kinds go to the bonus column, unit kinds
// to the unit bar while it has room, the rest act at once; the unlocks open catalogue items.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data_format/data_words.h"
#include "interface/energy_cell.h"
#include "player/player_mines.h"
#include "tests/bonuses_upgrades/bonus_fixture.h"
#include "weapons_effects/shock_waves.h"

namespace {

// A popup stand-in that goes once it is closed.
class Closing_Element : public Window {
public:
    using Window::Window;
    bool Update(const Frame&) override { return !closing; }
};

// Starts from a catalogue of locked upgrades, a handful of cells and a partly filled energy stock,
// so that a bonus that does nothing fails its check. The table tests call TearDown and SetUp
// themselves to get this state afresh for each row.
class Bonus_Effects_Test : public Bonus_Fixture {
public:
    void SetUp() override {
        Bonus_Fixture::SetUp();
        for (const char* tag : data_words::k_Upgrade_Tags) AddItem(tag, 10, true);
        // A second record of a tag: only the first is ever reached.
        AddItem("<HP_Upgrade_2>", 10, true);
        // Cells at x = 100, 140, 180, 220 and 260. The mine field rows expect five mines because
        // of these five; with 25 cells the field lays ten.
        for (int i = 0; i < 5; ++i) AddCell(100 + 40 * i, 600);
        // The stock starts below its maximum so that a battery has something to fill: the checks
        // look for 9 after it.
        game->stats.energy_cells = 2;
        game->stats.max_energy_cells = 9;
    }
    int UnitButtons() { return Units().Count(); }
    int Sounds(const std::string& name) { return PlayedCount(name); }
};

// One row of the table: the bonus to collect, the sound it must play exactly once, and a check
// that is run on the fixture afterwards and returns true when the effect is there.
struct Effect_Case {
    const char* kind;
    const char* sound;  // null: none
    std::function<bool(Bonus_Effects_Test&)> effect;
};

TEST_F(Bonus_Effects_Test, EveryKindTakesItsEffect) {
    // The helpers build checks for the common outcomes. They capture their arguments by value
    // because the returned lambda is run long after the helper has returned.
    auto timed = [](const char* kind) {
        return [kind](Bonus_Effects_Test& t) { return t.Indicators(kind) == 1; };
    };
    auto unit_button = [](const char* unit) {
        return [unit](Bonus_Effects_Test& t) {
            // The count is tested first, so buttons[0] is not read from an empty bar.
            return t.UnitButtons() == 1 && t.Units().buttons[0]->unit_tag == unit;
        };
    };
    // An unlock must leave its item open, visible and marked new, and must hide the lower tiers
    // listed. First tiers pass an empty list, so for them nothing is said about other items.
    auto unlocked = [](const char* item, std::vector<const char*> hidden) {
        return [item, hidden](Bonus_Effects_Test& t) {
            const Upgrade_Item* target = t.Item(item);
            bool ok = !target->locked && !target->hidden && target->is_new;
            for (const char* lower : hidden) ok = ok && t.Item(lower)->hidden;
            return ok;
        };
    };
    // Several kinds share a sound, such as plasma and beam, so the sound alone does not identify a
    // bonus and the effect check has to. The wall row expects <Wall_A> because its kind is drawn
    // and the script supplies a 1.
    const std::vector<Effect_Case> cases = {
        {"<Bonus_ROF>", "bonus_rof", timed("<Bonus_ROF>")},
        {"<Bonus_DF>", "bonus_double_fire", timed("<Bonus_DF>")},
        {"<Bonus_Shield>", "shield", timed("<Bonus_Shield>")},
        {"<Bonus_Reflect_Shield>", "shield2", timed("<Bonus_Reflect_Shield>")},
        {"<Bonus_Plasma>", "plasma_load", timed("<Bonus_Plasma>")},
        {"<Bonus_Missile>", "missile_load", timed("<Bonus_Missile>")},
        {"<Bonus_Beam>", "plasma_load", timed("<Bonus_Beam>")},
        {"<Bonus_Gauss_Gun>", "gauss_gun_load", timed("<Bonus_Gauss_Gun>")},
        {"<Bonus_Superweapon>", "superweapon", timed("<Bonus_Superweapon>")},
        {"<Bonus_Hack_Device>", "hack_device", timed("<Bonus_Hack_Device>")},
        {"<Bonus_Asteroid>", "bonus_wall", unit_button("<Asteroid>")},
        {"<Bonus_Mine>", "bonus_wall", unit_button("<Player_Mine>")},
        {"<Bonus_Extra_Turret>", "bonus_wall", unit_button("<Extra_Turret>")},
        {"<Bonus_Wall>", "bonus_wall", unit_button("<Wall_A>")},
        {"<Bonus_Destroyer>", "bonus_wall", unit_button("<Friendly_Destroyer>")},
        {"<Bonus_Cruiser>", "bonus_wall", unit_button("<Friendly_Cruiser>")},
        {"<Bonus_Battleship>", "bonus_wall", unit_button("<Friendly_Battleship>")},
        {"<Bonus_Repair>", "repair",
         [](Bonus_Effects_Test& t) {
             // This starts true and would hold for a world without such units; it means something
             // because the loop below adds a base, a turret and a generator and damages them
             // first.
             bool all = true;
             for (const auto& o : t.game->level->world)
                 if (o->tag == "<Player_Turret>" || o->tag == "<Generator>" || o->tag == "<Player_Base>")
                     all = all && o->hit_points == o->max_hit_points;
             return all;
         }},
        {"<Bonus_Unit_Repair>", "repair",
         [](Bonus_Effects_Test& t) {
             // Counts the fully repaired units among the three. Exactly one is expected, so a
             // bonus that repairs none fails, and so does one that repairs the whole group.
             int repaired = 0;
             for (const auto& o : t.game->level->world)
                 if (o->tag == "<Player_Turret>" || o->tag == "<Generator>" || o->tag == "<Player_Base>")
                     repaired += o->hit_points == o->max_hit_points;
             return repaired == 1;
         }},
        {"<Bonus_Battery>", "energy",
         [](Bonus_Effects_Test& t) { return t.game->stats.energy_cells == t.game->stats.max_energy_cells; }},
        {"<Bonus_Emp_Strike>", "emp_strike",
         [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Emp_Wave>() == 1; }},
        {"<Bonus_Superbomb>", "superexplosion",
         [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Ring_Wave>() == 1; }},
        {"<Bonus_Magnet_Mine>", "mine",
         [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Player_Magnet_Mine>() == 1; }},
        {"<Bonus_Mine_Field>", "bonus_wall",
         [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Player_Mine>() == 5; }},
        {"<Bonus_10_Upgrade_Points>", "upgrade_points_collect",
         [](Bonus_Effects_Test& t) { return t.game->upgrade_points == 10; }},
        {"<Bonus_50_Upgrade_Points>", "upgrade_points_collect",
         [](Bonus_Effects_Test& t) { return t.game->upgrade_points == 50; }},
        {"<Bonus_100_Upgrade_Points>", "upgrade_points_collect",
         [](Bonus_Effects_Test& t) { return t.game->upgrade_points == 100; }},
        // The draw is scripted to 1: rate of fire, silently.
        {"<Bonus_Unknown>", nullptr, timed("<Bonus_ROF>")},
        {"<Bonus_HP_Upgrade_Unlock>", "unlock_collect", unlocked("<HP_Upgrade>", {})},
        {"<Bonus_HP_Upgrade_2_Unlock>", "unlock_collect", unlocked("<HP_Upgrade_2>", {"<HP_Upgrade>"})},
        {"<Bonus_HP_Upgrade_3_Unlock>", "unlock_collect",
         unlocked("<HP_Upgrade_3>", {"<HP_Upgrade>", "<HP_Upgrade_2>"})},
        {"<Bonus_Base_Drones_Upgrade_Unlock>", "unlock_collect", unlocked("<Base_Drones_Upgrade>", {})},
        {"<Bonus_Base_Drones_2_Upgrade_Unlock>", "unlock_collect",
         unlocked("<Base_Drones_Upgrade_2>", {"<Base_Drones_Upgrade>"})},
        {"<Bonus_Turret_Agility_Upgrade_Unlock>", "unlock_collect", unlocked("<Turret_Agility_Upgrade>", {})},
        {"<Bonus_Laser_Turret_Upgrade_Unlock>", "unlock_collect", unlocked("<Laser_Turret_Upgrade>", {})},
        {"<Bonus_Beam_Turret_Upgrade_Unlock>", "unlock_collect", unlocked("<Beam_Turret_Upgrade>", {})},
        {"<Bonus_Missile_Turret_Upgrade_Unlock>", "unlock_collect", unlocked("<Missile_Turret_Upgrade>", {})},
        {"<Bonus_Plasma_Turret_Upgrade_Unlock>", "unlock_collect", unlocked("<Plasma_Turret_Upgrade>", {})},
        {"<Bonus_Gauss_Turret_Upgrade_Unlock>", "unlock_collect", unlocked("<Gauss_Turret_Upgrade>", {})},
        {"<Base_Magnet_Mines_Upgrade_Unlock>", "unlock_collect", unlocked("<Base_Magnet_Mines_Upgrade>", {})},
        {"<Base_Magnet_Mines_2_Upgrade_Unlock>", "unlock_collect",
         unlocked("<Base_Magnet_Mines_Upgrade_2>", {"<Base_Magnet_Mines_Upgrade>"})},
        {"<Destroyer_Shipyard_Upgrade_Unlock>", "unlock_collect",
         unlocked("<Destroyer_Shipyard_Upgrade>", {})},
        {"<Cruiser_Shipyard_Upgrade_Unlock>", "unlock_collect", unlocked("<Cruiser_Shipyard_Upgrade>", {})},
        {"<Battleship_Shipyard_Upgrade_Unlock>", "unlock_collect",
         unlocked("<Battleship_Shipyard_Upgrade>", {})},
        {"<Base_Jammer_Beam_Upgrade_Unlock>", "unlock_collect", unlocked("<Base_Jammer_Beam_Upgrade>", {})},
    };
    // The fixed number catches a row that is dropped by accident; the set below catches a kind
    // entered twice, which would leave the count right but one kind untested.
    ASSERT_EQ(cases.size(), 45u);
    std::set<std::string> kinds;
    for (const Effect_Case& c : cases) kinds.insert(c.kind);
    EXPECT_EQ(kinds.size(), 45u);
    for (const Effect_Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A kind without a record ends the whole test here, since collecting it would make the
        // remaining checks of the row meaningless.
        ASSERT_NE(Bonus::FindKind(c.kind), nullptr);
        // Each row needs a new world. Otherwise buttons and indicators would pile up, and the
        // second unit kind would already find two buttons where its check wants one. TearDown
        // comes first because the framework has already run SetUp once.
        TearDown();
        SetUp();
        AddBase();
        AddTurret(300, 450);
        AddGenerator(700, 300);
        SettleUnits();
        // Damage is dealt after the units have settled, so full hit points later on can only be
        // put down to the bonus.
        for (const auto& o : game->level->world) o->hit_points = 1;
        // Enough ones for any draws a bonus makes, so a random choice takes its first option and
        // the outcome is fixed.
        engine.Script_Random_Int({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        // Sounds made while the world was being built must not count toward the single one
        // expected below.
        engine.played.clear();
        Collect(c.kind);
        EXPECT_TRUE(c.effect(*this));
        // A null sound leaves the sound unchecked in this test; RandomBonusOutcomes checks the
        // quiet draws against a list of names.
        if (c.sound != nullptr) {
            EXPECT_EQ(Sounds(c.sound), 1);
        }
    }
}

TEST_F(Bonus_Effects_Test, UnitButtonsStopAtSevenAndTheFullBarSaysSoOnce) {
    // The bar before, the language and an already open message decide the outcome; the last three
    // fields are what must be found after one wall bonus.
    struct Case {
        int buttons_before;
        bool english;
        bool message_shown;
        int buttons_after;
        int popups;  // "<nMessage>" elements afterwards
        int sounds;
    };
    // Six buttons grow to seven with the sound. At seven the wall is refused silently, and the
    // message appears only in English and when none is open yet. The row with eight expects no
    // message, so the message is tied to a count of exactly seven.
    const Case cases[] = {
        {6, true, false, 7, 0, 1}, {7, true, false, 7, 1, 0}, {7, false, false, 7, 0, 0},
        {7, true, true, 7, 1, 0},  {8, true, false, 8, 0, 0},
    };
    // Counts new popups over all the rows, which HasElement cannot do: it does not tell a new
    // message from one that was open before.
    int popups_made = 0;
    // The hook refers to the local counter, so it must not be called once this test has returned.
    Screen_Table().popup_message =
        [&popups_made](float x, float y, const std::string& text, const std::string&, float, int, int, int,
                       float, float, const std::string& tag, Game*, Engine*) -> std::unique_ptr<Window> {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a lambda that returns a pointer.
        EXPECT_EQ(text, "no more unit slots!");
        EXPECT_FLOAT_EQ(x, 512.0f);
        EXPECT_FLOAT_EQ(y, 200.0f);
        ++popups_made;
        return std::make_unique<Closing_Element>(tag);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons_before);
        Units().buttons.clear();
        // The rows share one world, so a message left from the row before has to go first. Closing
        // only marks the element; the frames that follow let its Update return false and the game
        // drop it.
        game->CloseByTag("<nMessage>");
        Steps(30);
        // The buttons are appended directly instead of being collected. This makes no bonus sound
        // and can fill the bar to eight, past the limit that collecting keeps.
        for (int i = 0; i < c.buttons_before; ++i) {
            Units().AppendButton(
                std::make_unique<Unit_Button>(30, 200, "<Asteroid>", 0, 0, "", game.get(), &engine));
        }
        if (c.message_shown) game->AddElement(std::make_unique<Closing_Element>("<nMessage>"));
        settings.english_flag = c.english;
        engine.played.clear();
        // A wall draws its kind only when a button can be added: the scripted 2 stays for the check.
        engine.Script_Random_Int({2, 777});
        Collect("<Bonus_Wall>");
        EXPECT_EQ(Units().Count(), c.buttons_after);
        EXPECT_EQ(Sounds("bonus_wall"), c.sounds);
        // In the row with a message already open this finds that same message, so popups is 1
        // there although none was made.
        EXPECT_EQ(game->HasElement("<nMessage>"), c.popups == 1);
        // With six buttons the wall has used up the 2 and this draw reads 777. With seven or eight
        // nothing was drawn, so the 2 still comes first.
        EXPECT_EQ(engine.Random_Int(0, 1000), c.buttons_before < 7 ? 777 : 2);
    }
    // Just the English row with seven buttons and no open message makes one.
    EXPECT_EQ(popups_made, 1);
}

TEST_F(Bonus_Effects_Test, AMineFieldTakesTenDistinctFreeCells) {
    // The five cells from SetUp would limit the field to five mines, so they give way to 25 cells
    // from x = 100 to 820.
    game->placement_grid.clear();
    for (int i = 0; i < 25; ++i) AddCell(100 + 30 * i, 500);
    // Ten draws for ten mines. The 1 occurs twice, so the second one must lead to another cell
    // than the first; 25 tries the far end of the full list.
    engine.Script_Random_Int({25, 1, 7, 3, 20, 12, 1, 2, 9, 5});
    Collect("<Bonus_Mine_Field>");
    std::set<const Place_Point*> held;
    int mines = 0;
    for (const auto& object : game->level->world) {
        if (dynamic_cast<Player_Mine*>(object.get()) == nullptr) continue;
        ++mines;
        // Checked from the mine's side: it must hold a cell, that cell must be marked taken, and
        // the mine must stand at its x. The ASSERT stops before a null cell is read.
        const Place_Point* cell = object->place_point.Get();
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->taken);
        EXPECT_FLOAT_EQ(cell->x, object->x);
        // A set keeps a cell once, so two mines on the same cell would leave nine entries for ten
        // mines.
        held.insert(cell);
    }
    EXPECT_EQ(mines, 10);
    EXPECT_EQ(held.size(), 10u);
    // Counted again from the grid's side, which would show a cell marked taken without a mine on
    // it.
    int taken = 0;
    for (const auto& cell : game->placement_grid) taken += cell->taken;
    EXPECT_EQ(taken, 10);
}

TEST_F(Bonus_Effects_Test, RepairsFillTheLastCellAndSurviveAUnitWithoutCells) {
    Player_Turret* turret = AddTurret();
    Player_Base* base = AddBase();
    SettleUnits();
    turret->hit_points = 1;
    base->last_cell = nullptr;  // a row that is empty
    base->hit_points = 1;
    // Confirms that settling gave the turret a last cell; without one, the next line would read
    // through null.
    ASSERT_NE(turret->last_cell.Get(), nullptr);
    // A nearly drained cell, so that the 20 found afterwards proves the repair filled it. The base
    // has no last cell and must still get its hit points back.
    turret->last_cell.Get()->energy = 3;
    Collect("<Bonus_Repair>");
    EXPECT_FLOAT_EQ(turret->hit_points, turret->max_hit_points);
    EXPECT_FLOAT_EQ(base->hit_points, base->max_hit_points);
    EXPECT_EQ(turret->last_cell.Get()->energy, 20);
}

TEST_F(Bonus_Effects_Test, ARefusedTimedBonusIsStillHeard) {
    // The superweapon already running makes the bar turn the next timed bonus away. No indicator
    // appears for it, yet its sound plays, so the sound does not depend on the bar accepting the
    // bonus.
    Bar().AddBonus("<Bonus_Superweapon>", game.get(), &engine);
    Collect("<Bonus_ROF>");
    EXPECT_EQ(Indicators("<Bonus_ROF>"), 0);
    EXPECT_EQ(Sounds("bonus_rof"), 1);
}

TEST_F(Bonus_Effects_Test, RandomBonusOutcomes) {
    // The number drawn by the unknown bonus, the one sound from the list below that it may play,
    // or null for none of them, and the check of its effect.
    struct Case {
        int draw;
        const char* sound;
        std::function<bool(Bonus_Effects_Test&)> effect;
    };
    // Draws that give a timed bonus, a unit or a mine field stay quiet, although collecting those
    // bonuses directly is heard. Draw 7 gives a gauss gun and also fills the stock from 2 to 9.
    // Draw 8 is judged by its sound alone, as no damaged unit is set up here. Draw 17 gives
    // nothing.
    const std::vector<Case> cases = {
        {2, nullptr, [](Bonus_Effects_Test& t) { return t.Indicators("<Bonus_Shield>") == 1; }},
        {6, nullptr, [](Bonus_Effects_Test& t) { return t.Indicators("<Bonus_Superweapon>") == 1; }},
        {7, "energy",
         [](Bonus_Effects_Test& t) {
             return t.Indicators("<Bonus_Gauss_Gun>") == 1 && t.game->stats.energy_cells == 9;
         }},
        {8, "repair", [](Bonus_Effects_Test&) { return true; }},
        {9, "superexplosion", [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Ring_Wave>() == 1; }},
        {10, "emp_strike", [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Emp_Wave>() == 1; }},
        {12, nullptr, [](Bonus_Effects_Test& t) { return t.UnitButtons() == 1; }},
        {14, "mine", [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Player_Magnet_Mine>() == 1; }},
        {15, nullptr, [](Bonus_Effects_Test& t) { return t.Count_Kind_Of<Player_Mine>() == 5; }},
        {17, nullptr,
         [](Bonus_Effects_Test& t) { return t.Bar().indicators.empty() && t.UnitButtons() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        TearDown();
        SetUp();
        // The first number picks the outcome; the ones after it serve whatever that outcome draws
        // in turn, such as the cells of the mine field.
        engine.Script_Random_Int({c.draw, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        Collect("<Bonus_Unknown>");
        EXPECT_TRUE(c.effect(*this));
        for (const char* sound : {"energy", "repair", "superexplosion", "emp_strike", "mine", "bonus_wall"}) {
            // The row's own sound must be heard once and the others not at all. The null test
            // comes first because a std::string must not be built from null, and the string is
            // needed because comparing two char pointers would compare addresses.
            EXPECT_EQ(Sounds(sound), c.sound != nullptr && std::string(c.sound) == sound ? 1 : 0) << sound;
        }
    }
}

TEST_F(Bonus_Effects_Test, UnlocksReachTheFirstRecordAndLowerTiersComeBack) {
    // The second tier is unlocked while the first is still locked, so the tiers need not be
    // collected in order.
    Collect("<Bonus_HP_Upgrade_2_Unlock>");
    EXPECT_FALSE(Item("<HP_Upgrade_2>")->locked);
    EXPECT_TRUE(Item("<HP_Upgrade_2>", 1)->locked);  // the duplicate is never reached
    EXPECT_TRUE(Item("<HP_Upgrade>")->hidden);
    // Cleared by hand, so that finding it set again at the end can only come from the second
    // unlock.
    Item("<HP_Upgrade_2>")->is_new = false;
    // Collecting the lower tier afterwards brings it back into view, and the second tier stays
    // visible beside it: hiding works downward, from a higher tier to the lower ones.
    Collect("<Bonus_HP_Upgrade_Unlock>");
    EXPECT_FALSE(Item("<HP_Upgrade>")->hidden);
    EXPECT_FALSE(Item("<HP_Upgrade>")->locked);
    EXPECT_FALSE(Item("<HP_Upgrade_2>")->hidden);
    // The item is already unlocked here, so this shows that a repeated unlock is not ignored.
    Collect("<Bonus_HP_Upgrade_2_Unlock>");
    EXPECT_TRUE(Item("<HP_Upgrade_2>")->is_new);  // again new: its page shows again
    // The three inert items stay locked whatever is collected.
    for (const char* inert :
         {"<Generator_Power_Upgrade>", "<Base_Hacker_Beams_Upgrade>", "<Base_Hacker_Beams_Upgrade_2>"}) {
        EXPECT_TRUE(Item(inert)->locked) << inert;
    }
}

}  // namespace
