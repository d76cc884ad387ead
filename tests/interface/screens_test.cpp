// The first screens: the logo, the language choice, the main menu with its new-game confirmation,
// and the credits, each driven through whole Game frames on the fake engine.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/music_player.h"
#include "core/tags.h"
#include "engine_toolkit/resource_manager.h"
#include "interface/credits.h"
#include "interface/cursor.h"
#include "interface/logo.h"
#include "interface/main_menu.h"
#include "interface/options.h"
#include "interface/progress_file.h"
#include "interface/register_kinds.h"
#include "interface/static_background.h"
#include "tests/interface/screen_fixture.h"

namespace {

// Works on the globals the screens share, such as english_flag, sound_on, current_level and
// total_score, so a test sets them before Make_Game or Open_Menu when the screen has to start from
// them.
class Screens : public Screen_Fixture {
protected:
    void SetUp() override {
        Screen_Fixture::SetUp();
        RegisterInterfaceKinds();
    }
    // A menu as the other screens open it, waited for until its items can be clicked.
    Main_Menu* Open_Menu() {
        // The logo that a new Game opens is cleared away first, so the menu added here is the one
        // under test. The last item has an appear delay of 2.7 s in the layout test below, so 3.0
        // s covers its fade-in as well. The menu resets upgrade points and catalogue when it
        // starts, so a test that needs other values must set them after this call.
        Make_Game();
        game->elements.Clear();
        Open_Music_Player(game.get(), &engine);
        auto* menu = Add(std::make_unique<Main_Menu>(k_Tag_Main_Menu, 0.0f, 0.0f, game.get(), &engine));
        Run(3.0f);
        return menu;
    }
    Menu_Item* Menu(Main_Menu* menu, Main_Menu::Item item) { return menu->items[item].Get(); }
    // A button's owner acts when the press is over, not at the click. The widget tests find a
    // press still running after 0.08 s and over after 0.11 s, so 0.15 s is enough for the owner to
    // have reacted.
    void Press(Window* button) {
        Click_On(button);
        Run(0.15f);
    }
};

TEST_F(Screens, TheLogoLeadsToTheMenuOrTheLanguageChoiceAndPlaysItsSoundEvenWithSoundOff) {
    for (const bool english : {true, false}) {
        english_flag = english;
        sound_on = false;
        Make_Game();
        Window* logo = Find<Logo>(k_Tag_Logo);
        // The logo is destroyed during the runs below, so its end is asked of this reference and
        // not of the raw pointer.
        const Object_Ref<Window> logo_alive = logo;
        ASSERT_NE(logo, nullptr) << "the Game opens the logo at start";
        // The sound is pinned between two moments: silent at 2.54 s, played once by 2.56 s.
        Run(2.54f);
        EXPECT_EQ(Count_Played("logo_sound.wav"), 0);
        Run(0.02f);
        EXPECT_EQ(Count_Played("logo_sound.wav"), 1);
        EXPECT_EQ(engine.played.back().volume, sound_volume);
        // The logo's end is bracketed the same way: still there at 2.56 + 4.5 = 7.06 s, gone by
        // 7.16 s.
        Run(2.0f + 2.5f);
        EXPECT_TRUE(Has(logo_alive));
        Run(0.1f);
        EXPECT_FALSE(Has(logo_alive));
        EXPECT_NE(game->cursor.Get(), nullptr);
        if (english) {
            Main_Menu* menu = Find<Main_Menu>(k_Tag_Main_Menu);
            ASSERT_NE(menu, nullptr);
            // The menu follows the logo without a delay, whereas the language choice opens it with
            // 1.0 s and the credits with 1.5 s.
            EXPECT_FLOAT_EQ(menu->appear_delay, 0.0f);
            EXPECT_NE(game->music_player.Get(), nullptr);
            EXPECT_EQ(Find<Language_Selection>(), nullptr);
        } else {
            EXPECT_NE(Find<Language_Selection>(k_Tag_Language_Selection), nullptr);
            EXPECT_EQ(Find<Main_Menu>(), nullptr);
            EXPECT_EQ(game->music_player.Get(), nullptr);
        }
        // The second pass needs a new Game with its own logo, and an empty list of played sounds
        // so that its counts start at zero again.
        game.reset();
        engine.played.clear();
    }
}

TEST_F(Screens, ALanguageChoiceActsAtOnceSavesTheFlagAndOpensTheMenu) {
    struct Case {
        const char* language;
        bool english;
    } cases[] = {{"English", true}, {"German", false}, {"French", false}, {"Spanish", false}};
    for (const Case& c : cases) {
        // Starting from false means "English" has to set the flag, while the other three have to
        // leave it false. Without this line the first case would leak its true into the next ones.
        english_flag = false;
        Make_Game();
        game->elements.Clear();
        Add(std::make_unique<Language_Selection>(k_Tag_Language_Selection, 0.0f, 0.0f, game.get(), &engine));
        Run(0.3f);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"English", "German", "French", "Spanish"}));
        Click_On(With_Text(c.language));
        Step();  // the screen sees the flag its button set, without waiting for the press
        Main_Menu* menu = Find<Main_Menu>(k_Tag_Main_Menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_FLOAT_EQ(menu->appear_delay, 1.0f);
        EXPECT_EQ(english_flag, c.english);
        EXPECT_NE(game->music_player.Get(), nullptr);
        // The old screen is still in the list at this point, fading out while the menu already
        // waits for its delay.
        EXPECT_TRUE(Find<Language_Selection>()->closing);
        // Reading into a separate Settings proves that the choice reached the file, which a look
        // at the globals could not show.
        Settings read;
        ASSERT_TRUE(ReadSettings("setup.px", &read)) << "every line is where the reader looks";
        EXPECT_EQ(read.english_flag, c.english) << c.language;
        EXPECT_EQ(read.screen_width, 1024);
        EXPECT_EQ(read.screen_height, 768);
        EXPECT_EQ(read.sound_volume, sound_volume);
        game.reset();
    }
}

