// The window fit's decisions on a fake window system: what size it asks for and where it puts the
// window, when it fits again and when it keeps a size given from outside, how often it retries a
// fit a window manager did not carry out, and where the pointer goes. tests/x11 checks the same on
// a real X server.

#include "platform/window_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A desktop with one window that does what it is asked at once, unless told to refuse.
struct Fake_Window : Window_Calls {
    uint64_t ticks = 1000;
    bool desktop = true;
    SDL_Rect usable{0, 0, 1920, 1040};  // a panel along the bottom
    SDL_Rect display{0, 0, 1920, 1080};
    Frame_Extents frame{24, 2, 2, 2};
    SDL_Rect client{100, 100, 800, 600};
    bool full = false, refuse_mode = false, managed = true, refuse_moves = false;
    int refusals = 0;  // moves refused before the manager carries them out again
    // Where the manager puts the frame's corner, less where it was asked to.
    SDL_Point landing{0, 0};
    SDL_Point landing_step{0, 0};  // added to `landing` after each move carried out
    // The manager takes a request for the place it last carried out as nothing to do, wherever the
    // window stands now.
    bool ignore_same_request = false;
    SDL_Point last_request{-1, -1};
    float pointer_x = 0, pointer_y = 0;
    bool pointer_inside = true;

    std::vector<Window_Size> sizes_asked;
    std::vector<SDL_Point> moves;
    std::vector<SDL_Rect> places_set;
    std::vector<SDL_FPoint> pointer_puts;

    uint64_t Ticks() const override { return ticks; }
    bool Usable_Area(SDL_Rect* area) const override {
        *area = usable;
        return desktop;
    }
    bool Display_Area(SDL_Rect* area) const override {
        *area = display;
        return true;
    }
    Frame_Extents Frame() const override { return frame; }
    SDL_Rect Client_Place() const override { return client; }
    void Request_Size(const SDL_Rect& now, Window_Size size) override {
        if (now.w == size.width && now.h == size.height) return;
        sizes_asked.push_back(size);
        client.w = size.width;
        client.h = size.height;
    }
    void Move(int x, int y) override {
        moves.push_back({x, y});
        if (refuse_moves) return;
        if (refusals > 0) {
            --refusals;
            return;
        }
        // As SDL does, the frame's corner is asked for, by the frame it knows.
        const SDL_Point request{x - frame.left, y - frame.top};
        if (ignore_same_request && request.x == last_request.x && request.y == last_request.y) return;
        last_request = request;
        client.x = request.x + landing.x + frame.left;
        client.y = request.y + landing.y + frame.top;
        landing.x += landing_step.x;
        landing.y += landing_step.y;
    }
    bool Full_Screen() const override { return full; }
    bool Set_Full_Screen(bool on, std::string* error) override {
        if (refuse_mode) {
            *error = "no mode change here";
            return false;
        }
        full = on;
        return true;
    }
    bool Unmanaged_Place(SDL_Rect* place) const override {
        *place = client;
        return !managed;
    }
    void Set_Place(const SDL_Rect& place) override {
        places_set.push_back(place);
        client = place;
    }
    void Pointer(float* x, float* y, bool* inside) const override {
        *x = pointer_x;
        *y = pointer_y;
        *inside = pointer_inside;
    }
    void Put_Pointer(float x, float y) override { pointer_puts.push_back({x, y}); }
};

class Window_Fit_Decisions : public ::testing::Test {
protected:
    void Make(Window_Size wanted, bool windowed = true) {
        auto fake = std::make_unique<Fake_Window>();
        window = fake.get();
        configure(*window);
        fit = std::make_unique<Window_Fit>(
            std::move(fake), [this](const std::string& line) { log.push_back(line); }, wanted, windowed);
    }
    // Runs On_Frame every 10 ms for `ms` milliseconds.
    void Frames_For(uint64_t ms) {
        for (uint64_t spent = 0; spent < ms; spent += 10) {
            window->ticks += 10;
            fit->On_Frame();
        }
    }
    bool Inside() const { return Window_Fit::Lies_Inside(window->client, window->frame, window->usable); }

    std::function<void(Fake_Window&)> configure = [](Fake_Window&) {};
    Fake_Window* window = nullptr;
    std::unique_ptr<Window_Fit> fit;
    std::vector<std::string> log;
};

