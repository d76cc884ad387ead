/*
 * Drives a level through a fake engine, either by loading script text or by pushing waves and
 * objects into it by hand, and checks the state, log lines and screen calls that follow. Time
 * moves only when a test steps it, mostly in frames of 0.25 s, so a countdown can be followed
 * frame by frame. The first tests cover loading, the middle ones the walk over the world and its
 * ownership of objects, and the later ones the clocks, the waves, the two results and the drawing
 * order. The game holds the level, and several tests replace it to start again from a fresh state
 * within one game.
 */
#include "core/level.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include "core/object_ref.h"
#include "core/screen_hooks.h"
#include "tests/core/level_fixture.h"

namespace {

// The header's numbers are the id 3, then 2 waves, background 7 and 4 base upgrade slots. The two
// waves last 45 and 60.5, which gives the progress total of 105.5. <Fighter_A> stands on two lines
// of different types on purpose, so that the load must fold them into one unit record.
const char* const k_Level_3 =
    "Level ( 3 Outer_Belt 2 7 4 )\n"
    "Outer Belt\n"
    "Hold_the_belt\n"
    "Pics ( 1 )\n"
    "{\n"
    "briefing_pic_a\n"
    "}\n"
    "News ( 0 )\n"
    "{\n"
    "}\n"
    "Units ( 2 )\n"
    "{\n"
    "Turret\n"
    "Generator\n"
    "}\n"
    "Asteroids ( 2 )\n"
    "{\n"
    "Asteroid ( 3 x )\n"
    "Wreck ( 2 x )\n"
    "}\n"
    "Waves ( 2 )\n"
    "{\n"
    "Wave ( 3 45 )\n"
    "{\n"
    "Fighter ( 1 4 6 <Fighter_A> 30 )\n"
    "Bonus ( 10 0 0 <Bonus_Wall> 0 )\n"
    "Fighter2 ( 5 1 2 <Fighter_A> 0 )\n"
    "}\n"
    "Wave ( 1 60.5 )\n"
    "{\n"
    "Boss ( 5 0 0 <Boss_Karanwar> 0 )\n"
    "}\n"
    "}\n";

// Gives each unit the same single real weapon and three empty slots, so however many blocks a test
// strings together, the level should end up with one weapon record.
std::string NpcBlock(const std::string& key, int hp) {
    return "Npc ( " + key + " )\n{\nhp ( " + std::to_string(hp) +
           " )\nscore ( 1 )\ndrop ( 0 <None> )\nmotion ( 1 2 1 1 )\n"
           "guns ( 0 0 0 0 0 0 0 0 )\ntrails ( 0 0 0 0 0 0 0 0 )\n"
           "w1 ( <Enemy_Laser> )\nw2 ( <No_Weapon> )\nw3 ( <No_Weapon> )\nw4 ( <No_Weapon> )\n}\n";
}

class Level_Test : public Level_Fixture {
protected:
    void SetUp() override {
        Level_Fixture::SetUp();
        // A level is loaded by its resource name, which this script maps to a file. The survival
        // text is not added here: the test that loads it supplies its own.
        engine.Add_File(k_Level_Script,
                        "Resource \"level_3\" { filename = \"level_3.txt\" }\n"
                        "Resource \"survival\" { filename = \"survival.txt\" }\n");
        engine.Add_File("level_3.txt", k_Level_3);
        engine.Add_File(k_Game_Data_Script,
                        "Resource \"npc\" { filename = \"npc.txt\" }\n"
                        "Resource \"weapons\" { filename = \"weapons.txt\" }\n");
        // <Default_Drone> and <Bonus_Wall> have no block here on purpose: the load must report the
        // first as missing and must not even ask for the second.
        engine.Add_File("npc.txt", NpcBlock("<Fighter_A>", 40) + NpcBlock("<Boss_Karanwar>", 900) +
                                       NpcBlock("<Base_Drone>", 5));
        engine.Add_File("weapons.txt",
                        "Weapon ( <Enemy_Laser> )\n{\nkind ( <Red_Laser> <Projectile> <Direct> )\n"
                        "damage ( 2 )\nreload ( 1 )\nspeed ( 300 )\nburst ( 1 )\nburst_delay ( 0 )\n}\n");
        MakeGame();
        // Asteroids are registered as Other, a kind that is not counted among the living enemies,
        // so they can't hold back the end of a level.
        RegisterKind(k_Spawn_Asteroid, "<Asteroid>", Object_Kind::Other);
    }

