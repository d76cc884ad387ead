// The frame loop and input of the real engine: queued presses, held keys, the pointer in game
// pixels under scaling, the stable frame time, stopping and window states.

#include <array>
#include <string>
#include <vector>

#include "tests/platform/engine_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/scoped_environment.h"

namespace {

// The order is shared by index: Key_Frame's arrays and the case list of the first test follow it,
// and the scripted test reads index 0 as the left button and index 3 as P. A key put in the middle
// shifts those numbers, and the size 5 is repeated in the arrays below.
constexpr std::array<int, 5> k_Keys = {KEY_LBUTTON, KEY_RBUTTON, KEY_ESCAPE, KEY_P, KEY_F11};

// What one frame saw for the keys of k_Keys: down is the answer of Input_KeyDown, held that of
// Input_GetKeyState. A tap inside one frame gives down without held, a key kept pressed gives held
// without down in later frames.
struct Key_Frame {
    std::array<bool, 5> down{};
    std::array<bool, 5> held{};
};

// Fills the type, state and key code; the rest stays zero, the window ID included.
SDL_Event Key_Event(SDL_Keycode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    return event;
}

// The position and window ID stay zero, so a test that checks the pointer has to fill them in
// before pushing the event.
SDL_Event Button_Event(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// Each key pressed and released in frame 0, pressed in frame 2 and released in frame 4.
struct Key_Case {
    const char* name;
    int key;
    // Builds the press for true and the release for false.
    std::function<SDL_Event(bool)> event;
};

}  // namespace

class Frame_Loop_Test : public Engine_Fixture {
protected:
    // Records every frame's key states; events[k] are pushed so that frame k pumps them.
    std::vector<Key_Frame> Play(std::vector<std::vector<SDL_Event>> events, Harness_Options options,
                                int frames) {
        std::vector<Key_Frame> seen;
        // One list more than there are frames: the callback of the last frame still reads
        // events[frames]. With 5 frames that is events[5], which has to exist even when the caller
        // gave 5 lists. Missing lists become empty ones.
        events.resize(static_cast<size_t>(frames) + 1);
        // The callback first runs after frame 0 has pumped its events, so this first batch has to
        // be in the queue before the loop starts.
        for (SDL_Event& event : events[0]) SDL_PushEvent(&event);
        // Captures Play's locals by reference, so it is valid only until Play returns. A later run
        // needs a callback of its own, which the next Play assigns.
        frame = [&] {
            Key_Frame states;
            for (size_t i = 0; i < k_Keys.size(); ++i) {
                states.down[i] = engine->Input_KeyDown(k_Keys[i]);
                states.held[i] = engine->Input_GetKeyState(k_Keys[i]);
            }
            seen.push_back(states);
            // After the push_back, seen.size() is the number of the next frame: frame 0 finds 1
            // here and queues events[1] for frame 1 to pump.
            for (SDL_Event& event : events[seen.size()]) SDL_PushEvent(&event);
            return false;
        };
        Run(options, frames);
        return seen;
    }
};

TEST_F(Frame_Loop_Test, PressesInsideOneFrameCountAndHeldKeysStayHeld) {
    ASSERT_TRUE(Initiate());
    const std::vector<Key_Case> cases = {
        {"left button", KEY_LBUTTON, [](bool down) { return Button_Event(SDL_BUTTON_LEFT, down); }},
        {"right button", KEY_RBUTTON, [](bool down) { return Button_Event(SDL_BUTTON_RIGHT, down); }},
        {"escape", KEY_ESCAPE, [](bool down) { return Key_Event(SDLK_ESCAPE, down); }},
        {"p", KEY_P, [](bool down) { return Key_Event(SDLK_p, down); }},
        {"f11", KEY_F11, [](bool down) { return Key_Event(SDLK_F11, down); }},
    };
    for (size_t index = 0; index < cases.size(); ++index) {
        const Key_Case& c = cases[index];
        SCOPED_TRACE(c.name);
        std::vector<std::vector<SDL_Event>> events(5);
        // Press and release are both queued before frame 0, so the key is up again by the time the
        // callback asks. The press must still be reported.
        events[0] = {c.event(true), c.event(false)};
        events[2] = {c.event(true)};
        events[4] = {c.event(false)};
        const std::vector<Key_Frame> seen = Play(events, {}, 5);
        ASSERT_EQ(seen.size(), 5u);
        // By frame: 0 has the tap, down but not held; 1 has nothing; 2 has the new press, both
        // true; 3 has no event, so the key is held but not down again; 4 has the release, both
        // false. That also leaves the key up for the next case, which uses the same engine.
        const std::array<bool, 5> down = {true, false, true, false, false};
        const std::array<bool, 5> held = {false, false, true, true, false};
        for (size_t f = 0; f < seen.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(seen[f].down[index], down[f]);
            EXPECT_EQ(seen[f].held[index], held[f]);
            // An event for one key must not show up under another.
            for (size_t other = 0; other < k_Keys.size(); ++other) {
                if (other != index) {
                    EXPECT_FALSE(seen[f].down[other] || seen[f].held[other]);
                }
            }
        }
    }
}

TEST_F(Frame_Loop_Test, ScriptedInputWorksLikeRealEvents) {
    ASSERT_TRUE(Initiate());
    Harness_Options options;
    options.script = {
        {0, Harness_Input::Kind::Key_Down, KEY_P, 0, 0},       {0, Harness_Input::Kind::Key_Up, KEY_P, 0, 0},
        {1, Harness_Input::Kind::Key_Down, KEY_LBUTTON, 0, 0}, {1, Harness_Input::Kind::Pointer, 0, 123, 456},
        {3, Harness_Input::Kind::Key_Up, KEY_LBUTTON, 0, 0},
    };
    std::vector<std::pair<float, float>> pointer;
    std::vector<Key_Frame> seen;
    frame = [&] {
        Key_Frame states;
        for (size_t i = 0; i < k_Keys.size(); ++i) {
            states.down[i] = engine->Input_KeyDown(k_Keys[i]);
            states.held[i] = engine->Input_GetKeyState(k_Keys[i]);
        }
        seen.push_back(states);
        // Starts outside the picture, so a call that left the values alone would show as -1.
        float x = -1, y = -1;
        engine->Input_GetMousePos(&x, &y);
        pointer.emplace_back(x, y);
        return false;
    };
    Run(options, 4);
    ASSERT_EQ(seen.size(), 4u);
    // Index 3 is KEY_P, tapped within frame 0 by the script, with the same result as a tap from
    // the SDL queue.
    EXPECT_TRUE(seen[0].down[3]);
    EXPECT_FALSE(seen[0].held[3]);
    EXPECT_FALSE(seen[1].down[3]);
    EXPECT_TRUE(seen[1].down[0] && seen[1].held[0]);
    // No script entry falls in frame 2: the press of frame 1 is no longer new, but the button is
    // still held.
    EXPECT_TRUE(!seen[2].down[0] && seen[2].held[0]);
    EXPECT_FALSE(seen[3].held[0]);
    EXPECT_EQ(pointer[1], std::make_pair(123.0f, 456.0f));
    // The pointer was last moved in frame 1 and keeps its place without further input.
    EXPECT_EQ(pointer[3], std::make_pair(123.0f, 456.0f));
}

TEST_F(Frame_Loop_Test, PointerComesBackInGamePixelsUnderScaling) {
    // A position in the window and the game position it must give. For 1000x600 the scale is the
    // smaller of 1000/800 and 600/600, so 1, which leaves bars of (1000 - 800) / 2 = 100 pixels at
    // the sides: window x 500 becomes 400 and x 100 becomes 0. At 400x300 the scale is 0.5, so 100
    // becomes 200.
    struct Case {
        int window_width, window_height;
        int window_x, window_y;
        float game_x, game_y;
    };
    // 800x600 game: doubled; letterboxed left and right at scale 1; halved.
    const Case cases[] = {
        {1600, 1200, 800, 600, 400, 300}, {1600, 1200, 1598, 2, 799, 1},  {1000, 600, 500, 300, 400, 300},
        {1000, 600, 100, 0, 0, 0},        {400, 300, 100, 150, 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_width << "x" << c.window_height << " at " << c.window_x
                                        << "," << c.window_y);
        Harness_Options options;
        options.window_width = c.window_width;
        options.window_height = c.window_height;
        // Each case opens its own window, paired with the System_Shutdown at the end of the loop
        // body.
        ASSERT_TRUE(Initiate(options, 800, 600, false));
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(sdl->Harness_Renderer(), &width, &height);
        // The expected positions are worked out from the window size, so they hold only if the
        // renderer draws at that same size.
        ASSERT_EQ(width, c.window_width);
        ASSERT_EQ(height, c.window_height);

        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        // SDL converts mouse positions to a renderer's logical size only for events that name that
        // renderer's window.
        motion.motion.windowID = SDL_GetWindowID(sdl->Harness_Window());
        motion.motion.x = c.window_x;
        motion.motion.y = c.window_y;
        SDL_PushEvent(&motion);
        float x = -1, y = -1;
        frame = [&] {
            engine->Input_GetMousePos(&x, &y);
            return false;
        };
        Run(options, 1);
        EXPECT_FLOAT_EQ(x, c.game_x);
        EXPECT_FLOAT_EQ(y, c.game_y);

        // A click moves the pointer too.
        SDL_Event click = Button_Event(SDL_BUTTON_LEFT, true);
        click.button.windowID = motion.motion.windowID;
        click.button.x = c.window_x;
        click.button.y = c.window_y;
        SDL_PushEvent(&click);
        // Reset so that values left from the first run cannot pass for those of the second. The
        // frame callback is still installed and writes to the same x and y.
        x = y = -1;
        Run(options, 1);
        EXPECT_FLOAT_EQ(x, c.game_x);
        EXPECT_FLOAT_EQ(y, c.game_y);
        engine->System_Shutdown();
    }
}

TEST_F(Frame_Loop_Test, DeltaIsTheSameWithinAFrame) {
    ASSERT_TRUE(Initiate());
    std::vector<float> in_frame, in_frame_again, in_render;
    frame = [&] {
        in_frame.push_back(engine->Timer_GetDelta());
        in_frame_again.push_back(engine->Timer_GetDelta());
        return false;
    };
    render = [&] {
        in_render.push_back(engine->Timer_GetDelta());
        return false;
    };
    Run({}, 4);
    ASSERT_EQ(in_frame.size(), 4u);
    EXPECT_EQ(in_frame, in_frame_again);
    // Comparing whole vectors also checks that the render callback ran as often as the frame
    // callback.
    EXPECT_EQ(in_frame, in_render);
    for (const float delta : in_frame) {
        EXPECT_GE(delta, 0.0f);
        EXPECT_LE(delta, 0.1f);  // a stall counts as a tenth of a second at most
    }

    Harness_Options fixed;
    // With a fixed step the clock plays no part, so the deltas can be compared exactly.
    fixed.frame_time = 0.02f;
    // The callbacks stay installed and go on appending, so the four values of the first run have
    // to go.
    in_frame.clear();
    in_render.clear();
    Run(fixed, 3);
    EXPECT_EQ(in_frame, std::vector<float>(3, 0.02f));
    EXPECT_EQ(in_render, in_frame);
}

TEST_F(Frame_Loop_Test, FrameFunctionOrQuitEndsTheLoop) {
    ASSERT_TRUE(Initiate());
    int frames = 0, renders = 0;
    // True on the third call ends the loop, after two frames that returned false and were drawn.
    frame = [&] { return ++frames == 3; };
    render = [&] {
        ++renders;
        return false;
    };
    EXPECT_TRUE(engine->System_Start());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(renders, 2);  // the stopping frame is not drawn

    frames = renders = 0;
    // This one never asks to stop, so the quit event has to end the loop. It is queued before the
    // start and acts before the first frame, hence a count of 0.
    frame = [&] {
        ++frames;
        return false;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(engine->System_Start());
    EXPECT_EQ(frames, 0);
}

TEST_F(Frame_Loop_Test, WindowStatesApplyAtRunTime) {
    // Set before the window exists; the state has to be kept and applied when Initiate opens it.
    engine->System_SetStateBool(ENGINE_HIDEMOUSE, true);
    ASSERT_TRUE(Initiate());
    SDL_Window* window = sdl->Harness_Window();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Starvault");
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    engine->System_SetStateBool(ENGINE_WINDOWED, false);
    // SDL's desktop full screen flag is made of more than one bit, so the masked value is compared
    // with the whole flag and not just with zero.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int width = 0, height = 0;
    // Leaving full screen must bring back the size given to Initiate, not keep that of the
    // desktop.
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // The picture keeps the game's size in full screen.
    engine->System_SetStateBool(ENGINE_WINDOWED, false);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(sdl->Harness_Renderer(), &logical_width, &logical_height);
    EXPECT_EQ(logical_width, 800);
    EXPECT_EQ(logical_height, 600);
}

TEST_F(Frame_Loop_Test, InitiateReportsFailures) {
    // Calls the engine directly, since the fixture's Initiate would set a valid width over this
    // one.
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, 0);
    EXPECT_FALSE(engine->System_Initiate());
    EXPECT_STRNE(engine->System_GetErrorMessage(), "");

    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // A copy, because the pointer from SDL_getenv need not stay valid once the variable is
    // changed.
    const std::string saved = driver ? driver : "";
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // Valid again, so that the driver name is what makes this second attempt fail.
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, 800);
    EXPECT_FALSE(engine->System_Initiate());
    EXPECT_NE(std::string(engine->System_GetErrorMessage()).find("no-such-driver"), std::string::npos)
        << engine->System_GetErrorMessage();
    // Puts the variable back for later tests in the process; one that was unset is removed, not
    // left empty. The checks above are EXPECTs, which do not return early, so this is reached even
    // when they fail.
    if (driver)
        SDL_setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(engine->System_Start());  // not initiated
}