struct Fit_Case {
    const char* name;
    Window_Size wanted;
    SDL_Rect client;  // where the window stands before the fit
    bool centre;
    bool desktop;
    Window_Size size;  // the size the window ends at
    bool moved;
    SDL_Point at;  // the client's corner after a move
    bool logged;   // told the log it opens smaller
};

constexpr Fit_Case k_Fit_Cases[] = {
    // The usable area 1920x1040 less the frame (2 + 2 across, 24 + 2 down) leaves 1916x1014.
    {"fits where it stands", {800, 600}, {100, 100, 640, 480}, false, true, {800, 600}, false, {}, false},
    {"fits, centred when asked",
     {800, 600},
     {100, 100, 640, 480},
     true,
     true,
     {800, 600},
     true,
     {560, 231},
     false},
    {"fits, but would leave the area where it stands",
     {800, 600},
     {1500, 100, 640, 480},
     false,
     true,
     {800, 600},
     true,
     {560, 231},
     false},
    {"larger than the area: its shape made smaller, centred",
     {1920, 1080},
     {0, 0, 640, 480},
     false,
     true,
     {1803, 1014},
     true,
     {58, 24},
     true},
    {"taller than the area", {1000, 1200}, {0, 0, 640, 480}, false, true, {845, 1014}, true, {537, 24}, true},
    {"no desktop: the wanted size, left where it stands",
     {1920, 1080},
     {5, 5, 640, 480},
     true,
     false,
     {1920, 1080},
     false,
     {},
     false},
};

TEST_F(Window_Fit_Decisions, FitAsksForTheSizeThatFitsAndCentresWhereNeeded) {
    for (const Fit_Case& c : k_Fit_Cases) {
        SCOPED_TRACE(c.name);
        configure = [&c](Fake_Window& w) {
            w.client = c.client;
            w.desktop = c.desktop;
        };
        log.clear();
        Make(c.wanted);
        fit->Fit(c.centre);
        EXPECT_EQ(window->client.w, c.size.width);
        EXPECT_EQ(window->client.h, c.size.height);
        ASSERT_EQ(window->moves.size(), c.moved ? 1u : 0u);
        if (c.moved) {
            EXPECT_EQ(window->moves[0].x, c.at.x);
            EXPECT_EQ(window->moves[0].y, c.at.y);
            EXPECT_TRUE(Inside());
        }
        EXPECT_EQ(log.size(), c.logged ? 1u : 0u);
        // A second fit to the same size tells the log nothing new.
        fit->Fit(c.centre);
        EXPECT_EQ(log.size(), c.logged ? 1u : 0u);
    }
}

TEST_F(Window_Fit_Decisions, AFrameNotKnownAfterFullScreenIsTheOneTheWindowHadBefore) {
    Make({1920, 1080});
    fit->Fit(false);
    ASSERT_EQ(window->client.w, 1803);
    // Back from full screen SDL tells no frame: without the old one the window would be fitted as if
    // frameless, and its frame would cross the area's edge.
    window->frame = Frame_Extents{};
    window->client = {0, 0, 1920, 1080};
    window->sizes_asked.clear();
    fit->Fit(false);
    ASSERT_EQ(window->sizes_asked.size(), 1u);
    EXPECT_EQ(window->sizes_asked[0], (Window_Size{1803, 1014}));
}

TEST_F(Window_Fit_Decisions, ANewFrameOrUsableAreaFitsTheWindowAgain) {
    Make({1920, 1080});
    fit->Fit(true);
    Frames_For(3000);  // the watch after the fit ends; nothing changes
    const size_t asked = window->sizes_asked.size();
    ASSERT_EQ(asked, 1u);

    SCOPED_TRACE("a thicker frame");
    window->frame = {40, 4, 4, 4};
    Frames_For(10);
    ASSERT_EQ(window->sizes_asked.size(), 2u);
    EXPECT_EQ(window->sizes_asked.back(), (Window_Size{1771, 996}));
    EXPECT_TRUE(Inside());

    SCOPED_TRACE("a panel that comes up, seen within the time between two reads of the area");
    Frames_For(3000);
    window->usable = {0, 0, 1920, 900};
    Frames_For(100);
    ASSERT_EQ(window->sizes_asked.size(), 3u);
    EXPECT_EQ(window->sizes_asked.back(), (Window_Size{1522, 856}));
    EXPECT_TRUE(Inside());
}