TEST_F(Screens, TwoLanguageButtonsClickedInOneFrameMakeOneChoice) {
    english_flag = false;
    Make_Game();
    game->elements.Clear();
    auto* selection =
        Add(std::make_unique<Language_Selection>(k_Tag_Language_Selection, 0.0f, 0.0f, game.get(), &engine));
    Run(0.3f);
    // The pointer can rest on one button at a time, so the flags are set by hand to get two
    // choices into one frame. The screen must stop after the first it accepts, or a second menu
    // and music player would open.
    selection->buttons[1].Get()->clicked = true;
    selection->buttons[3].Get()->clicked = true;
    Step();
    EXPECT_EQ(Count<Main_Menu>(), 1);
    EXPECT_EQ(Count<Music_Player>(), 1);
}

TEST_F(Screens, TheMenuResetsTheCatalogueAndOffersItsItemsWhereTheLayoutSays) {
    Make_Game();
    game->elements.Clear();
    // The unlocked item and the 50 points are marks that the menu's reset has to wipe out.
    Item("<HP_Upgrade>")->locked = false;
    game->upgrade_points = 50;
    auto* menu = Add(std::make_unique<Main_Menu>(k_Tag_Main_Menu, 0.5f, 0.0f, game.get(), &engine));
    // The reset waits for the menu's own delay of 0.5 s: the points are untouched at 0.49 s and
    // zero at 0.51 s.
    Run(0.49f);
    EXPECT_EQ(game->upgrade_points, 50);
    Run(0.02f);
    EXPECT_EQ(game->upgrade_points, 0);
    ASSERT_EQ(game->upgrade_items.size(), 3u) << "loaded again, not appended";
    EXPECT_TRUE(Item("<HP_Upgrade>")->locked);
    auto* background = Find<Static_Background>(k_Tag_Main_Menu);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->index, 0);
    EXPECT_FLOAT_EQ(background->close_delay, 1.0f);

    // Each row lies 50 px below the one before, appears 0.1 s later and closes 0.1 s later. For
    // "options", at index 3, that gives 458 + 150 = 608, 2.2 + 0.3 = 2.5 and 0.3. The rows must
    // stay in the order of Main_Menu::Item, because the loop uses one index for both.
    const struct {
        const char* caption;
        float y, appear, close;
    } rows[] = {{"new gAme", 458, 2.2f, 0.0f}, {"continue", 508, 2.3f, 0.1f}, {"survivAl", 558, 2.4f, 0.2f},
                {"options", 608, 2.5f, 0.3f},  {"credits", 658, 2.6f, 0.4f},  {"exit", 708, 2.7f, 0.5f}};
    for (int i = 0; i < Main_Menu::k_Item_Count; ++i) {
        Menu_Item* item = menu->items[i].Get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption, rows[i].caption);
        EXPECT_FLOAT_EQ(item->x, 984.0f);
        EXPECT_FLOAT_EQ(item->y, rows[i].y);
        EXPECT_FLOAT_EQ(item->appear_delay, rows[i].appear);
        EXPECT_FLOAT_EQ(item->close_delay, rows[i].close);
        EXPECT_EQ(item->tag, k_Tag_Main_Menu);
    }

    // Texts off: the picture only, nothing to choose.
    game.reset();
    // With the flag off the menu still draws its background but makes no items, so even after 3.0
    // s there is no text to find.
    english_flag = false;
    Make_Game();
    game->elements.Clear();
    Add(std::make_unique<Main_Menu>(k_Tag_Main_Menu, 0.0f, 0.0f, game.get(), &engine));
    Run(3.0f);
    EXPECT_TRUE(Texts().empty());
    EXPECT_NE(Find<Static_Background>(k_Tag_Main_Menu), nullptr);
}

