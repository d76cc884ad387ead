/*
 * Checks how a Game runs its frames, against a fake engine: the order in which elements, world
 * objects and place points are updated and drawn, what keys and clicks do, how settings are saved
 * and what construction loads. A test builds the game with Make_Game, hangs probes on it, calls
 * Update or Render, and compares the strings the probes append to one shared log. The fake engine
 * keeps its own record of log lines, quads and snapshots, and opened lists the screens asked for.
 * These records pile up across calls, so a test clears them where it wants to count from zero.
 * Scripts, files and screen table entries that construction should see have to be in place before
 * Make_Game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/level.h"
#include "core/settings.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/bitmap_font.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/blocked_name.h"
#include "tests/support/file_text.h"
#include "tests/support/game_fixture.h"

namespace {

class Game_Test : public Game_Fixture {};

// Reports its drawing under its name, which shows where the world's layers fall among the
// elements. The log is borrowed, so it must outlive the object.
class Probe_Object : public World_Object {
public:
    Probe_Object(std::vector<std::string>* log, std::string name, Draw_Layer layer)
        : World_Object(Object_Kind::Other, {}, layer), log_(log), name_(std::move(name)) {}
    void Render(const Frame&) override { log_->push_back(name_ + ":render"); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Reports both calls without looking at its own taken and shown flags. A missing entry therefore
// means that the Game passed the cell over, not that the cell kept quiet.
class Probe_Cell : public Place_Point {
public:
    Probe_Cell(std::vector<std::string>* log, std::string name, Game* game)
        : Place_Point(10, 10, 0, 0, "", nullptr, game), log_(log), name_(std::move(name)) {}
    bool Update(const Frame&) override {
        log_->push_back(name_ + ":update");
        return true;
    }
    void Render(const Frame&) override { log_->push_back(name_ + ":render"); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

using Log = std::vector<std::string>;

// Matches whole entries, unlike Count_Lines_Containing, which looks for a part of a line.
int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Counts lines, not occurrences, so a line that holds the part twice counts once. Callers put the
// quotes into the part where one name begins another: "small_explosion" in its quotes does not
// match the line for "small_explosion3".
int Count_Lines_Containing(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// A pack that opens (the fake's always do) but lacks the game's first file says so in one line, and
// the fonts, sprites, pictures and sounds its scripts would have declared are not named one by one
// after it; one that has the file says nothing, and names what its scripts lack.
TEST_F(Game_Test, APackWithoutTheGamesFilesSaysSoOnce) {
    const std::string said = "Pack 'data.px' holds none of the game's files";
    Make_Game();
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, said), 1);
    for (const char* each :
         {": no font", ": no sprite", ": no texture", ": no sound", "can't keep the picture", "Game data:"})
        EXPECT_EQ(Count_Lines_Containing(engine.log_lines, each), 0) << each;
    // The engine and its log outlive the first game, so the first game's lines must go before the
    // second game's are counted.
    engine.log_lines.clear();
    // The script is empty, so it is the file's presence that silences the summary line. As it
    // declares nothing, the missing fonts and sprites are now named.
    engine.Add_File(k_Interface_Script, "");
    Make_Game();
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, said), 0);
    for (const char* each : {": no font", ": no sprite", ": no sound", "can't keep the picture"})
        EXPECT_GT(Count_Lines_Containing(engine.log_lines, each), 0) << each;
}

// One probe for each flag: b leaves, c is clicked, d is hidden and e is frozen, with the plain a
// as the yardstick.
TEST_F(Game_Test, ElementsUpdateInListOrderAndLeaveOnFalse) {
    Make_Game();
    Add_Probe("a");
    Add_Probe("b")->keep = false;
    Add_Probe("c")->clicked = true;
    Add_Probe("d")->hidden = true;
    Add_Probe("e")->frozen = true;

    // False means that the game goes on; a probe leaving the list has no bearing on it.
    EXPECT_FALSE(game->Update(&engine, 0.01f));
    // b goes straight after its own update and before c's, not at the end of the frame. The hidden
    // d and the frozen e get no update at all.
    EXPECT_EQ(log, (Log{"a:update", "b:update", "b:gone", "c:update", "c:clicked"}));

    log.clear();
    game->Render(&engine, 0.01f);
    // b is gone, d hidden; the frozen e is still drawn.
    EXPECT_EQ(log, (Log{"a:render", "c:render", "e:render"}));
    // Five were added and one left: hidden and frozen elements stay in the list.
    EXPECT_EQ(game->elements.size(), 4u);
}

// A clicked element that stays is told so after its update. Here the update returns false first,
// so the element is destroyed and the click is dropped with it.
TEST_F(Game_Test, ClickedElementThatLeavesGetsNoOnClicked) {
    Make_Game();
    Probe_Element* leaving = Add_Probe("a");
    leaving->keep = false;
    leaving->clicked = true;
    game->Update(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"a:update", "a:gone"}));
}

TEST_F(Game_Test, ElementsAddedDuringTheWalkAreUpdatedOnceInTheSameFrame) {
    Make_Game();
    bool added = false;
    // The callback runs at each of a's updates, so the flag keeps the second frame from adding
    // another element.
    Add_Probe("a")->on_update = [&](Game* g) {
        if (!added) {
            added = true;
            g->AddElement(std::make_unique<Probe_Element>(&log, "late"));
        }
    };
    // b leaves in the same walk that gained an element, so the walk has to survive an addition and
    // a removal together.
    Add_Probe("b")->keep = false;

    game->Update(&engine, 0.01f);
    // The new element goes to the end of the list, behind b, and the walk still reaches it in this
    // frame.
    EXPECT_EQ(log, (Log{"a:update", "b:update", "b:gone", "late:update"}));
    log.clear();
    game->Update(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"a:update", "late:update"}));
}

TEST_F(Game_Test, LeavingElementIsUnlinkedBeforeItIsDestroyed) {
    Make_Game();
    Probe_Element* dying = Add_Probe("a", 1, "<Dying>");
    dying->keep = false;
    // Starts as true so that the check below fails if on_gone is not called at all.
    bool still_listed = true;
    // Runs as the element goes. A lookup by tag at that moment must already miss it, or other code
    // could be handed a half-destroyed element.
    dying->on_gone = [&] { still_listed = game->HasElement("<Dying>"); };
    // An element it adds on its way out is kept and updated.
    dying->on_update = [&](Game* g) { g->AddElement(std::make_unique<Probe_Element>(&log, "heir")); };

    game->Update(&engine, 0.01f);
    EXPECT_FALSE(still_listed);
    EXPECT_EQ(Count(log, "a:gone"), 1);
    EXPECT_EQ(Count(log, "heir:update"), 1);
    // The dying element has gone and its heir is the one left.
    EXPECT_EQ(game->elements.size(), 1u);
}

TEST_F(Game_Test, CloseByTagClosesEveryMatchAndUnfreezesIt) {
    Make_Game();
    Probe_Element* frozen = Add_Probe("a", 1, "<Panel>");
    frozen->frozen = true;
    Probe_Element* closing = Add_Probe("b", 1, "<Panel>");
    closing->close_delay = 2.0f;
    closing->Close(game.get());
    // Puts the countdown where it would stand 1.5 seconds after the first close, so a restart to
    // 2.0 can be told from a countdown left alone.
    closing->close_countdown = 0.5f;
    // Its tag differs from the closed one by a single added character, which shows that whole tags
    // are compared and not their beginnings.
    Probe_Element* other = Add_Probe("c", 1, "<Panel2>");

    game->CloseByTag("<None>");
    EXPECT_FALSE(frozen->closing);
    EXPECT_FALSE(other->closing);

    game->CloseByTag("<Panel>");
    EXPECT_TRUE(frozen->closing);
    // A frozen element gets no updates, so one left frozen could not run its closing to the end.
    EXPECT_FALSE(frozen->frozen);
    EXPECT_TRUE(closing->closing);
    EXPECT_FLOAT_EQ(closing->close_countdown, 2.0f);  // closed again: the countdown restarts
    EXPECT_FALSE(other->closing);
    // Two elements carry this tag; the lookup gives the one added first.
    EXPECT_EQ(game->FindElement("<Panel>"), frozen);
    EXPECT_TRUE(game->HasElement("<Panel2>"));
    // Tags are compared with regard to case.
    EXPECT_FALSE(game->HasElement("<panel>"));
    EXPECT_EQ(game->FindElement("<None>"), nullptr);
}

// A higher layer number is drawn earlier and so lies further back. Both elements and world objects
// are added out of order, so the result can't come from the order of adding.
TEST_F(Game_Test, RenderGoesByLayerWithTheWorldAndThePlacePointsBetweenAndOnTop) {
    Make_Game();
    for (const char* name : {"L3a", "L1", "L6", "L5", "L3b", "L4", "L2"}) {
        // The digit in the name is the layer: "L3a" gives '3' - '0' = 3. L3a and L3b share a layer
        // to show that equals keep the order in which they were added.
        Add_Probe(name, name[1] - '0');
    }
    game->level = std::make_unique<Level>(1, game.get(), &engine);
    for (int layer : {1, 4, 2, 3}) {
        game->level->AddObject(std::make_unique<Probe_Object>(&log, "W" + std::to_string(layer), layer));
    }
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "offered", game.get()));
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "taken", game.get()));
    // back() is the cell pushed last, so its flag has to be set before the next push.
    game->placement_grid.back()->taken = true;
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "withheld", game.get()));
    game->placement_grid.back()->shown = false;
    game->level_running = true;
    game->placement_mode = true;

    game->Render(&engine, 0.01f);
    // Element layers 6 and 5 lie behind the world, the world runs from 4 down to 1, and element
    // layers 4 to 1 follow over it. Of the three cells the offered one alone is drawn, last of
    // all.
    EXPECT_EQ(log,
              (Log{"L6:render", "L5:render", "W4:render", "W3:render", "W2:render", "W1:render", "L4:render",
                   "L3a:render", "L3b:render", "L2:render", "L1:render", "offered:render"}));

    log.clear();
    // The three flags change together: the world, the cells and the layer 5 element drop out,
    // while layer 6 and layers 4 to 1 are still drawn.
    game->paused = true;
    game->level_running = false;
    game->placement_mode = false;
    game->Render(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"L6:render", "L4:render", "L3a:render", "L3b:render", "L2:render", "L1:render"}));
}

// An element that notes how many quads were drawn before it.
class Quad_Counting_Element : public Window {
public:
    // The base is initialised before the members, so it gets name while it is still whole; moving
    // it into name_ comes after.
    Quad_Counting_Element(Log* log, const Fake_Engine* engine, std::string name, Draw_Layer layer)
        : Window(name, 0.0f, 0.0f, layer), log_(log), engine_(engine), name_(std::move(name)) {}
    // Draws no quads itself, so the number after the @ can grow only through what others have
    // drawn, here the hints.
    void Render(const Frame&) override {
        log_->push_back(name_ + "@" + std::to_string(engine_->quads.size()));
    }

private:
    Log* log_;
    const Fake_Engine* engine_;
    std::string name_;
};

// A world object that shows a hint of two glyphs over itself.
class Hinting_Object : public World_Object {
public:
    Hinting_Object(Log* log, const Fake_Engine* engine, Bitmap_Font* font)
        : World_Object(Object_Kind::Player_Unit, {}, 3), log_(log), engine_(engine), font_(font) {}
    void Render(const Frame& frame) override {
        // Noted before the hint is queued. Queuing draws nothing yet, which is why the bars that
        // come later still note 0.
        log_->push_back("unit@" + std::to_string(engine_->quads.size()));
        frame.game->world_hints.Add(font_, "AA", x, y - 80.0f, 0.5f, 0x9BFFFFFFu);
    }

private:
    Log* log_;
    const Fake_Engine* engine_;
    Bitmap_Font* font_;
};

// The units' cells bars come over the world and the level-progress panel (a bottom-row unit's bar
// over it), the hints over every bar, and the top bar's frame, the rest of the interface (panels and
// popups, whenever they were added) and the cursor over both. Each hint queued in the drawing is
// drawn once.
class World_Marks_Test : public Game_Test {
protected:
    void SetUp() override {
        // The base fixture is set up before the game is made on top of it.
        Game_Test::SetUp();
        Make_Game();
        engine.Add_Texture("hint.png", 64, 64);
        engine.Add_File("hint.fnt", "[BITMAPFONT]\nBitmap = hint.png\nChar = \"A\", 0, 0, 10, 16, 1, 2\n");
        // Built after its texture and description are in the fake engine, since the font is loaded
        // from them. The test class owns it and the Hinting_Object merely borrows it.
        font_ = std::make_unique<Bitmap_Font>("hint.fnt");
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        game->level->AddObject(std::make_unique<Hinting_Object>(&log, &engine, font_.get()));
        game->level_running = true;
    }
    // The game takes ownership of the element and hands back a plain pointer, through which the
    // mark flag is set after the element is already in the list.
    Window* Add(const std::string& name, Draw_Layer layer, bool mark) {
        Window* added = game->AddElement(std::make_unique<Quad_Counting_Element>(&log, &engine, name, layer));
        added->world_mark = mark;
        return added;
    }

    std::unique_ptr<Bitmap_Font> font_;
};

// "AA" over a dark edge: five quads a glyph.
constexpr size_t k_Hint_Quads = 10;

TEST_F(World_Marks_Test, BarsComeOverTheProgressPanelHintsOverTheBarsAndTheTopBarOverBoth) {
    // Added in a mixed-up order, so that the expected order can't be the order of adding. The two
    // bars sit on different layers, one of them shared with ordinary panels, so the mark flag has
    // to decide their place.
    Add("score_panel", k_Element_Layer_Interface, false);
    Add("bar_a", k_Element_Layer_Interface, true);
    Add("cursor", k_Element_Layer_Cursor, false);
    Add("popup", k_Element_Layer_Interface, false);
    Add("bar_b", k_Element_Layer_Frames, true);
    Add("progress_panel", k_Element_Layer_Progress_Panel, false);
    Add("top_bar", k_Element_Layer_Frames, false);
    Add("rising_text", k_Element_Layer_Frames, false);
    Add("background", k_Element_Layer_Backdrop, false);

    game->world_hints.Add(font_.get(), "AAAA", 0, 0, 1.0f, 0xFFFFFFFFu);  // outside the drawing: dropped
    game->Render(&engine, 0.01f);
    // @0 means drawn before the hints and @10 after them, so the hints fall between bar_b and
    // top_bar. Among the marks the layer does not decide: bar_a is on the interface layer, which
    // otherwise comes after the frames, yet it goes before bar_b.
    EXPECT_EQ(log, (Log{"background@0", "unit@0", "progress_panel@0", "bar_a@0", "bar_b@0", "top_bar@10",
                        "rising_text@10", "score_panel@10", "popup@10", "cursor@10"}));
    // Had the hint queued outside the drawing been kept, its four glyphs would add 20 quads and
    // make this 30.
    EXPECT_EQ(engine.quads.size(), k_Hint_Quads);
    EXPECT_EQ(game->world_hints.Count(), 0u);

    // With a modal window open, the bars and hints stay behind it with the rest of the screen.
    log.clear();
    // The fake engine adds up quads over several drawings; without this the second one would start
    // at 10.
    engine.quads.clear();
    Add("modal", k_Element_Layer_Interface, false)->modal = true;
    game->Render(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"background@0", "unit@0", "progress_panel@0", "bar_a@0", "bar_b@0", "top_bar@10",
                        "rising_text@10", "score_panel@10", "popup@10", "modal@10", "cursor@10"}));
}

// The world drawn alone (the harness's and the benchmark's pictures) draws its bars and hints as
// the game's drawing does, and leaves nothing queued for a later one.
TEST_F(World_Marks_Test, TheWorldDrawnAloneDrawsItsBarsAndHintsAndLeavesNoneQueued) {
    Add("panel", k_Element_Layer_Interface, false);
    Add("bar", k_Element_Layer_Interface, true);
    Add("progress_panel", k_Element_Layer_Progress_Panel, false);
    // RenderWorld is called directly and takes a ready Frame, which MakeFrame supplies.
    game->RenderWorld(game->MakeFrame(&engine, 0.01f));
    // Neither panel is drawn, though the progress panel goes between world and bars in a full
    // drawing. The bar notes 0 because the hints come after it here too.
    EXPECT_EQ(log, (Log{"unit@0", "bar@0"}));
    EXPECT_EQ(engine.quads.size(), k_Hint_Quads);
    EXPECT_EQ(game->world_hints.Count(), 0u);
}

TEST_F(Game_Test, AddToWorldHandsTheObjectToTheRunningLevelAndDropsItWithoutOne) {
    Make_Game();
    auto early = std::make_unique<Probe_Object>(&log, "early", 2);
    // Taken before the move, which leaves early empty. The reference reads as null once its object
    // is destroyed, so the drop can be checked without touching a dead object.
    const Object_Ref<World_Object> early_ref = early.get();
    game->AddToWorld(std::move(early));
    EXPECT_EQ(early_ref.Get(), nullptr) << "no level: the object is dropped";

    game->level = std::make_unique<Level>(1, game.get(), &engine);
    game->AddToWorld(nullptr);
    EXPECT_EQ(game->level->world.size(), 0u) << "a null object adds nothing";
    auto added = std::make_unique<Probe_Object>(&log, "added", 2);
    World_Object* added_ptr = added.get();
    game->AddToWorld(std::move(added));
    // Stops the test here if the world is empty, because the next line dereferences its first
    // entry.
    ASSERT_EQ(game->level->world.size(), 1u);
    EXPECT_EQ(game->level->world.begin()->get(), added_ptr);
}

// The same three cells as in the drawing test: updating leaves out taken and withheld ones just as
// drawing does.
TEST_F(Game_Test, PlacePointsAreUpdatedAfterTheElementsOnlyInPlacementMode) {
    Make_Game();
    Add_Probe("a");
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "offered", game.get()));
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "taken", game.get()));
    game->placement_grid.back()->taken = true;
    game->placement_grid.push_back(std::make_unique<Probe_Cell>(&log, "withheld", game.get()));
    game->placement_grid.back()->shown = false;

    // Placement mode is still off, so not even the offered cell is updated.
    game->Update(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"a:update"}));
    log.clear();
    game->placement_mode = true;
    game->Update(&engine, 0.01f);
    EXPECT_EQ(log, (Log{"a:update", "offered:update"}));
}

TEST_F(Game_Test, PointerFlagsAreClearedEachFrameAndSetByElements) {
    Make_Game();
    // Stale values, as a previous frame might leave them. With no elements in the list nothing
    // sets them again, so they must come out false.
    game->pointer_over_element = true;
    game->pointer_over_own_unit = true;
    game->pointer_over_hackable_turret = true;
    game->Update(&engine, 0.01f);
    EXPECT_FALSE(game->pointer_over_element);
    EXPECT_FALSE(game->pointer_over_own_unit);
    EXPECT_FALSE(game->pointer_over_hackable_turret);

    Probe_Element* hovered = Add_Probe("a");
    hovered->over_pointer = true;
    bool seen_by_next = false;
    // b comes after the hovered element in the list, so it sees the flag that a raised earlier in
    // the same frame. An element ahead of a would still see it cleared.
    Add_Probe("b")->on_update = [&](Game* g) { seen_by_next = g->pointer_over_element; };
    game->Update(&engine, 0.01f);
    EXPECT_TRUE(game->pointer_over_element);
    EXPECT_TRUE(seen_by_next);

    // Shows that the flag does not stick: once the element stops raising it, the next frame leaves
    // it cleared.
    hovered->over_pointer = false;
    game->Update(&engine, 0.01f);
    EXPECT_FALSE(game->pointer_over_element);
}

// The first three flags set the scene and panels_close is the expected outcome.
struct Panel_Click_Case {
    const char* name;
    bool level_running;
    bool element_under_pointer;
    bool left_click;
    bool panels_close;
};

class Game_Panel_Click_Test : public Game_Fixture, public ::testing::WithParamInterface<Panel_Click_Case> {};

TEST_P(Game_Panel_Click_Test, ClickOnEmptySpaceClosesTheUnitPanels) {
    const Panel_Click_Case& c = GetParam();
    Make_Game();
    std::vector<Probe_Element*> panels;
    // The six tags of the unit panels that a click on empty space closes. The tag doubles as the
    // probe's name.
    for (const char* tag : {"<Base_Upgrade_Panel>", "<Turret_Upgrade_Panel>", "<Generator_Upgrade_Panel>",
                            "<Base_Control_Panel>", "<Turret_Control_Panel>", "<Generator_Control_Panel>"}) {
        panels.push_back(Add_Probe(tag, 1, tag));
    }
    // Its tag is not among the six, so it must stay open in all cases, even when the panels close.
    // It also plays the element under the pointer.
    Probe_Element* other = Add_Probe("other", 1, "<Game_Panel>");
    other->over_pointer = c.element_under_pointer;
    game->level_running = c.level_running;
    if (c.left_click) {
        engine.Press_Key(KEY_LBUTTON);
    }

    game->Update(&engine, 0.01f);
    for (Probe_Element* panel : panels) {
        EXPECT_EQ(panel->closing, c.panels_close) << panel->tag;
    }
    EXPECT_FALSE(other->closing);
}

// EmptySpace is the one row in which the panels close; each other row changes a single condition
// of it. The last argument names the cases, and gtest needs those names to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Game_Panel_Click_Test,
                         ::testing::Values(Panel_Click_Case{"EmptySpace", true, false, true, true},
                                           Panel_Click_Case{"OnAnElement", true, true, true, false},
                                           Panel_Click_Case{"NoClick", true, false, false, false},
                                           Panel_Click_Case{"NoLevel", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level that is running and neither won nor failed, for the key tests.
class Game_Key_Test : public Game_Fixture {
protected:
    void SetUp() override {
        Game_Fixture::SetUp();
        Fill_Screen_Table();
        // The odd width is for the notice test, where half of 1025 has to be cut to a whole pixel.
        Make_Game(1025, 768);
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        // The level is between two waves for a long while, so it stays undecided.
        game->level->wave_count = 2;
        game->level->between_waves = true;
        game->stats.wave_pause_countdown = 1000.0f;
        // Won or failed, the result is still far off.
        game->stats.win_countdown = 1000.0f;
        game->stats.fail_countdown = 1000.0f;
        game->level_running = true;
        // Construction opens the logo through the table filled above. Clearing last makes opened
        // hold just the screens that a test itself brings about.
        opened.clear();
    }
};

// The flags set the scene; snapshots and popups are the expected counts.
struct Snapshot_Case {
    const char* name;
    bool paused, texts_on, popup_shown, won, failed;
    int snapshots;
    int popups;  // "<sMessage>" elements after the frame
};

class Game_Snapshot_Test : public Game_Key_Test, public ::testing::WithParamInterface<Snapshot_Case> {};

TEST_P(Game_Snapshot_Test, F11SavesASnapshotWithItsNotice) {
    const Snapshot_Case& c = GetParam();
    game->paused = c.paused;
    // Set after the game was made and still seen by it, because the Game works on the shared
    // settings record and not on a copy.
    english_flag = c.texts_on;
    game->level->won = c.won;
    game->level->failed = c.failed;
    if (c.popup_shown) {
        // Stands for the notice of an earlier snapshot that is still on the screen.
        Add_Probe("earlier", 1, "<sMessage>");
    }
    engine.Press_Key(KEY_F11);

    game->Update(&engine, 0.01f);
    EXPECT_EQ(static_cast<int>(engine.snapshots.size()), c.snapshots);
    int popups = 0;
    for (const auto& element : game->elements) {
        // The comparison adds 1 for a match and 0 otherwise. The earlier notice is counted as
        // well.
        popups += element->tag == "<sMessage>";
    }
    EXPECT_EQ(popups, c.popups);
}

// Taking the snapshot and showing the notice are decided apart. TextsOff and NoticeShown still
// save one, but with texts off no notice opens, and in NoticeShown the single popup is the earlier
// one. Paused, won or failed, the key does nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Game_Snapshot_Test,
                         ::testing::Values(Snapshot_Case{"Plain", false, true, false, false, false, 1, 1},
                                           Snapshot_Case{"Paused", true, true, false, false, false, 0, 0},
                                           Snapshot_Case{"TextsOff", false, false, false, false, false, 1, 0},
                                           Snapshot_Case{"NoticeShown", false, true, true, false, false, 1,
                                                         1},
                                           Snapshot_Case{"Won", false, true, false, true, false, 0, 0},
                                           Snapshot_Case{"Failed", false, true, false, false, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Game_Key_Test, SnapshotNoticeIsCentredWithItsText) {
    engine.Press_Key(KEY_F11);
    game->Update(&engine, 0.01f);
    // The entry is read below, so the test has to stop if no screen was opened.
    ASSERT_EQ(opened.size(), 1u);
    const Opened_Screen& notice = opened[0];
    EXPECT_EQ(notice.screen, "Popup_Message");
    EXPECT_EQ(notice.text, "screenshot saved");
    EXPECT_EQ(notice.font, "font_small");
    EXPECT_FLOAT_EQ(notice.x, 512.0f);  // half of 1025 in whole pixels
    EXPECT_FLOAT_EQ(notice.y, 110.0f);
    EXPECT_FLOAT_EQ(notice.seconds, 5.0f);
    EXPECT_EQ(notice.red, 55);
    EXPECT_EQ(notice.green, 255);
    EXPECT_EQ(notice.blue, 255);
    EXPECT_FLOAT_EQ(notice.a, 0.0f);
    EXPECT_FLOAT_EQ(notice.b, 0.0f);
    EXPECT_EQ(notice.tag, "<sMessage>");
}

// One key and the state it is pressed in; opens is the expected outcome.
struct Pause_Case {
    const char* name;
    int key;
    bool arrange_phase, placement_mode, menu_open, paused, won;
    bool opens;
};

class Game_Pause_Test : public Game_Key_Test, public ::testing::WithParamInterface<Pause_Case> {};

TEST_P(Game_Pause_Test, EscAndPOpenThePauseMenuOnlyWhereAllowed) {
    const Pause_Case& c = GetParam();
    game->arrange_phase = c.arrange_phase;
    game->placement_mode = c.placement_mode;
    game->paused = c.paused;
    game->level->won = c.won;
    if (c.menu_open) {
        Add_Probe("menu", 1, "<InGame_Menu>");
    }
    engine.Press_Key(c.key);

    game->Update(&engine, 0.01f);
    if (c.opens) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].screen, "InGame_Menu");
        EXPECT_EQ(opened[0].tag, "<InGame_Menu>");
        EXPECT_FLOAT_EQ(opened[0].a, 0.0f);
        EXPECT_FLOAT_EQ(opened[0].b, 0.0f);
        EXPECT_TRUE(game->HasElement("<InGame_Menu>"));
        EXPECT_TRUE(game->paused);
    } else {
        EXPECT_TRUE(opened.empty());
        // A refused key leaves the pause as it was: still true in the Paused case, still false in
        // the others.
        EXPECT_EQ(game->paused, c.paused);
    }
}

// The first two rows show that either key works in an undecided, running level. Each of the others
// adds one condition that is enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Game_Pause_Test,
    ::testing::Values(Pause_Case{"Escape", KEY_ESCAPE, false, false, false, false, false, true},
                      Pause_Case{"P", KEY_P, false, false, false, false, false, true},
                      Pause_Case{"ArrangePhase", KEY_ESCAPE, true, false, false, false, false, false},
                      Pause_Case{"PlacementMode", KEY_P, false, true, false, false, false, false},
                      Pause_Case{"MenuOpen", KEY_ESCAPE, false, false, true, false, false, false},
                      Pause_Case{"Paused", KEY_ESCAPE, false, false, false, true, false, false},
                      Pause_Case{"Won", KEY_P, false, false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An open menu or a paused game refuses another menu, as the cases above show, so the second key
// must not stack one on the first.
TEST_F(Game_Key_Test, EscAndPInOneFrameOpenOneMenu) {
    engine.Press_Key(KEY_ESCAPE);
    engine.Press_Key(KEY_P);
    game->Update(&engine, 0.01f);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Game_Key_Test, WithoutAPauseMenuBuiltInNothingOpensAndTheGameIsNotPaused) {
    // A null entry stands for a screen that is not built in.
    Screen_Table().in_game_menu = nullptr;
    // Two presses in two frames, so that the single log line expected below shows the miss is
    // reported once and not at each press.
    for (int frame = 0; frame < 2; ++frame) {
        engine.Press_Key(KEY_ESCAPE);
        game->Update(&engine, 0.01f);
        engine.Next_Frame();
    }
    // The pause goes with the menu: had the game paused without one, the player would have no menu
    // to resume from.
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "InGame_Menu"), 1);
}

// The quit request alone does not end the loop. Update stays false while a or b is still in the
// list and turns true in the very frame in which the last one leaves.
TEST_F(Game_Test, QuitEndsTheLoopOnlyOnceEveryElementHasGone) {
    Make_Game();
    Probe_Element* a = Add_Probe("a");
    Probe_Element* b = Add_Probe("b");
    game->quit_requested = true;
    EXPECT_FALSE(game->Update(&engine, 0.01f));
    b->keep = false;
    EXPECT_FALSE(game->Update(&engine, 0.01f));
    a->keep = false;
    EXPECT_TRUE(game->Update(&engine, 0.01f));
    EXPECT_TRUE(game->elements.empty());
}

// No update runs here, so the entries come from destruction alone, and in the order of the list.
TEST_F(Game_Test, ElementsAreDestroyedFromTheFrontWithTheGame) {
    Make_Game();
    Add_Probe("a");
    Add_Probe("b");
    Add_Probe("c");
    game.reset();
    EXPECT_EQ(log, (Log{"a:gone", "b:gone", "c:gone"}));
}

struct Save_Case {
    const char* name;
    bool texts_on, easy, hard, completed, completed_twice;
};

// Each case writes the settings with one set of flags and reads them back from the file.
class Game_Save_Test : public Game_Fixture, public ::testing::WithParamInterface<Save_Case> {};

TEST_P(Game_Save_Test, SavedSettingsReadBackIntoEveryField) {
    const Save_Case& c = GetParam();
    // The settings file goes into the working directory.
    Harness_Temp_Dir directory;
    // An empty path means there is no folder to work in; the test ends before it writes anything.
    ASSERT_FALSE(directory.Path().empty());
    english_flag = c.texts_on;
    easy = c.easy;
    hard = c.hard;
    campaign_completed = c.completed;
    campaign_completed_twice = c.completed_twice;
    windowed = false;
    sound_on = false;
    sound_volume = 35;
    music_on = true;
    music_volume = 70;
    total_score = 123456;
    total_game_time = 5400.0f;
    total_enemies_killed = 789;
    current_level = 7;
    Make_Game(1280, 720);
    game->settings.screen_width = 1366;  // the options screen picked a size for the next start
    game->settings.screen_height = 768;
    // The game was made at level 7. Reading back 8 shows that the save takes the values as they
    // are now, not as they were at construction.
    game->settings.current_level = 8;

    ASSERT_TRUE(game->SaveSettings(&engine));
    const std::string text = Read_Test_File("setup.px");
    // Pins the file at fourteen lines, so adding or dropping a line has to be reflected here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);

    Settings read = Default_Settings();
    ASSERT_TRUE(ReadSettings("setup.px", &read));
    // Settings read from a file are not those of a first launch.
    EXPECT_FALSE(read.first_launch);
    EXPECT_EQ(read.english_flag, c.texts_on);
    EXPECT_EQ(read.screen_width, 1366);
    EXPECT_EQ(read.screen_height, 768);
    EXPECT_FALSE(read.windowed);
    // Easy wins over hard, so hard reads back only when easy was off. The NoTextsHard row is the
    // one that gives true.
    EXPECT_EQ(read.hard, c.hard && !c.easy);
    EXPECT_EQ(read.easy, !read.hard);  // neither flag reads as easy
    EXPECT_FALSE(read.sound_on);
    EXPECT_EQ(read.sound_volume, 35);
    EXPECT_TRUE(read.music_on);
    EXPECT_EQ(read.music_volume, 70);
    EXPECT_EQ(read.current_level, 8);
    EXPECT_EQ(read.campaign_completed, c.completed);
    // The second completion counts only along with the first.
    EXPECT_EQ(read.campaign_completed_twice, c.completed && c.completed_twice);
    EXPECT_EQ(read.total_score, 123456);
    EXPECT_FLOAT_EQ(read.total_game_time, 5400.0f);
    EXPECT_EQ(read.total_enemies_killed, 789);
}

// The two rows with Neither set no difficulty at all, which must come back as easy.
INSTANTIATE_TEST_SUITE_P(Cases, Game_Save_Test,
                         ::testing::Values(Save_Case{"TextsEasy", true, true, false, false, false},
                                           Save_Case{"NoTextsHard", false, false, true, true, false},
                                           Save_Case{"NoTextsNeither", false, false, false, true, true},
                                           Save_Case{"TextsNeitherTwice", true, false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Game holds the entry point's record itself: what the options, pause and level-end screens
// change there is what every reader and the next save see, while this run keeps its screen size.
TEST_F(Game_Test, ChangesThroughTheSettingsRecordReachEveryReaderAtOnce) {
    // The settings file goes into the working directory.
    Harness_Temp_Dir directory;
    ASSERT_FALSE(directory.Path().empty());
    Make_Game(1280, 720);
    // settings and game->settings are one record. The test writes through one name and reads
    // through the other, in both directions.
    settings.screen_width = 1600;  // the options screen, for the next start
    settings.screen_height = 900;
    settings.sound_on = false;
    game->settings.total_score += 250;  // the level-complete screen
    game->settings.current_level = 4;

    // The running size belongs to the Game and was fixed when it was made, so the new size waits
    // in the record for the next start.
    EXPECT_EQ(game->screen_width, 1280);
    EXPECT_EQ(game->screen_height, 720);
    EXPECT_FALSE(game->settings.sound_on);
    EXPECT_EQ(total_score, 250);
    EXPECT_EQ(current_level, 4);
    ASSERT_TRUE(game->SaveSettings(&engine));
    Settings read;
    ASSERT_TRUE(ReadSettings("setup.px", &read));
    EXPECT_EQ(read.screen_width, 1600);
    EXPECT_EQ(read.screen_height, 900);
    EXPECT_FALSE(read.sound_on);
    EXPECT_EQ(read.total_score, 250);
    EXPECT_EQ(read.current_level, 4);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one. Starting from the defaults gives the caller defined values even if
// the read fails.
Settings Read_Saved_Settings() {
    Settings read = Default_Settings();
    EXPECT_TRUE(ReadSettings(k_Settings_File, &read));
    return read;
}

// The level-complete screen's saves are written behind the frame: its bytes are those of the
// press, and every synchronous save or read of the player's files comes after them.
TEST_F(Game_Test, SavesBehindTheFrameKeepThePressAndComeBeforeEverySynchronousSave) {
    Harness_Temp_Dir directory;
    ASSERT_FALSE(directory.Path().empty());
    Make_Game();
    game->settings.total_score = 100;
    ASSERT_TRUE(game->QueueSettingsSave(&engine));
    // Changed after the save was queued: had the bytes been built when the file is written, 200
    // could land there instead of 100.
    game->settings.total_score = 200;
    game->FinishSaves();
    EXPECT_EQ(Read_Saved_Settings().total_score, 100) << "the bytes are taken at the press";

    // Queues 301 to 305 in quick succession, so that some may still be waiting when the
    // synchronous save of 400 comes.
    for (int i = 1; i <= 5; ++i) {
        game->settings.total_score = 300 + i;
        ASSERT_TRUE(game->QueueSettingsSave(&engine));
    }
    game->settings.total_score = 400;
    ASSERT_TRUE(game->SaveSettings(&engine));
    // Read without FinishSaves, since SaveSettings itself has to come after whatever was queued.
    EXPECT_EQ(Read_Saved_Settings().total_score, 400) << "no queued save lands over a later one";

    // A file kept at start is refused before anything is queued.
    game->settings.keep_unreadable_file = true;
    game->settings.total_score = 500;
    EXPECT_FALSE(game->QueueSettingsSave(&engine));
    EXPECT_EQ(Count_Lines_Containing(
                  engine.log_lines,
                  "can't save the settings: setup.px could not be read at start and stays as it is"),
              1);
    game->FinishSaves();
    // Still 400: the refused save of 500 left the file untouched.
    EXPECT_EQ(Read_Saved_Settings().total_score, 400);
}

// A save that fails is logged, and the player told on the screen, once for each save, from the game
// thread: behind the frame at the next update, a synchronous one at once.
TEST_F(Game_Test, ASaveFailureReachesTheLogAndThePlayerOnceFromTheGameThread) {
    Harness_Temp_Dir directory;
    ASSERT_FALSE(directory.Path().empty());
    Make_Game();
    Fill_Screen_Table();
    // Notices are shown only with the texts on, as the snapshot cases do.
    game->settings.english_flag = true;
    // Reads opened afresh at each call and keeps the save notices alone, so other screens don't
    // disturb the comparison.
    const auto notices = [this] {
        std::vector<std::string> texts;
        for (const Opened_Screen& screen : opened) {
            if (screen.screen == "Popup_Message" && screen.tag == k_Tag_Save_Message)
                texts.push_back(screen.text);
        }
        return texts;
    };
    // The folder "missing" does not exist, so the temporary file can't be created in it. The line
    // is the prefix passed to QueueSave followed by the temporary's path and the reason.
    const std::string line = "p9.px could not be saved: missing/p9.px.tmp: can't create";
    game->QueueSave("missing/p9.px", "<Unlocks> 0\n",
                    "p9.px could not be saved: ", "progress could not be saved");
    game->FinishSaves();
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, line), 0) << "the writer's thread logs nothing";
    EXPECT_TRUE(notices().empty());
    // The failure is handed over here: the update logs it and opens the notice on the game thread.
    game->Update(&engine, 0.01f);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, line), 1);
    // A second update must not report the same failure again.
    game->Update(&engine, 0.01f);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, line), 1);
    EXPECT_EQ(notices(), std::vector<std::string>{"progress could not be saved"});

    // A synchronous save, with the folder refusing the temporary as a full disk would.
    Block_Name(std::string(k_Settings_File) + ".tmp");
    EXPECT_FALSE(game->SaveSettings(&engine));
    // No update has run since the failed save, so a synchronous failure is reported within the
    // call.
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "can't save the settings: setup.px.tmp: can't create"),
              1);
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"progress could not be saved", "settings could not be saved"}));
    Unblock_Name(std::string(k_Settings_File) + ".tmp");
    // The probes that stand for the notices never end by themselves: the quit below opens none.
    game->elements.Clear();
    // Without the screen, the failure reported while quitting can't put a new element into the
    // emptied list.
    Screen_Table().popup_message = nullptr;

    // The frame that ends the game waits for the writer and logs what failed.
    game->QueueSave("missing/setup.px", "x", "can't save the settings: ", "settings could not be saved");
    game->quit_requested = true;
    // This single update has to wait for the writer, log its failure and still end the game, as no
    // later frame will come to do it.
    EXPECT_TRUE(game->Update(&engine, 0.01f));
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines,
                                     "can't save the settings: missing/setup.px.tmp: can't create"),
              1);
}

TEST_F(Game_Test, SavesStillBehindTheFrameWhenTheGameGoesAreOnDisk) {
    Harness_Temp_Dir directory;
    ASSERT_FALSE(directory.Path().empty());
    Make_Game();
    game->settings.total_score = 4321;
    ASSERT_TRUE(game->QueueSettingsSave(&engine));
    game->QueueSave("p9.px", "<Unlocks> 12 1\n", "p9.px could not be saved: ", "");
    // No FinishSaves before this: destroying the game has to wait until both queued files are
    // written.
    game.reset();
    EXPECT_EQ(Read_Saved_Settings().total_score, 4321);
    EXPECT_EQ(Read_Test_File("p9.px"), "<Unlocks> 12 1\n");
}

TEST_F(Game_Test, ConstructionFetchesTheTablesByNameAndLogsWhatIsMissing) {
    // Declares one font and one sprite, so that everything else in those tables counts as missing.
    engine.Add_File(k_Interface_Script,
                    "Font \"font_small\" { filename = \"small.fnt\" }\n"
                    "Sprite \"place_point_sprite\" { rect = 0, 0, 8, 8 }\n");
    engine.Add_File(k_Sound_Script,
                    "Sound \"small_explosion3\" { filename = \"se3.wav\" }\n"
                    "Sound \"emp_hit2\" { filename = \"emp2.wav\" }\n"
                    "Sound \"remove\" { filename = \"remove.wav\" }\n");
    // The sounds' files need only exist; these few bytes are enough for the fake engine.
    for (const char* file : {"se3.wav", "emp2.wav", "remove.wav"}) {
        engine.Add_File(file, "RIFF");
    }
    Make_Game();

    EXPECT_EQ(engine.packs, (std::vector<std::string>{"data.px"}));
    EXPECT_NE(game->fonts.font_small, nullptr);
    EXPECT_EQ(game->fonts.Find("font_small"), game->fonts.font_small);
    EXPECT_EQ(game->fonts.font_big, nullptr);
    // A name that no table entry has gives null, like an entry whose font is missing.
    EXPECT_EQ(game->fonts.Find("font_unknown"), nullptr);
    EXPECT_NE(game->interface_sprites.place_point_sprite, nullptr);
    EXPECT_EQ(game->interface_sprites.arrow_sprite, nullptr);
    // The number at the end of a sound's name counts from 1 and the array from 0:
    // "small_explosion3" fills index 2 and "emp_hit2" index 1. The name without a number belongs
    // to index 0, which is missing here and stays 0.
    EXPECT_EQ(engine.Effect_Name(game->sounds.small_explosion[2]), "se3.wav");
    EXPECT_EQ(engine.Effect_Name(game->sounds.emp_hit[1]), "emp2.wav");
    EXPECT_EQ(engine.Effect_Name(game->sounds.remove), "remove.wav");
    EXPECT_EQ(game->sounds.small_explosion[0], 0u);

    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"font_big\""), 1);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"font_small\""), 0);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"arrow_sprite\""), 1);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"small_explosion\""), 1);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"small_explosion3\""), 0);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "\"remove\""), 0);
    // One line for each sound not found, so the count is the whole table less the three declared
    // above. The sprites are counted the same way, less one.
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "no sound"), k_Game_Sound_Count - 3);
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "no sprite"), k_Interface_Sprite_Count - 1);
}

TEST_F(Game_Test, ConstructionOpensTheLogoAndLoadsStatsAndUpgradeItems) {
    // Filled before the game is made, because construction itself opens the logo.
    Fill_Screen_Table();
    engine.Add_File(k_Game_Data_Script,
                    "Resource \"stats\" { filename = \"stats.txt\" }\n"
                    "Resource \"upgrade_items\" { filename = \"items.txt\" }\n");
    std::string stats;
    // Writes one value a line in the form "v ( 25 )". The first line is the level count; the rest
    // are 0, there to give the reader its full number of lines.
    for (int line = 1; line <= k_Stats_Line_Count; ++line) {
        stats += "v ( " + std::to_string(line == 1 ? 25 : 0) + " )\n";
    }
    engine.Add_File("stats.txt", stats);
    engine.Add_File(
        "items.txt",
        "Item ( Base <HP_Upgrade> Hull_Plating More_hit_points hp_upgrade_sprite 10 1 0 )\n"
        "Item ( Base <Base_Drones_Upgrade> Drone_Bay Drones base_drones_upgrade_sprite 20 0 1 )\n");
    Make_Game();

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "Logo");
    EXPECT_EQ(opened[0].tag, "<Logo>");
    EXPECT_FLOAT_EQ(opened[0].a, 0.0f);
    EXPECT_FLOAT_EQ(opened[0].b, 0.0f);
    // The logo is the first element in the list.
    EXPECT_EQ((*game->elements.begin())->tag, "<Logo>");
    EXPECT_EQ(game->stats.level_count, 25);
    EXPECT_EQ(game->upgrade_points, 0);
    ASSERT_EQ(game->upgrade_items.size(), 2u);
    EXPECT_EQ(game->upgrade_items[0]->tag, "<HP_Upgrade>");
    // Underscores in the file stand for spaces, since spaces part the fields: Hull_Plating becomes
    // "Hull Plating".
    EXPECT_EQ(game->upgrade_items[0]->name, "Hull Plating");
    // The three numbers that end an item are its cost, locked and hidden: 10 1 0 is a locked item,
    // 20 0 1 a hidden one that costs 20.
    EXPECT_TRUE(game->upgrade_items[0]->locked);
    EXPECT_TRUE(game->upgrade_items[1]->hidden);
    EXPECT_EQ(game->upgrade_items[1]->cost, 20);

    game->LoadUpgradeItems(&engine);  // appends, never empties
    // The same two items are read again and added to the first two, so a caller that wants a fresh
    // list has to empty it first.
    EXPECT_EQ(game->upgrade_items.size(), 4u);
}

TEST_F(Game_Test, WithoutScreensOrResourcesTheGameStillRunsAndEnds) {
    Make_Game();
    EXPECT_TRUE(game->elements.empty());
    // The screen table has no logo to open, so it is named in one log line and the list stays
    // empty.
    EXPECT_EQ(Count_Lines_Containing(engine.log_lines, "Logo"), 1);
    // An empty list does not end the game by itself; that takes a quit request. Once it is made,
    // the next update ends the game at once, as there is no element to wait for.
    EXPECT_FALSE(game->Update(&engine, 0.01f));
    game->Render(&engine, 0.01f);
    game->quit_requested = true;
    EXPECT_TRUE(game->Update(&engine, 0.01f));
}

}  // namespace