TEST_F(Window_Fit_Decisions, ASizeGivenFromOutsideIsKeptWhileItLiesInTheArea) {
    Make({800, 600});
    fit->Fit(true);
    Frames_For(3000);
    // A maximise: the window manager gives the window the whole area, and a new frame with it.
    window->frame = {20, 0, 0, 0};
    window->client = {0, 20, 1920, 1020};
    Frames_For(3000);
    EXPECT_TRUE(window->sizes_asked.empty()) << "the window had the game's size from the start";
    EXPECT_EQ(window->moves.size(), 1u) << "the first fit's";
    EXPECT_EQ(window->client.w, 1920);
    // Pushed out of the area, it is fitted again, to the game's size.
    window->client = {0, 20, 1920, 1080};
    window->frame = {24, 2, 2, 2};
    Frames_For(10);
    ASSERT_EQ(window->sizes_asked.size(), 1u);
    EXPECT_EQ(window->sizes_asked.back(), (Window_Size{800, 600}));
}

TEST_F(Window_Fit_Decisions, AFitTheWindowManagerLeftUndoneIsTriedAgainAFewTimes) {
    configure = [](Fake_Window& w) { w.refuse_moves = true; };
    Make({800, 600});
    window->client = {1500, 900, 800, 600};
    fit->Fit(false);
    fit->Watch();
    ASSERT_EQ(window->moves.size(), 1u);
    // Before the retry time nothing more is asked.
    Frames_For(240);
    EXPECT_EQ(window->moves.size(), 1u);
    Frames_For(2000);
    // Three tries again, a line each: two moves, and as neither moved the window, the last makes it
    // fit from where the window manager keeps it. Then it is left there.
    EXPECT_EQ(window->moves.size(), 3u);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("fitted again"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("fitted again"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("made 184x138"), std::string::npos) << log[2];
    Frames_For(5000);
    EXPECT_EQ(window->moves.size(), 3u);
    EXPECT_EQ(window->sizes_asked.size(), 1u);
    EXPECT_EQ(log.size(), 3u);
}

// A manager that keeps the window where it put it, whatever it is asked: no move brings the window
// back, so the last try makes it the largest size of its shape whose frame ends inside the area from
// where it stands. A window that the manager does move is never made smaller so.
TEST_F(Window_Fit_Decisions, AWindowTheManagerKeepsOffTheAreaIsMadeToFitFromWhereItStands) {
    struct Kept_Case {
        const char* name;
        SDL_Rect usable;
        Frame_Extents frame;
        SDL_Rect client;  // where the manager put the window
        bool refuse_moves;
        SDL_Point landing, landing_step;
        Window_Size size;  // the size the window ends at
        size_t moves;
        bool inside;
    };
    const Kept_Case cases[] = {
        // Room from 38,59: 1882x1021, filled down.
        {"no work area and no frame told, the window past the screen's edge",
         {0, 0, 1920, 1080},
         {},
         {38, 59, 1920, 1080},
         true,
         {},
         {},
         {1815, 1021},
         3,
         true},
        // Fitted to 1803x1014 first; the frame at 38,56 leaves 1878x958 for the client.
        {"a work area and a frame",
         {0, 0, 1920, 1040},
         {24, 2, 2, 2},
         {40, 80, 1920, 1080},
         true,
         {},
         {},
         {1703, 958},
         3,
         true},
        {"the frame's corner above the area: no size fits from there, the moves are tried",
         {0, 0, 1920, 1040},
         {24, 2, 2, 2},
         {40, 10, 1920, 1080},
         true,
         {},
         {},
         {1803, 1014},
         4,
         false},
        {"moved, though never where asked",
         {0, 0, 1920, 1080},
         {},
         {38, 59, 1920, 1080},
         false,
         {0, 30},
         {0, 30},
         {1920, 1080},
         4,
         false},
    };
    for (const Kept_Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure = [&c](Fake_Window& w) {
            w.usable = c.usable;
            w.display = {0, 0, 1920, 1080};
            w.frame = c.frame;
            w.client = c.client;
            w.refuse_moves = c.refuse_moves;
            w.landing = c.landing;
            w.landing_step = c.landing_step;
        };
        log.clear();
        Make({1920, 1080});
        fit->Fit(true);
        fit->Watch();
        Frames_For(3000);
        const SDL_Rect ends = window->client;
        EXPECT_EQ(ends.w, c.size.width);
        EXPECT_EQ(ends.h, c.size.height);
        EXPECT_EQ(window->moves.size(), c.moves);
        EXPECT_EQ(Inside(), c.inside) << "at " << ends.x << "," << ends.y;
        const std::string made = "made " + std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
        const bool sized = c.moves == 3;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().find(made) != std::string::npos, sized) << log.back();
        if (c.refuse_moves) {
            EXPECT_EQ(ends.x, c.client.x);
            EXPECT_EQ(ends.y, c.client.y);
        }
        // Left as it is from then on.
        const size_t lines = log.size(), sizes = window->sizes_asked.size();
        Frames_For(3000);
        EXPECT_TRUE(SDL_RectEquals(&window->client, &ends));
        EXPECT_EQ(window->moves.size(), c.moves);
        EXPECT_EQ(window->sizes_asked.size(), sizes);
        EXPECT_EQ(log.size(), lines);
    }
}