TEST_F(Screens, ANewGameOverASavedCampaignAsksFirstAndNoLeavesEverythingAsItWas) {
    // Progress beyond a fresh start is what makes "new game" ask first, so it is set before the
    // menu opens.
    current_level = 4;
    total_score = 900;
    Main_Menu* menu = Open_Menu();
    // Set after Open_Menu, because the menu's reset would have turned it back to zero.
    game->upgrade_points = 20;
    Press(Menu(menu, Main_Menu::k_New_Game));
    auto* confirmation = Find<New_Game_Confirmation>(k_Tag_New_Game_Confirmation);
    const Object_Ref<Window> confirmation_alive = confirmation;
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(game->modal_window_open);
    // Gives the dim time to reach its full 210 and the window's texts and buttons time to appear.
    Run(0.6f);
    EXPECT_FLOAT_EQ(confirmation->highlight, 210.0f);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"new gAme", "continue", "survivAl", "options", "credits", "exit",
                                        "StArt a new gAme will reset", "you level progress and stAts",
                                        "Are you sure?", "Yes", "No"}));
    // The menu under the window ignores the mouse.
    Press(Menu(menu, Main_Menu::k_Credits));
    EXPECT_EQ(Find<Credits>(), nullptr);

    // "No" starts the window's closing, but after the 0.15 s of Press it is still in the list, so
    // its pointer can be read below. The modal flag stays up for that time too and drops only when
    // the window is gone, which keeps the menu from taking clicks under a fading window.
    Press(confirmation->no.Get());
    EXPECT_EQ(current_level, 4);
    EXPECT_EQ(total_score, 900);
    EXPECT_EQ(game->upgrade_points, 20);
    EXPECT_FLOAT_EQ(confirmation->highlight, 0.0f) << "the dim goes at once";
    EXPECT_TRUE(game->modal_window_open);
    Run(0.3f);
    EXPECT_FALSE(Has(confirmation_alive));
    EXPECT_FALSE(game->modal_window_open);
    EXPECT_FALSE(menu->closing);
}

