// The input-script harness itself: the script reaches the engine in its frame, the watcher sees
// every frame and can answer with input, frames are saved, and the seed makes runs repeat.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/game.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"

namespace {

Settings Windowed_Settings() {
    Settings settings = Harness_Settings();
    settings.screen_width = 1024;
    settings.screen_height = 768;
    settings.windowed = true;
    return settings;
}

// Frames count from 0 and the watcher adds one entry in each, so seen[n] holds what the engine
// reported in frame n and the checks below can index by frame.
TEST(Harness_Game_Run, ScriptedAndAnsweredInputArriveInTheirFramesAndFramesAreSaved) {
    Harness_Game run;
    ASSERT_TRUE(run.Start(Windowed_Settings())) << run.Error();
    run.Pointer(3, 100, 200);
    run.Key_Down(5, KEY_P);
    run.Snapshot(4, "frame4.png");
    struct Seen {
        int frame;
        float x, y;
        bool p_down, button_down;
    };
    std::vector<Seen> seen;
    const int played = run.Run(100, [&](Harness_Game& h) {
        float x = 0, y = 0;
        h.engine()->Input_GetMousePos(&x, &y);
        seen.push_back(
            {h.Frame(), x, y, h.engine()->Input_KeyDown(KEY_P), h.engine()->Input_KeyDown(KEY_LBUTTON)});
        if (h.Frame() == 6) {
            // A click asked for in frame 6 arrives in frame 7, in the middle of the rectangle: x
            // is (300 + 340) / 2 = 320 and y is (300 + 320) / 2 = 310. The button is up again in
            // frame 8.
            Window probe;
            probe.mouse_rect = Rect{300, 300, 340, 320};
            h.Click_Element(probe);
        }
        // True ends the run early. Frame 9 is the tenth one, so Run returns 10 and not its limit
        // of 100.
        return h.Frame() == 9;
    });
    EXPECT_EQ(played, 10);
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_FLOAT_EQ(seen[3].x, 100);
    EXPECT_FLOAT_EQ(seen[3].y, 200);
    EXPECT_TRUE(seen[5].p_down);
    EXPECT_FALSE(seen[6].p_down);
    EXPECT_FLOAT_EQ(seen[7].x, 320);
    EXPECT_FLOAT_EQ(seen[7].y, 310);
    EXPECT_TRUE(seen[7].button_down);
    EXPECT_FALSE(seen[8].button_down);
    EXPECT_TRUE(std::filesystem::exists(run.Dir() + "/frame4.png"));
}

TEST(Harness_Game_Run, TheSameSeedGivesTheSameNumbersAcrossRestarts) {
    Harness_Game run;
    std::vector<int> first, second, other;
    // Two passes with seed 42 and one with 43; the address of the vector picks the seed.
    for (std::vector<int>* numbers : {&first, &second, &other}) {
        ASSERT_TRUE(run.Start(Windowed_Settings(), numbers == &other ? 43 : 42)) << run.Error();
        run.Run(3, [&](Harness_Game& h) {
            // One number a frame, and false lets the run go its full length, so each vector ends
            // with 3 numbers.
            numbers->push_back(h.engine()->Random_Int(1, 1000000));
            return false;
        });
        run.Stop();
    }
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

}  // namespace