// Where no display opens SDL falls back to its offscreen driver: the start fails and says which
// display is missing, where only a driver named in SDL_VIDEODRIVER (a test, the bot) is taken.
TEST_F(Frame_Loop_Test, InitiateWithoutADisplayFailsUnlessAHeadlessDriverWasNamed) {
    struct Case {
        const char* name;
        const char* driver;   // SDL_VIDEODRIVER; null leaves it unset
        const char* display;  // DISPLAY; null leaves it unset
        const char* error;    // what the error says; null: the engine starts
    };
    // Named strings, because the cases below keep bare pointers into unused and unused_error.
    const std::string unused = Unused_Display();
    const std::string unused_error = "could not open DISPLAY=" + unused;
    const Case cases[] = {
        {"no driver named", nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"an empty name", "", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display that does not open", nullptr, unused.c_str(), unused_error.c_str()},
        {"drivers that need a display", "x11,wayland", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"offscreen named", "offscreen", nullptr, nullptr},
        {"offscreen named after one that fails", "x11,offscreen", nullptr, nullptr},
        {"offscreen named in capitals", "OFFSCREEN", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log's length before this attempt, where the search for its message starts.
        const size_t logged = Read_Test_File("starvault.log").size();
        {
            Scoped_Environment environment;
            // Without it no Wayland display opens either, where a desktop session runs the tests.
            environment.Set("XDG_RUNTIME_DIR", nullptr);
            environment.Set("WAYLAND_DISPLAY", nullptr);
            environment.Set("DISPLAY", c.display);
            environment.Set("SDL_VIDEODRIVER", c.driver);
            engine->System_SetStateBool(ENGINE_USESOUND, false);
            const bool started = engine->System_Initiate();
            EXPECT_EQ(started, c.error == nullptr) << engine->System_GetErrorMessage();
            // Runs after a failed start as well, and the error message read below has to survive
            // it.
            engine->System_Shutdown();
        }
        if (c.error == nullptr) continue;
        const std::string error = engine->System_GetErrorMessage();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Searching from the old length matters because several cases share one message: an entry
        // from an earlier case would otherwise satisfy this one.
        EXPECT_NE(Read_Test_File("starvault.log").find(error, logged), std::string::npos);
    }
}