TEST_F(Screens, YesResetsTheCampaignAndWritesTheProgressAndSettingsFilesAfresh) {
    current_level = 4;
    total_score = 900;
    total_game_time = 300;
    total_enemies_killed = 70;
    campaign_completed = true;
    // The temporary stream is closed at the end of this statement, so the old contents are on disk
    // before the game starts. They differ from a fresh line, so a reset that forgot to write the
    // file would show.
    std::ofstream(k_Progress_File) << "<Unlocks> 40 1 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n";
    Main_Menu* menu = Open_Menu();
    // These values come after Open_Menu for the same reason as the points above: they have to be
    // wiped by "Yes", not by the menu's own start.
    Item("<HP_Upgrade>")->locked = false;
    game->upgrade_points = 20;
    game->level_score = 5;
    game->shots = 9;
    Press(Menu(menu, Main_Menu::k_New_Game));
    // "Yes" ignores clicks until it has faded in.
    Run(0.6f);
    Press(Find<New_Game_Confirmation>()->yes.Get());
    EXPECT_EQ(current_level, 1);
    EXPECT_EQ(total_score, 0);
    EXPECT_FLOAT_EQ(total_game_time, 0.0f);
    EXPECT_EQ(total_enemies_killed, 0);
    EXPECT_EQ(game->upgrade_points, 0);
    EXPECT_EQ(game->level_score, 0);
    EXPECT_FLOAT_EQ(game->shots, 0.0f);
    EXPECT_TRUE(Item("<HP_Upgrade>")->locked);
    // Survival mode depends on this flag, so clearing it here would lock survival again for a
    // player who has finished the campaign.
    EXPECT_TRUE(campaign_completed) << "the campaign flags stay";
    std::ifstream in(k_Progress_File);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "<Unlocks> 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // Written in the same step, so a quit before the next level end finds both files agreeing.
    Settings saved;
    ASSERT_TRUE(ReadSettings(k_Settings_File, &saved));
    EXPECT_EQ(saved.current_level, 1);
    EXPECT_EQ(saved.total_score, 0);
    EXPECT_FLOAT_EQ(saved.total_game_time, 0.0f);
    EXPECT_EQ(saved.total_enemies_killed, 0);
    EXPECT_TRUE(saved.campaign_completed);
}

TEST_F(Screens, ContinueReadsTheProgressFileAndSurvivalIsRefusedUntilTheCampaignIsDone) {
    // The file says 5 points and the save queued below says 40, so the 40 expected after
    // "continue" can only have come from the queued text.
    std::ofstream(k_Progress_File) << "<Unlocks> 5 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    Main_Menu* menu = Open_Menu();
    // The last level's save may still be behind the frame: "continue" reads it, not the older file.
    game->QueueSave(k_Progress_File, "<Unlocks> 40 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n", "", "");
    Press(Menu(menu, Main_Menu::k_Continue));
    EXPECT_EQ(game->upgrade_points, 40);
    EXPECT_TRUE(Item("<HP_Upgrade>")->hidden);
    EXPECT_FALSE(Item("<HP_Upgrade_2>")->locked);
    EXPECT_FALSE(Item("<Laser_Turret_Upgrade>")->locked);

    // "continue" has handed over to the briefing; survival is asked of a fresh menu.
    menu = Open_Menu();
    // A sound still playing would hold the interface channel and swallow the refusal sound, so the
    // channels are freed and the list emptied before counting.
    Finish_Sounds();
    engine.played.clear();
    Press(Menu(menu, Main_Menu::k_Survival));
    // The second press comes while the first message is still up, as it stays for 4 s. It must not
    // stack another one on top.
    Press(Menu(menu, Main_Menu::k_Survival));
    EXPECT_EQ(Count<Popup_Message>(), 1);
    auto* popup = Find<Popup_Message>(k_Tag_Refusal_Message);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text, "to unlock survival mode you must complete all levels");
    // The middle of the 1024 x 768 screen.
    EXPECT_FLOAT_EQ(popup->x, 512.0f);
    EXPECT_FLOAT_EQ(popup->y, 384.0f);
    EXPECT_EQ(popup->font, popup->resource_manager->GetFont("font_normal"));
    EXPECT_FLOAT_EQ(popup->display_time, 4.0f);
    EXPECT_EQ(popup->red, 155);
    EXPECT_EQ(Count_Played("message.wav"), 1) << "the first sound still plays on the interface channel";
    EXPECT_EQ(Count_Played("menu_click.wav"), 0);
}

TEST_F(Screens, SurvivalAfterTheCampaignUnlocksEverythingWithTheSurvivalPoints) {
    campaign_completed = true;
    Main_Menu* menu = Open_Menu();
    Press(Menu(menu, Main_Menu::k_Survival));
    // Opening the menu had set the points to zero, so the 33 are granted by the survival choice
    // itself.
    EXPECT_EQ(game->upgrade_points, 33);
    EXPECT_FALSE(Item("<Laser_Turret_Upgrade>")->locked);
    EXPECT_TRUE(Item("<HP_Upgrade>")->hidden);
    EXPECT_EQ(Find<Popup_Message>(), nullptr);
}