// A manager that puts the window elsewhere than asked, by the same amount each time: the next try
// asks for a place off by as much the other way, and the window ends inside the area.
TEST_F(Window_Fit_Decisions, AMoveTheManagerLeftOffTheAreaIsCorrectedByTheNextTry) {
    struct Landing_Case {
        const char* name;
        SDL_Rect usable;
        Frame_Extents frame;
        SDL_Point landing;
        const char* seen;  // the frame's place the log tells
    };
    const Landing_Case cases[] = {
        // The window fills the area's height: its frame is asked for at the area's top.
        {"the client put where its frame was asked, the frame above the screen",
         {0, 0, 1920, 1040},
         {24, 2, 2, 2},
         {-2, -24},
         "at 54,-24"},
        // No work area and no frame told: the area is the display, and the window fills it.
        {"no frame told, the window put past the screen's edge",
         {0, 0, 1920, 1080},
         {},
         {38, 59},
         "at 38,59"},
    };
    for (const Landing_Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure = [&c](Fake_Window& w) {
            w.usable = c.usable;
            w.frame = c.frame;
            w.landing = c.landing;
        };
        log.clear();
        Make({1920, 1080});
        fit->Fit(true);
        fit->Watch();
        ASSERT_FALSE(Inside());
        log.clear();
        Frames_For(260);
        EXPECT_TRUE(Inside()) << "at " << window->client.x << "," << window->client.y;
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("fitted again"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.seen), std::string::npos) << log[0];
        Frames_For(3000);
        EXPECT_EQ(window->moves.size(), 2u) << "moved again though inside";
        EXPECT_EQ(log.size(), 1u);
    }
}

// Back from full screen SDL knows no frame yet: the window is put where its frame was asked for,
// and the frame comes after, above the area's top. The manager then takes the same request for
// nothing to do; another one it carries out.
TEST_F(Window_Fit_Decisions, AWindowLeftAboveTheAreaAfterFullScreenIsBroughtBackInside) {
    configure = [](Fake_Window& w) { w.ignore_same_request = true; };
    Make({1920, 1080});
    fit->Fit(true);
    Frames_For(3000);
    ASSERT_TRUE(Inside());
    fit->Set_Windowed(false);
    window->usable = {0, 0, 1920, 1000};  // a panel came up meanwhile
    window->frame = Frame_Extents{};
    fit->Set_Windowed(true);
    Frames_For(10);
    window->frame = {24, 2, 2, 2};  // the frame comes back round the client where it stands
    ASSERT_FALSE(Inside());
    const size_t moves = window->moves.size();
    // The refit's request taken for nothing, the first try lands off the other way; the next goes
    // as soon as that answer is seen, not a try's wait later.
    Frames_For(270);
    EXPECT_TRUE(Inside()) << "at " << window->client.x << "," << window->client.y;
    Frames_For(3000);
    EXPECT_TRUE(Inside()) << "at " << window->client.x << "," << window->client.y;
    EXPECT_EQ(window->client.h, 1000 - 26);
    EXPECT_LE(window->moves.size(), moves + 4) << "the refit and three tries at most";
}