    // The cell size has to be set before the grid is built from it. Asteroids take free cells, so
    // a test that wants all three of level_3's asteroids calls this before the load.
    void BuildGrid() {
        game->stats.cell_size = 64.0f;
        ASSERT_TRUE(game->BuildPlacementGrid(&engine));
    }

    // The level takes ownership and the returned pointer only looks on. It is good while the
    // object stays in the world; a test whose object leaves watches it through an Object_Ref
    // instead.
    Test_Object* AddObject(const std::string& tag, Object_Kind kind) {
        auto object = std::make_unique<Test_Object>(kind, tag);
        Test_Object* raw = object.get();
        level().AddObject(std::move(object));
        return raw;
    }

    // Steps the level alone, not the game, so elements such as popups don't advance or close here.
    // A step of 0.25 is exact in binary, so four frames add up to exactly 1 s and a countdown ends
    // on a predictable frame.
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) level().Update(game->MakeFrame(&engine, dt));
    }
};

}  // namespace

TEST_F(Level_Test, AFixtureSectionLoads) {
    BuildGrid();
    ASSERT_TRUE(level().Load("level_3", game.get(), &engine));
    EXPECT_EQ(level().id, 3);
    EXPECT_EQ(level().wave_count, 2);
    EXPECT_EQ(level().base_upgrade_slots, 4);
    EXPECT_EQ(backgrounds, std::vector<int>{7});
    EXPECT_TRUE(game->HasElement("<Game>"));
    EXPECT_FALSE(game->survival_level);

    // "Asteroid" places its count; "Wreck" nothing.
    EXPECT_EQ(CountSpawns(k_Spawn_Asteroid), 3);
    // Nothing but the three asteroids is in the world after a load: the ships of the waves come
    // later, from their spawn lines.
    EXPECT_EQ(level().world.size(), 3u);

    ASSERT_EQ(level().waves.size(), 2u);
    const Wave& first = *level().waves[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_FLOAT_EQ(first.duration, 45.0f);
    // Every line of the wave is kept, the bonus line included, although that one leads to no unit
    // record further down.
    ASSERT_EQ(first.spawn_lines.size(), 3u);
    // File order "start min max key end".
    const Spawn_Group_Entry& fighter = *first.spawn_lines[0];
    EXPECT_EQ(fighter.type_name, "Fighter");
    EXPECT_EQ(fighter.key, "<Fighter_A>");
    EXPECT_FLOAT_EQ(fighter.start, 1.0f);
    EXPECT_FLOAT_EQ(fighter.min_interval, 4.0f);
    EXPECT_FLOAT_EQ(fighter.max_interval, 6.0f);
    EXPECT_FLOAT_EQ(fighter.end, 30.0f);
    EXPECT_EQ(level().waves[1]->number, 2);
    EXPECT_EQ(level().waves[1]->spawn_lines[0]->type_name, "Boss");
    // 45 + 60.5, the durations of both waves.
    EXPECT_FLOAT_EQ(level().progress_total, 105.5f);

    // One record per distinct key, typed by its first line; then the fixed ones there are.
    ASSERT_EQ(level().npc_data.size(), 3u);
    EXPECT_EQ(level().npc_data[0]->type_name, "Fighter");
    EXPECT_EQ(level().npc_data[0]->key, "<Fighter_A>");
    EXPECT_EQ(level().npc_data[1]->key, "<Boss_Karanwar>");
    // No wave brings <Base_Drone>. It is one of the fixed records, added after those of the spawn
    // lines because the data has a block for it.
    EXPECT_EQ(level().npc_data[2]->type_name, "Drone");
    EXPECT_EQ(level().npc_data[2]->key, "<Base_Drone>");
    EXPECT_TRUE(level().pending_ship_types.empty());
    ASSERT_EQ(level().weapon_data.size(), 1u);
    EXPECT_EQ(level().weapon_data[0]->key, "<Enemy_Laser>");
    EXPECT_FALSE(Logged("npc has no block <Bonus_Wall>"));  // bonus lines have no unit record
    EXPECT_TRUE(Logged("npc has no block <Default_Drone>"));
    EXPECT_FALSE(Logged("Level script level_3"));
}

TEST_F(Level_Test, TheSurvivalSectionDrawsItsBackgroundAndMarksTheGame) {
    engine.Add_File("survival.txt",
                    "Level ( 1000 Survival 1 0 6 )\nx\ny\nA ( 0 )\n{\n}\nB ( 0 )\n{\n}\nC ( 0 )\n{\n}\n"
                    "D ( 0 )\n{\n}\nWaves ( 1 )\n{\nWave ( 0 100 )\n{\n}\n}\n");
    // The header gives 0 where level_3 gives its background 7, so the number is drawn; the
    // scripted draw makes it 13.
    engine.Script_Random_Int({13});
    ASSERT_TRUE(level().Load("survival", game.get(), &engine));
    EXPECT_EQ(level().id, k_Survival_Level_Id);
    EXPECT_EQ(backgrounds, std::vector<int>{13});
    EXPECT_TRUE(game->survival_level);
    EXPECT_TRUE(game->IsSurvivalLevel());
}

// A damaged section still loads, with what could be read and a log line about the rest. The wave
// count ends up as the number of waves really read, so a header that promises 3 over a single wave
// leaves 1. Only a section that can't be found makes the load fail.
TEST_F(Level_Test, MalformedSectionsAreReadAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string text;
        int wave_count;
        size_t waves;
        size_t first_wave_lines;
        const char* logged;
    };
    const std::string blocks = "x\ny\nA ( 0 )\n{\n}\nB ( 0 )\n{\n}\nC ( 0 )\n{\n}\nD ( 0 )\n{\n}\n";
    // The braces decide where a block ends, not its count: "A ( 9 )" with one line and "B ( -4 )"
    // with none are both passed over and the waves after them are still found. Of the four spawn
    // lines in the third case, one lacks a number, one has an unknown type and one has letters for
    // numbers, so just the Fighter2 line remains.
    const Case cases[] = {
        {"header counts more waves than there are",
         "Level ( 5 T 3 1 0 )\n" + blocks + "W ( 1 )\n{\nWave ( 0 10 )\n{\n}\n}\n", 1, 1, 0,
         "the header counts 3 waves"},
        {"block counts disagree with their lines",
         "Level ( 5 T 2 1 0 )\nx\ny\nA ( 9 )\n{\na\n}\nB ( -4 )\n{\n}\nC ( 0 )\n{\n}\nD ( 0 )\n{\n}\n"
         "W ( 5 )\n{\nWave ( 7 10 )\n{\nFighter ( 0 1 1 <F> 0 )\n}\nWave ( 0 10 )\n{\n}\n}\n",
         2, 2, 1, "counts 9 lines but holds 1"},
        {"bad and unknown spawn lines are skipped",
         "Level ( 5 T 1 1 0 )\n" + blocks +
             "W ( 1 )\n{\nWave ( 4 10 )\n{\nFighter ( 0 1 <F> 0 )\nDreadnought ( 0 1 1 <D> 0 )\n"
             "Fighter ( a b c <F> 0 )\nFighter2 ( 0 1 1 <F> 0 )\n}\n}\n",
         1, 1, 1, "has an unknown type"},
        {"cut short inside a wave",
         "Level ( 5 T 2 1 0 )\n" + blocks + "W ( 2 )\n{\nWave ( 2 10 )\n{\nFighter ( 0 1 1 <F> 0 )\n", 1, 1,
         1, "the text ends inside the wave 1"},
        {"cut short after the header", "Level ( 5 T 2 1 0 )\n", 0, 0, 0,
         "the count line of the briefing picture block is missing"},
        {"a header that does not read", "Level ( 5 T two 1 0 )\n" + blocks + "W ( 0 )\n{\n}\n", 0, 0, 0,
         "the header is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy the check of a later one.
        engine.log_lines.clear();
        engine.Add_File("bad.txt", c.text);
        engine.Add_File(k_Level_Script, "Resource \"bad\" { filename = \"bad.txt\" }\n");
        // A level of its own for each case, so that no waves of the case before are counted.
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        EXPECT_TRUE(level().Load("bad", game.get(), &engine));
        EXPECT_EQ(level().wave_count, c.wave_count);
        // Stops the test on a wrong size, since the first wave is indexed below; cases that expect
        // no wave skip that step.
        ASSERT_EQ(level().waves.size(), c.waves);
        if (c.waves > 0) {
            EXPECT_EQ(level().waves[0]->spawn_lines.size(), c.first_wave_lines);
        }
        EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_FALSE(level().Load("level_99", game.get(), &engine));
    EXPECT_TRUE(Logged("section level_99 is missing"));
}

TEST_F(Level_Test, AsteroidsNeverOutnumberTheFreeCells) {
    // Two cells put in by hand instead of a built grid: level_3 asks for 3 asteroids, so 2 are
    // placed and the third is dropped with a log line.
    game->placement_grid.push_back(std::make_unique<Place_Point>(100, 100, 0, 0, "", &engine, game.get()));
    game->placement_grid.push_back(std::make_unique<Place_Point>(200, 100, 0, 0, "", &engine, game.get()));
    ASSERT_TRUE(level().Load("level_3", game.get(), &engine));
    EXPECT_EQ(CountSpawns(k_Spawn_Asteroid), 2);
    EXPECT_TRUE(Logged("3 asteroids asked for, 2 free cells"));
}

TEST_F(Level_Test, LivingEnemiesAreTheEnemyKindNeitherDeadNorDisabled) {
    AddObject("<Fighter>", Object_Kind::Enemy);
    AddObject("<Boss>", Object_Kind::Enemy);
    AddObject("<Enemy_Magnet_Mine>", Object_Kind::Enemy);
    AddObject("<Cruiser>", Object_Kind::Enemy)->dead = true;      // appearing, leaving or dying
    AddObject("<Carrier>", Object_Kind::Enemy)->disabled = true;  // jammed for good
    AddObject("<Laser>", Object_Kind::Shot);
    AddObject("", Object_Kind::Effect);
    AddObject("<Player_Turret>", Object_Kind::Player_Unit);
    AddObject("<Bonus>", Object_Kind::Bonus);
    AddObject("<Asteroid>", Object_Kind::Other);
    // The update refreshes the stored count. The fighter, the boss and the mine make 3; the dead
    // cruiser and the disabled carrier are enemies too but don't count.
    level().Update(game->MakeFrame(&engine, 0.25f));
    EXPECT_EQ(level().living_enemies, 3);
    EXPECT_EQ(level().CountLivingEnemies(), 3);
}

// The world changes on both sides of the walk: the first object adds one while it is being
// updated, and the second asks to leave. The third must still get exactly one update, neither
// skipped nor repeated, and the newcomer gets its first update in the same frame.
TEST_F(Level_Test, TheWorldWalkTakesNewcomersOnceAndDestroysLeaversOnce) {
    int destroyed = 0;
    Test_Object* adder = AddObject("<Fighter>", Object_Kind::Enemy);
    auto leaver_owned = std::make_unique<Test_Object>(Object_Kind::Enemy, "<Bomber>", &destroyed);
    Test_Object* leaver = leaver_owned.get();
    leaver->keep = false;
    // The reference empties itself when the object is destroyed, so it can be asked after the
    // update, when the raw pointer no longer may be used.
    Object_Ref<> leaver_ref = leaver;
    level().AddObject(std::move(leaver_owned));
    Test_Object* after = AddObject("<Absorber>", Object_Kind::Enemy);
    Test_Object* newcomer = nullptr;
    adder->on_update = [&] {
        // Adds on the first update only; otherwise the second frame would bring another object.
        if (newcomer == nullptr) {
            auto object = std::make_unique<Test_Object>(Object_Kind::Enemy, "<Fighter>");
            newcomer = object.get();
            level().AddObject(std::move(object));
        }
    };
    level().Update(game->MakeFrame(&engine, 0.25f));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(leaver_ref.Get(), nullptr);
    EXPECT_EQ(after->updates, 1);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->updates, 1);
    // The adder, the third object and the newcomer; the leaver is out of the list as well as
    // destroyed.
    EXPECT_EQ(level().world.size(), 3u);
    level().Update(game->MakeFrame(&engine, 0.25f));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(newcomer->updates, 2);
}

// Holds one target and drops it when told that this very object is gone.
class Aiming_Object : public Test_Object {
public:
    using Test_Object::Test_Object;
    // Counts every call, also one that drops nothing, so the test can tell an aimer that was told
    // and kept its target from one that was never told.
    void DropTarget(const World_Object* gone, Engine*, Game*) override {
        ++drop_calls;
        if (target.Get() == gone) target = nullptr;
    }
    // A reference like this empties by itself only once its object is destroyed. A dying unit is
    // still in the world, which is why its aimers have to be told.
    Object_Ref<> target;
    int drop_calls = 0;
};

TEST_F(Level_Test, ADyingUnitMakesOnlyItsAimersDropTheirTarget) {
    Test_Object* dying = AddObject("<Player_Turret>", Object_Kind::Player_Unit);
    Test_Object* other = AddObject("<Generator>", Object_Kind::Player_Unit);
    std::vector<Aiming_Object*> aimers;
    for (Test_Object* target : {dying, other}) {
        auto aimer = std::make_unique<Aiming_Object>(Object_Kind::Enemy, "<Fighter>");
        aimer->target = target;
        aimers.push_back(aimer.get());
        level().AddObject(std::move(aimer));
    }
    // The level tells both aimers, once each, and leaves the decision to them: the first aims at
    // the dying unit and lets go, the second keeps its own target.
    level().DropTargetsOn(dying, &engine, game.get());
    EXPECT_EQ(aimers[0]->target.Get(), nullptr);
    EXPECT_EQ(aimers[1]->target.Get(), other);
    EXPECT_EQ(aimers[0]->drop_calls, 1);
    EXPECT_EQ(aimers[1]->drop_calls, 1);
}

TEST_F(Level_Test, TeardownDestroysEveryObjectOnce) {
    int destroyed = 0;
    Object_Ref<> first;
    for (int i = 0; i < 3; ++i) {
        auto object = std::make_unique<Test_Object>(Object_Kind::Enemy, "<Fighter>", &destroyed);
        if (i == 0) first = object.get();
        level().AddObject(std::move(object));
    }
    // Empties the world but leaves the level usable: a fourth object can be added afterwards, and
    // it goes with the level itself. The total of 4 shows that none was destroyed twice.
    level().DestroyAllObjects();
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(level().world.empty());
    EXPECT_EQ(first.Get(), nullptr);
    level().AddObject(std::make_unique<Test_Object>(Object_Kind::Enemy, "<Fighter>", &destroyed));
    game->level.reset();
    EXPECT_EQ(destroyed, 4);
}

TEST_F(Level_Test, NothingRunsWhilePausedArrangingOrStopped) {
    Test_Object* fighter = AddObject("<Fighter>", Object_Kind::Enemy);
    struct Case {
        const char* name;
        bool running, paused, arranging;
    };
    for (const Case& c : {Case{"paused", true, true, false}, Case{"arranging", true, false, true},
                          Case{"not running", false, false, false}}) {
        SCOPED_TRACE(c.name);
        game->level_running = c.running;
        game->paused = c.paused;
        game->arrange_phase = c.arranging;
        // A stale count, to show that a held level sets it to 0 rather than leaving it, even
        // though a living fighter is in the world.
        level().living_enemies = 5;
        level().Update(game->MakeFrame(&engine, 0.25f));
        EXPECT_EQ(fighter->updates, 0);
        EXPECT_EQ(level().living_enemies, 0);
        EXPECT_FLOAT_EQ(game->level_time, 0.0f);
    }
}

TEST_F(Level_Test, ClockAccuracyAndProgressAdvance) {
    // Waves pushed in by hand bypass the load, so the wave count and the progress total must be
    // set alongside them.
    level().waves.push_back(std::make_unique<Wave>(1, 1.0f, &engine, game.get()));
    level().wave_count = 1;
    // Shorter than the wave's 1 s, so that the progress runs into its limit before the wave's
    // clock does.
    level().progress_total = 0.6f;
    AddObject("<Fighter>", Object_Kind::Enemy);  // keeps the wave from ending the level
    game->shots = 4.0f;
    game->hits = 1.0f;
    // The wave's clock reaches the level in the wave's first update, so progress starts a frame later.
    Frames(3);
    // Three frames are 0.75 s of level time, of which the progress has seen the last two, 0.5 s.
    // One hit of four shots is 25 percent.
    EXPECT_FLOAT_EQ(game->level_time, 0.75f);
    EXPECT_FLOAT_EQ(game->accuracy, 25.0f);
    EXPECT_FLOAT_EQ(level().progress_elapsed, 0.5f);
    game->shots = 0.0f;  // no shots: the accuracy keeps its value
    game->hits = 3.0f;
    Frames(5);
    EXPECT_FLOAT_EQ(game->level_time, 2.0f);
    EXPECT_FLOAT_EQ(game->accuracy, 25.0f);
    game->shots = 2.0f;  // a gauss bolt through three enemies: three hits of two shots
    Frames(1);
    // Three hits of two shots would be 150 percent; the shown value is limited to 100.
    EXPECT_FLOAT_EQ(game->accuracy, 100.0f);
    EXPECT_FLOAT_EQ(game->hits, 3.0f) << "the counts stay as they were counted";
    // The progress stops at the total.
    EXPECT_FLOAT_EQ(level().current_wave_elapsed, 1.0f);
    EXPECT_FLOAT_EQ(level().progress_elapsed, 0.6f);
}

TEST_F(Level_Test, EnergyRefillsToTheMaximumAndResumesFromItsCountdown) {
    Stats_Table& stats = game->stats;
    stats.energy_refill_period = 1.0f;
    stats.max_energy_cells = 10;
    stats.energy_cells = 9;
    stats.energy_refill_countdown = 0.4f;
    Frames(1);  // 0.15 left
    EXPECT_EQ(stats.energy_cells, 9);
    Frames(1);  // below 0: a cell, and the period again
    EXPECT_EQ(stats.energy_cells, 10);
    // The countdown starts again from the full period: the 0.1 s by which it ran past zero is not
    // carried over, or this would be 0.9.
    EXPECT_FLOAT_EQ(stats.energy_refill_countdown, 1.0f);
    Frames(3);  // at the maximum the countdown waits
    EXPECT_FLOAT_EQ(stats.energy_refill_countdown, 1.0f);
    stats.energy_cells = 8;  // a repair click spent two
    Frames(3);
    // The countdown takes up from the 1 s at which it waited: three frames leave 0.25, and
    // spending cells did not restart it.
    EXPECT_FLOAT_EQ(stats.energy_refill_countdown, 0.25f);
    Frames(2);
    // One cell for each period that runs out, not a fill to the maximum: 8 becomes 9.
    EXPECT_EQ(stats.energy_cells, 9);
}

TEST_F(Level_Test, WavesRunInTurnAndTheLevelIsWonAfterItsCountdown) {
    Music_Player* music = AddMusicPlayer();
    game->stats.wave_pause = 1.0f;
    // The countdown is what runs down, and the pause length is what it is set back to for the next
    // pause, so both are needed here.
    game->stats.wave_pause_countdown = 1.0f;
    game->stats.win_delay = 2.0f;
    // From here to the hacking device, the test sets up what the win has to undo: placement mode
    // off, both panels closing, the device gone.
    game->placement_mode = true;
    game->AddElement(std::make_unique<Test_Element>("<Game_Panel>"));
    game->AddElement(std::make_unique<Test_Element>("<Energy_Panel>"));
    level().hacking_device = true;
    level().waves.push_back(std::make_unique<Wave>(1, 0.5f, &engine, game.get()));
    level().waves.push_back(std::make_unique<Wave>(2, 0.5f, &engine, game.get()));
    level().wave_count = 2;
    Test_Object* enemy = AddObject("<Fighter>", Object_Kind::Enemy);

    Frames(4);  // wave 1 runs its 0.5 s and stops spawning; its fighter still lives
    EXPECT_FALSE(level().waves[0]->spawning);
    EXPECT_FALSE(level().between_waves);
    enemy->disabled = true;  // a wave whose last enemy is disabled is over
    Frames(1);
    EXPECT_TRUE(level().between_waves);
    EXPECT_TRUE(HasPopup("wAve completed!"));
    EXPECT_EQ(level().current_wave, 1);
    // Three frames are 0.75 s of the 1 s pause, so wave 1 is still the current one.
    Frames(3);
    EXPECT_EQ(level().current_wave, 1);
    Frames(1);  // the pause is over
    EXPECT_EQ(level().current_wave, 2);
    EXPECT_FALSE(level().between_waves);
    EXPECT_TRUE(HasPopup("wAve 2"));
    EXPECT_FLOAT_EQ(game->stats.wave_pause_countdown, 1.0f);
    EXPECT_FLOAT_EQ(level().current_wave_duration, 0.5f);

    // The popups have closed by the time the wave is over.
    game->elements.Walk([](const Window& element) { return element.tag != "<Message>"; });
    Frames(3);  // wave 2 over, nothing alive: won
    EXPECT_TRUE(level().won);
    EXPECT_FALSE(level().hacking_device);
    EXPECT_TRUE(HasPopup("level completed!"));
    EXPECT_TRUE(game->FindElement("<Game_Panel>")->closing);
    EXPECT_TRUE(game->FindElement("<Energy_Panel>")->closing);
    EXPECT_FALSE(game->placement_mode);
    EXPECT_EQ(music->track, "silence");
    const Fake_Engine::Played* win = LastPlayed("win_short");
    ASSERT_NE(win, nullptr);
    // The game keeps the channel of the win sound as its interface channel.
    EXPECT_EQ(game->channels[k_Channel_Interface], win->channel);
    EXPECT_EQ(win->volume, sound_volume);

    // Seven frames are 1.75 s of the 2 s win delay; the eighth completes it.
    Frames(7);
    EXPECT_EQ(completes, 0);
    Frames(1);  // the win countdown of 2 s is over
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    // Every popup raised on the way, for the pause, the second wave and the win, shares one tag,
    // font and place.
    for (const Popup_Call& popup : popups) {
        EXPECT_EQ(popup.tag, "<Message>");
        EXPECT_EQ(popup.font, "font_big");
        EXPECT_FLOAT_EQ(popup.x, 512.0f);
        EXPECT_FLOAT_EQ(popup.y, 70.0f);
    }
}

TEST_F(Level_Test, TheWinPopupNeedsTextsAndNoMessageShowing) {
    // The case without texts must come first: the message added for the second one stays in the
    // game and would hold the popup back by itself.
    for (bool texts : {false, true}) {
        SCOPED_TRACE(texts ? "texts on, a message showing" : "texts off");
        english = texts;
        popups.clear();
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        if (texts) {
            game->AddElement(std::make_unique<Test_Element>("<Message>"));
        }
        level().waves.push_back(std::make_unique<Wave>(1, 0.25f, &engine, game.get()));
        level().wave_count = 1;
        Frames(3);
        EXPECT_TRUE(level().won);
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(Level_Test, ALevelWithoutWavesIsWonOnceNoEnemyIsLeft) {
    // The win asks for the level complete screen's pictures, which the level holds until it goes.
    std::weak_ptr<void> pictures;
    int asked = 0;
    // The test keeps only a weak pointer, so once this returns, the level is the one owner and the
    // pictures live exactly as long as it holds them.
    Screen_Table().level_complete_pictures = [&pictures, &asked](Game*, Engine*) {
        ++asked;
        std::shared_ptr<void> held = std::make_shared<int>(0);
        pictures = held;
        return held;
    };
    ASSERT_TRUE(level().waves.empty());
    Test_Object* enemy = AddObject("<Fighter>", Object_Kind::Enemy);
    Frames(3);
    EXPECT_FALSE(level().won) << "an enemy still lives";
    EXPECT_EQ(asked, 0);
    // With no waves to wait for, a disabled enemy is enough for the win, as it is at the end of a
    // wave.
    enemy->disabled = true;
    Frames(1);
    EXPECT_TRUE(level().won);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pictures.expired()) << "held through the countdown";
    game->level.reset();
    EXPECT_TRUE(pictures.expired());
    // The hook refers to locals of this test, so it must not stay in the table after they are
    // gone.
    Screen_Table().level_complete_pictures = nullptr;
}

// The Game's reference to the music player outlives the element; the level end must find it gone.
TEST_F(Level_Test, AMusicPlayerThatHasGoneIsLeftAloneAtTheLevelEnd) {
    AddMusicPlayer()->Close(game.get());
    game->Update(&engine, 0.25f);  // nothing to fade out: it leaves in its first update
    EXPECT_FALSE(game->HasElement(k_Tag_Music_Player));
    EXPECT_EQ(game->music_player.Get(), nullptr);
    level().waves.push_back(std::make_unique<Wave>(1, 0.25f, &engine, game.get()));
    level().wave_count = 1;
    // Winning switches the music to silence, so this run reaches the point where the missing
    // player would be used.
    Frames(3);
    EXPECT_TRUE(level().won);
}

TEST_F(Level_Test, TheLossComesAfterItsCountdown) {
    level().waves.push_back(std::make_unique<Wave>(1, 100.0f, &engine, game.get()));
    level().wave_count = 1;
    // What the base does when it is destroyed.
    level().failed = true;
    // Two frames of 0.25 s use up the 0.5 s: no result after the first, the loss after the second.
    game->stats.fail_countdown = 0.5f;
    Frames(1);
    EXPECT_EQ(fails, 0);
    Frames(1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(completes, 0);
    // A failed level runs no waves.
    EXPECT_FLOAT_EQ(level().waves[0]->elapsed, 0.0f);
}

// The level runs on until its result screen stops it; the result is asked for once all the same.
TEST_F(Level_Test, EachResultIsAskedForOnceHoweverLongTheLevelRunsOn) {
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        fails = completes = 0;
        // A new level starts with neither result asked for; kept from the pass before, it would
        // already have had its loss.
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        (won ? level().won : level().failed) = true;
        (won ? game->stats.win_countdown : game->stats.fail_countdown) = 0.5f;
        // Ten seconds against a countdown of half a second: a result asked for on each frame after
        // zero would count up far beyond 1.
        Frames(40);
        EXPECT_EQ(won ? completes : fails, 1);
        EXPECT_EQ(won ? fails : completes, 0);
    }
}

// Higher layers lie further back and are drawn first, from 4 down to 1. Within a layer the order
// of adding holds, so b4 comes before d4. Layer 5 is outside that range, and f5 is not drawn at
// all.
TEST_F(Level_Test, TheWorldIsDrawnBackToFront) {
    std::vector<std::string> order;
    const std::pair<const char*, int> objects[] = {{"a1", 1}, {"b4", 4}, {"c2", 2},
                                                   {"d4", 4}, {"e3", 3}, {"f5", 5}};
    for (const auto& [name, layer] : objects) {
        Test_Object* object = AddObject("", Object_Kind::Effect);
        object->name = name;
        object->draw_layer = layer;
        object->render_log = &order;
    }
    game->RenderWorld(game->MakeFrame(&engine, 0.0f));
    EXPECT_EQ(order, (std::vector<std::string>{"b4", "d4", "e3", "c2", "a1"}));
    order.clear();
    // A level that is not running draws nothing, though its objects are still in the world.
    game->level_running = false;
    game->RenderWorld(game->MakeFrame(&engine, 0.0f));
    EXPECT_TRUE(order.empty());
}
