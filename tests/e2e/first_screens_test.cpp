// The first screens on the real engine and data set, played by the input script: the logo, the
// language choice, the main menu, the new-game question, a refusal, the credits and the exit.
// Each screen is saved under shots/ once it has faded in.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/game.h"
#include "core/music_player.h"
#include "core/tags.h"
#include "harness/harness_game.h"
#include "harness/harness_game_world.h"
#include "harness/harness_settings.h"
#include "interface/credits.h"
#include "interface/logo.h"
#include "interface/main_menu.h"
#include "platform/sdl_engine.h"
#include "tests/support/harness_media.h"

namespace {

// With english false the logo leads to the language choice; with true the menu follows the logo
// directly.
Settings First_Start(bool english) {
    Settings settings = Harness_Settings();
    settings.screen_width = 1024;
    settings.screen_height = 768;
    settings.windowed = true;
    settings.english_flag = english;
    return settings;
}

// The element showing `text`, once it has faded in and takes clicks.
Window* Ready(const Game& game, const std::string& text) {
    Window* element = Harness_Find_Text(game, text);
    return element != nullptr && !element->appearing && !element->closing ? element : nullptr;
}

// Compared letter for letter and in this order. The last test also appends to it, as the menu's
// texts stay listed under the question and the refusal.
const std::vector<std::string> k_Menu_Texts = {"new gAme", "continue", "survivAl",
                                               "options",  "credits",  "exit"};

// The callback runs once a frame and ends the run by returning true. 1200 frames are the limit,
// about 20 seconds at 60 a second, so a script that gets stuck fails on the step check.
TEST(First_Screens, TheLogoThenTheLanguageChoiceThenTheMenuWithItsSixItems) {
    Harness_Game run;
    ASSERT_TRUE(run.Start(First_Start(false))) << run.Error();
    // A step names the stage reached: Logo lasts until English can be clicked, Languages until the
    // menu is up.
    enum class Step { Logo, Languages, Menu, Done } step = Step::Logo;
    int logo_frames = 0;
    std::vector<std::string> language_texts, menu_texts;
    run.Run(1200, [&](Harness_Game& h) {
        const Game& game = *h.game();
        switch (step) {
            case Step::Logo:
                // Counts only frames at full alpha, leaving out the fades, and saves the first of
                // them.
                if (Window* logo = game.FindElement(k_Tag_Logo); logo != nullptr && logo->alpha >= 255.0f) {
                    if (logo_frames++ == 0) h.Save_Frame(Harness_Game::Shot_Path("logo.png"));
                }
                if (Window* english = Ready(game, "English")) {
                    // Texts and picture are taken before the click, while the choice is still
                    // whole.
                    language_texts = Harness_Texts(game);
                    h.Save_Frame(Harness_Game::Shot_Path("language_selection.png"));
                    h.Click_Element(*english);
                    step = Step::Languages;
                }
                return false;
            case Step::Languages:
                // The menu is looked up only once its exit item is ready; its own countdown must
                // have run out too.
                if (Ready(game, "exit") != nullptr &&
                    game.FindElement("<Main_Menu>")->appear_countdown <= 0) {
                    menu_texts = Harness_Texts(game);
                    h.Save_Frame(Harness_Game::Shot_Path("main_menu.png"));
                    step = Step::Done;
                    return true;
                }
                return false;
            default:
                return true;
        }
    });
    ASSERT_EQ(step, Step::Done);
    // Shown at full alpha for its two seconds.
    EXPECT_NEAR(logo_frames, 120, 2);
    EXPECT_EQ(language_texts, (std::vector<std::string>{"English", "German", "French", "Spanish"}));
    EXPECT_EQ(menu_texts, k_Menu_Texts);
    EXPECT_TRUE(run.settings().english_flag);
    // Read back from the run folder. The run began with the flag false, so the click on English
    // has to have changed it.
    Settings saved;
    ASSERT_TRUE(ReadSettings(run.Dir() + "/setup.px", &saved));
    EXPECT_TRUE(saved.english_flag) << "the choice is saved at once";
    EXPECT_NE(run.game()->music_player.Get(), nullptr);
}

// The menu after the logo opens on a picture decoded during the logo: its first frames neither
// decode it nor wait for the worker.
TEST(First_Screens, TheMenuAfterTheLogoOpensOnAPictureDecodedDuringTheLogo) {
    Harness_Game run;
    ASSERT_TRUE(run.Start(First_Start(true))) << run.Error();
    auto* sdl = static_cast<Sdl_Engine*>(run.engine());
    std::vector<std::string> decoded;
    // The engine writes into this local vector until the log is detached below.
    sdl->Harness_Log_Decodes(&decoded);
    // A count rather than a yes or no, so that a second decode shows as 2.
    const auto menu_pictures = [&decoded] {
        return std::count_if(decoded.begin(), decoded.end(), [](const std::string& name) {
            return name.find("bg_main_menu.png") != std::string::npos;
        });
    };
    long long at_menu = -1;
    uint64_t waits_at_menu = 0;
    int menu_frames = 0;
    run.Run(1200, [&](Harness_Game& h) {
        // The harness runs the logo's seconds faster than the clock; a player's take as long as
        // they say, so the worker is given a little of that time back while the logo is on.
        if (h.game()->FindElement(k_Tag_Logo) != nullptr && menu_pictures() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (h.game()->FindElement(k_Tag_Main_Menu) == nullptr) return false;
        // On the menu's first frame, notes the decodes and waits so far. Later figures are held
        // against these, so waits during the logo do not matter.
        if (menu_frames++ == 0) {
            at_menu = menu_pictures();
            waits_at_menu = sdl->Harness_Stall_Counts().waits;
        }
        // Watches 61 frames, about a second, for a late decode or wait.
        return menu_frames > 60;
    });
    // Detached before any check can return: the vector is destroyed before run, which was declared
    // earlier.
    sdl->Harness_Log_Decodes(nullptr);
    ASSERT_GT(menu_frames, 60) << "no main menu";
    EXPECT_EQ(at_menu, 1) << "the picture was not made during the logo";
    EXPECT_EQ(menu_pictures(), 1) << "the picture was decoded again";
    EXPECT_EQ(sdl->Harness_Stall_Counts().waits, waits_at_menu);
    EXPECT_NE(Harness_Find_Text(*run.game(), "exit"), nullptr);
}

TEST(First_Screens, TheMenuAsksBeforeANewGameRefusesSurvivalShowsTheCreditsAndExits) {
    Harness_Game run;
    Settings settings = First_Start(true);
    // A campaign under way, so that the new game item asks first. Answering No must leave it at 3.
    settings.current_level = 3;
    ASSERT_TRUE(run.Start(settings)) << run.Error();
    enum class Step { Menu, Question, Refusal, Credits, Back, Exit } step = Step::Menu;
    std::vector<std::string> question_texts, refusal_texts, credits_texts;
    // Shared by two steps, so it has to be back at 0 when the refusal step begins.
    int wait = 0;
    // The callback never ends the run itself: the frames go on until the game exits or 3000 have
    // passed.
    run.Run(3000, [&](Harness_Game& h) {
        const Game& game = *h.game();
        switch (step) {
            case Step::Menu:
                if (Window* item = Ready(game, "new gAme"); item != nullptr && Ready(game, "exit")) {
                    h.Click_Element(*item);
                    step = Step::Question;
                }
                break;
            case Step::Question:
                if (Window* no = Ready(game, "No")) {
                    // Taken on the eleventh frame the button is ready, not the first.
                    if (wait++ == 10) {
                        question_texts = Harness_Texts(game);
                        h.Save_Frame(Harness_Game::Shot_Path("new_game_confirmation.png"));
                        h.Click_Element(*no);
                        step = Step::Refusal;
                        wait = 0;
                    }
                }
                break;
            case Step::Refusal:
                // Waits for the question to be gone, then clicks once. While no modal window is
                // open both conditions raise wait: after the click it is 1, and if the message
                // shows from the next frame on, the second condition sees 2, 4, 6 and meets 40 on
                // the twentieth frame.
                if (!game.modal_window_open && wait++ == 0) {
                    h.Click_Element(*Ready(game, "survivAl"));
                } else if (game.HasElement(k_Tag_Refusal_Message) && wait++ == 40) {
                    refusal_texts = Harness_Texts(game);
                    h.Save_Frame(Harness_Game::Shot_Path("survival_refused.png"));
                    h.Click_Element(*Ready(game, "credits"));
                    step = Step::Credits;
                }
                break;
            case Step::Credits:
                if (Window* back = Ready(game, "BAck"); back != nullptr && game.FindElement(k_Tag_Credits)) {
                    // The back button may be ready before the names are, so one of the last texts
                    // must have finished appearing as well.
                    if (Window* last = Harness_Find_Text(game, "Pallit");
                        last != nullptr && !last->appearing) {
                        credits_texts = Harness_Texts(game);
                        h.Save_Frame(Harness_Game::Shot_Path("credits.png"));
                        h.Click_Element(*back);
                        step = Step::Back;
                    }
                }
                break;
            case Step::Back:
                // The credits must be gone before exit is clicked.
                if (Window* exit = Ready(game, "exit"); exit != nullptr && !game.HasElement(k_Tag_Credits)) {
                    h.Click_Element(*exit);
                    step = Step::Exit;
                }
                break;
            case Step::Exit:
                // Nothing more to click; the game is left to fade out and end by itself.
                break;
        }
        return false;
    });
    // Earlier steps fill the text lists, so a script that got stuck shows here too.
    EXPECT_EQ(step, Step::Exit);
    EXPECT_TRUE(run.Game_Ended()) << "exit ends the program once everything has faded out";
    std::vector<std::string> question = k_Menu_Texts;
    for (const char* text :
         {"StArt a new gAme will reset", "you level progress and stAts", "Are you sure?", "Yes", "No"}) {
        question.push_back(text);
    }
    EXPECT_EQ(question_texts, question);
    std::vector<std::string> refusal = k_Menu_Texts;
    refusal.push_back("to unlock survival mode you must complete all levels");
    EXPECT_EQ(refusal_texts, refusal);
    // Unlike the question and the refusal, the credits replace the menu: none of its items are in
    // this list.
    const std::vector<std::string> credits = {"Quillfen teAm", "ProgrAmming", "GrAphics",    "Music",
                                              "Sound effects", "Ondrick",     "GAme design", "Scripting",
                                              "GAme bAlAnce",  "Tarvelle",    "Resources",   "Font",
                                              "Vesmoor",       "Icons",       "Pallit",      "BAck"};
    EXPECT_EQ(credits_texts, credits);
    EXPECT_EQ(run.settings().current_level, 3) << "no kept the campaign";
}

// The run folder's files in `dir` once more, linked one by one but for the menu's background, which
// is cut to 40 % of its bytes, and without the pack, which would hold a sound copy of it.
bool Place_Cut_Background(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path resources = fs::path(dir) / "TResources";
    std::error_code code;
    // Fails when TResources is not a link, and the function then returns before it has removed
    // anything.
    const fs::path from = fs::read_symlink(resources, code);
    if (code) return false;
    // Removes the link alone, not the folder it points to. A real folder takes its place below, so
    // that one file in it can differ.
    fs::remove(resources, code);
    fs::remove(fs::path(dir) / "data.px", code);
    fs::create_directories(resources / "Textures", code);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, code))
        if (entry.path().filename() != "Textures")
            fs::create_symlink(entry.path(), resources / entry.path().filename(), code);
    for (const fs::directory_entry& entry : fs::directory_iterator(from / "Textures", code))
        if (entry.path().filename() != "bg_main_menu.png")
            fs::create_symlink(entry.path(), resources / "Textures" / entry.path().filename(), code);
    if (code) return false;
    const fs::path background = from / "Textures" / "bg_main_menu.png";
    std::ifstream in(background, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that
    // cannot be opened gives an empty string, caught by the size check.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return false;
    // Multiplied before dividing to keep the precision: 1000 bytes become 400.
    bytes.resize(bytes.size() * 2 / 5);
    // The links above leave this name out, so a new file is made here and the original picture
    // stays whole.
    return Harness_Media::Write_File((resources / "Textures" / "bg_main_menu.png").string(), bytes);
}

// A background that will not load leaves its place dark: the items' white labels over it still
// read, where a white box in its place would hide them. The menu and the logo both ask for it
// ahead, the menu draws it: its refusal is said once.
TEST(First_Screens, ACutBackgroundLeavesTheMenuReadableAndIsNamedOnce) {
    Harness_Game run;
    // Before Start, so that the engine finds the changed folder from its first load.
    ASSERT_TRUE(Place_Cut_Background(run.Dir()));
    ASSERT_TRUE(run.Start(First_Start(true))) << run.Error();
    const std::string shot = Harness_Game::Shot_Path("main_menu_cut_background.png");
    std::vector<Rect> labels;
    // -1 until the picture is asked for, then the number of frames since.
    int after = -1;
    run.Run(1200, [&](Harness_Game& h) {
        // Goes on for three more frames after the save, then ends the run.
        if (after >= 0) return ++after > 2;  // the shot is written as the frame ends
        const Game& game = *h.game();
        const Window* main_menu = game.FindElement("<Main_Menu>");
        if (main_menu == nullptr || main_menu->appear_countdown > 0) return false;
        // Collected afresh each frame and kept only when every item is ready, so labels is either
        // empty or complete.
        std::vector<Rect> found;
        for (const std::string& text : k_Menu_Texts) {
            const Window* item = Ready(game, text);
            if (item == nullptr) return false;
            found.push_back(item->mouse_rect);
        }
        labels = found;
        h.Save_Frame(shot);
        after = 0;
        return false;
    });
    ASSERT_EQ(labels.size(), k_Menu_Texts.size()) << "no main menu";
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(k_Menu_Texts[i]);
        const Rect& box = labels[i];
        const auto x1 = static_cast<int>(box.x1), y1 = static_cast<int>(box.y1);
        const auto x2 = static_cast<int>(box.x2), y2 = static_cast<int>(box.y2);
        // The bounds below scale with the label's box: for 200 by 40 pixels the area is 8000, so
        // more than 160 and fewer than 4000 pixels must be lit.
        const int area = (x2 - x1) * (y2 - y1);
        ASSERT_GT(area, 0);
        const int lit = Harness_Media::Lit_Pixels(shot, x1, y1, x2, y2, 96);
        EXPECT_GT(lit, area / 50) << "the label is drawn";
        EXPECT_LT(lit, area / 2) << "and shows against the dark, not on a white box";
    }
    // 0 would mean that the failed load went unsaid, 2 or more that it was repeated.
    int named = 0;
    for (const std::string& line : Harness_Log_Lines()) {
        if (line.find("bg_main_menu.png") != std::string::npos) ++named;
    }
    EXPECT_EQ(named, 1);
}

}  // namespace