// Only the manager's answer to a move tells where it puts one: a move made by someone else, too late
// to be that answer or after a fit that found the window in place, leaves the next try as it was.
TEST_F(Window_Fit_Decisions, AMoveByAnotherIsNotTakenForTheManagersAnswer) {
    struct Other_Move_Case {
        const char* name;
        uint64_t after_ms;  // after the first fit
        bool area_changes;  // meanwhile, the window still inside it
    };
    const Other_Move_Case cases[] = {
        {"later than a try waits", 300, false},
        {"after a fit that found the window in place", 100, true},
    };
    for (const Other_Move_Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure = [](Fake_Window& w) { w.client = {560, 231, 800, 600}; };  // centred already
        Make({800, 600});
        fit->Fit(true);
        fit->Watch();
        if (c.area_changes) {
            window->usable = {0, 0, 1920, 1000};
            Frames_For(20);
            ASSERT_TRUE(Inside());
        }
        Frames_For(c.after_ms);
        // Another program moves the window off the area, and the manager drops the fit that follows.
        window->client = {128, 600, 800, 600};
        window->frame = {20, 1, 1, 1};
        window->refusals = 1;
        Frames_For(300);
        EXPECT_TRUE(Inside()) << "at " << window->client.x << "," << window->client.y;
    }
}

TEST_F(Window_Fit_Decisions, NothingIsFittedInFullScreen) {
    Make({800, 600}, false);
    window->full = true;
    window->frame = {40, 4, 4, 4};
    window->usable = {0, 0, 1000, 700};
    Frames_For(500);
    EXPECT_TRUE(window->sizes_asked.empty());
    EXPECT_TRUE(window->moves.empty());
}

TEST_F(Window_Fit_Decisions, FullScreenWithoutAWindowManagerCoversTheDisplayAndComesBack) {
    configure = [](Fake_Window& w) { w.managed = false; };
    Make({800, 600});
    window->pointer_x = 10.6f;
    window->pointer_y = 20.2f;
    fit->Set_Windowed(false);
    ASSERT_EQ(window->places_set.size(), 1u);
    EXPECT_TRUE(SDL_RectEquals(&window->places_set[0], &window->display));
    ASSERT_EQ(log.size(), 1u);
    // The pointer goes back over the game pixel it was on.
    ASSERT_EQ(window->pointer_puts.size(), 1u);
    EXPECT_EQ(window->pointer_puts[0].x, 10.0f);
    EXPECT_EQ(window->pointer_puts[0].y, 20.0f);

    fit->Set_Windowed(true);
    ASSERT_FALSE(window->moves.empty());
    EXPECT_EQ(window->moves[0].x, 100) << "back where it stood";
    EXPECT_EQ(window->moves[0].y, 100);
    EXPECT_FALSE(window->full);
    // A second change asks nothing: the window is in that mode already.
    const size_t moves = window->moves.size();
    fit->Set_Windowed(true);
    EXPECT_EQ(window->moves.size(), moves);
}

TEST_F(Window_Fit_Decisions, AModeTheSystemRefusesIsLoggedAndChangesNothing) {
    configure = [](Fake_Window& w) { w.refuse_mode = true; };
    Make({800, 600});
    fit->Set_Windowed(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Can't change the window mode: no mode change here");
    EXPECT_TRUE(window->places_set.empty());
    EXPECT_TRUE(window->pointer_puts.empty());
}

TEST_F(Window_Fit_Decisions, ThePointerIsHeldOnItsPixelForAWhileAfterAChange) {
    Make({800, 600});
    window->pointer_x = 300.5f;
    window->pointer_y = 200.5f;
    fit->Set_Windowed(false);
    ASSERT_EQ(window->pointer_puts.size(), 1u);
    SDL_WindowEvent moved{};
    moved.event = SDL_WINDOWEVENT_MOVED;
    SDL_WindowEvent shown{};
    shown.event = SDL_WINDOWEVENT_SHOWN;
    window->ticks += 400;
    fit->On_Window_Event(moved);
    fit->On_Window_Event(shown);
    EXPECT_EQ(window->pointer_puts.size(), 2u) << "a move within the hold";
    window->ticks += 200;
    fit->On_Window_Event(moved);
    EXPECT_EQ(window->pointer_puts.size(), 2u) << "the hold is over";

    // A press ends the hold at once; a pointer outside the window stays where it is.
    fit->Set_Windowed(true);
    const size_t puts = window->pointer_puts.size();
    fit->On_Press();
    fit->On_Window_Event(moved);
    EXPECT_EQ(window->pointer_puts.size(), puts);
    window->pointer_inside = false;
    fit->Set_Windowed(false);
    EXPECT_EQ(window->pointer_puts.size(), puts);
}

}  // namespace