TEST_F(Screens, OptionsTakeOverFromTheMenuWithTheirOwnMusic) {
    Main_Menu* menu = Open_Menu();
    const Object_Ref<Window> menu_alive = menu;
    Press(Menu(menu, Main_Menu::k_Options));
    Options* options = Find<Options>("<Options>");
    ASSERT_NE(options, nullptr);
    EXPECT_FLOAT_EQ(options->appear_delay, 1.5f);
    EXPECT_FALSE(Has(menu_alive)) << "handed over";
    Music_Player* music = game->music_player.Get();
    // While a track change is running the requested name sits in pending, and afterwards in track.
    // Looking at the right one keeps the check independent of how long the change takes.
    EXPECT_EQ(music->switching ? music->pending : music->track, "options_ambience");
}

TEST_F(Screens, ExitClosesEverythingAndTheGameEndsOnceTheListIsEmpty) {
    Main_Menu* menu = Open_Menu();
    Press(Menu(menu, Main_Menu::k_Exit));
    EXPECT_TRUE(game->quit_requested);
    EXPECT_EQ(Count_Played("menu_click.wav"), 1);
    bool ended = false;
    // Update is called directly because its return value tells that the game has ended. At 0.01 s
    // a frame the loop allows 3 s, so a game that never ends fails the test and does not hang it.
    for (int frame = 0; frame < 300 && !ended; ++frame) {
        ended = game->Update(&engine, 0.01f);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(game->elements.empty());
}

TEST_F(Screens, CreditsShowTheirLinesAndGoBackOnlyOnceBackHasFadedIn) {
    Main_Menu* menu = Open_Menu();
    Press(Menu(menu, Main_Menu::k_Credits));
    auto* credits = Find<Credits>(k_Tag_Credits);
    const Object_Ref<Window> credits_alive = credits;
    ASSERT_NE(credits, nullptr);
    Music_Player* music = game->music_player.Get();
    EXPECT_EQ(music->switching ? music->pending : music->track, "options_ambience");
    // The headings have an appear delay of 1.1 s, so the credits need this time before their texts
    // can be compared.
    Run(1.5f);
    const std::vector<std::string> lines = {
        "Quillfen teAm", "ProgrAmming", "GrAphics",  "Music",        "Sound effects",
        "Ondrick",       "GAme design", "Scripting", "GAme bAlAnce", "Tarvelle",
        "Resources",     "Font",        "Vesmoor",   "Icons",        "Pallit",
    };
    std::vector<std::string> expected = lines;
    expected.push_back("BAck");
    std::vector<std::string> shown = Texts();
    // Texts of the closing menu may still come first in the list, so only the last 16 are
    // compared: the 15 credit lines and "BAck".
    EXPECT_EQ(std::vector<std::string>(shown.end() - 16, shown.end()), expected);
    // The cast is right only because this caption is drawn by a Text_Label, as red, font and the
    // other fields are read through it.
    auto* heading = static_cast<Text_Label*>(With_Text("ProgrAmming"));
    EXPECT_EQ(heading->red, 155);
    // The lines are placed from the middle of the screen, which puts this heading at 84.
    EXPECT_FLOAT_EQ(heading->y, 384.0f - 300.0f);
    EXPECT_FLOAT_EQ(heading->appear_delay, 1.1f);
    EXPECT_EQ(heading->font, game->fonts.font_small);

    Window* back = With_Text("BAck");
    // About 3.65 s have passed since the press on "credits", and a click on "BAck" is still
    // refused. Half a second later the same button works.
    Run(2.0f);  // still fading in
    Click_On(back);
    Run(0.5f);
    EXPECT_FALSE(credits->closing);
    Press(back);
    EXPECT_FALSE(Has(credits_alive));
    // The button outlives the screen that made it: the credits are gone while "BAck" is still
    // fading, so its pointer remains valid here.
    EXPECT_TRUE(back->closing);
    Main_Menu* next = Find<Main_Menu>(k_Tag_Main_Menu);
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->appear_delay, 1.5f);
}

}  // namespace
