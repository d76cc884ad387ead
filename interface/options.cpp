/*
 * Runs the options screen as two windows: the outer one brings in the background, the panel and
 * the back button, and the panel turns presses on its menu items into choices. A press changes the
 * panel's own fields, which are what Render draws, and for everything but difficulty also writes
 * the game's settings at once. Difficulty waits in the panel until the outer window calls
 * ApplyChoices, so the save must come before the panel is closed. The menu items are added only
 * when the panel's fade-in ends.
 */
#include "interface/options.h"

#include <utility>

#include "core/game.h"
#include "core/music_player.h"
#include "core/settings.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/hud_common.h"
#include "interface/ingame_menu.h"
#include "interface/popup_message.h"
#include "interface/static_background.h"
#include "interface/text_button.h"
#include "interface/text_label.h"

// A width that occurs in one row is matched by width alone, so a saved 1440 x 1000 still finds the
// 1440 x 900 row. The widths 1600 and 1280 have several rows and need the height as well; with the
// flag set, the first of them would take every size of that width.
const std::array<Resolution_Row, k_Resolution_Rows> k_Resolution_Table = {{
    {1920, 1080, "1920 x 1080", true},
    {1680, 1050, "1680 x 1050", true},
    {1600, 1200, "1600 x 1200", false},
    {1600, 1024, "1600 x 1024", false},
    {1600, 900, "1600 x 900", false},
    {1440, 900, "1440 x 900", true},
    {1400, 1050, "1400 x 1050", true},
    {1366, 768, "1366 x 768", true},
    {1360, 768, "1360 x 768", true},
    {1280, 1024, "1280 x 1024", false},
    {1280, 960, "1280 x 960", false},
    {1280, 800, "1280 x 800", false},
    {1280, 768, "1280 x 768", false},
    {1280, 720, "1280 x 720", false},
    {1152, 864, "1152 x 864", true},
    {1024, 768, "1024 x 768", true},
}};

namespace {
constexpr const char* k_Panel_Script = "TResources/Resource_Scripts/options_window.txt";
constexpr float k_Panel_Fade_In = 500.0f;
constexpr float k_Panel_Fade_Out = 1000.0f;

// The settings screens' tick: plays whether sound is on or off.
void Tick(Engine* engine, Game* game) {
    game->audio.PlayAlwaysOnIdle(engine, game->sounds.menu_click, game->channels[k_Channel_Interface]);
}
}  // namespace

// Scans from the top and takes the first match: 1920 x 1200 gives row 0 on its width, 1280 x 720
// fails on height in rows 9 to 12 and gives 13, and 1280 x 1000 gives -1. Callers must test for -1
// before indexing the table.
int Find_Resolution_Row(int width, int height) {
    for (int row = 0; row < k_Resolution_Rows; ++row) {
        const Resolution_Row& entry = k_Resolution_Table[row];
        if (entry.width == width && (entry.by_width_alone || entry.height == height)) {
            return row;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Options_Window

Options_Window::Options_Window(float panel_x, float panel_y, float appear, float close, std::string panel_tag,
                               Game* game)
    : Window(std::move(panel_tag), appear, close, k_Element_Layer_Interface),
      x(panel_x),
      y(panel_y),
      easy(game->settings.easy),
      hard(game->settings.hard),
      windowed(game->settings.windowed),
      sound_on(game->settings.sound_on),
      music_on(game->settings.music_on),
      sound_volume(game->settings.sound_volume),
      music_volume(game->settings.music_volume) {
    // A difficulty chosen earlier in this run is the one to show.
    if (game->settings.difficulty_chosen) {
        // easy is derived from hard here, so exactly one of the two is set and the values copied
        // from the settings above no longer count.
        hard = game->settings.chosen_hard;
        easy = !hard;
    }
    resolution_row = Find_Resolution_Row(game->settings.screen_width, game->settings.screen_height);
    if (resolution_row >= 0) {
        // The table's height replaces the saved one: 1440 x 1000 becomes 1440 x 900 here, and
        // ApplyChoices writes that back even if the resolution item is never pressed.
        chosen_width = static_cast<float>(k_Resolution_Table[resolution_row].width);
        chosen_height = static_cast<float>(k_Resolution_Table[resolution_row].height);
    } else {
        // A size outside the table is carried through unchanged, so saving another choice does not
        // alter it.
        chosen_width = static_cast<float>(game->settings.screen_width);
        chosen_height = static_cast<float>(game->settings.screen_height);
    }
    resource_manager = std::make_unique<Resource_Manager>(k_Panel_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    font = game->fonts.font_normal;
}

Options_Window::~Options_Window() {
    resource_manager->Purge();
}

void Options_Window::Close(Game* game) {
    CloseAndClearHighlight(game);
}

// Without english_flag no label or item is added, and the item references stay as they were built.
// The last number before the tag rises by 0.1 per item, from 0 for difficulty to 0.6 for music
// volume.
void Options_Window::AddTexts(Game* game) {
    if (!game->settings.english_flag) {
        return;
    }
    game->AddElement(std::make_unique<Text_Label>(x, y - 200.0f, "gAme options", "font_big", 255, 255, 255,
                                                  0.0f, 0.0f, k_Tag_Options, game));
    // The rows stand 50 apart, from y - 140 to y + 160. Render draws each value at the same height
    // on the other side of the panel, so a row that moves here must move there too.
    const float right = x + 270.0f;
    difficulty_item = Add_Menu_Item(game, right, y - 140.0f, "Difficulty", 0.0f, k_Tag_Options);
    resolution_item = Add_Menu_Item(game, right, y - 90.0f, "Resolution", 0.1f, k_Tag_Options);
    window_mode_item = Add_Menu_Item(game, right, y - 40.0f, "Window Mode", 0.2f, k_Tag_Options);
    sound_item = Add_Menu_Item(game, right, y + 10.0f, "Sound", 0.3f, k_Tag_Options);
    sound_volume_item = Add_Menu_Item(game, right, y + 60.0f, "Sound Volume", 0.4f, k_Tag_Options);
    music_item = Add_Menu_Item(game, right, y + 110.0f, "Music", 0.5f, k_Tag_Options);
    music_volume_item = Add_Menu_Item(game, right, y + 160.0f, "Music Volume", 0.6f, k_Tag_Options);
}

bool Options_Window::Update(const Frame& frame) {
    Game* game = frame.game;
    // Read before the life cycle step, which can clear appearing. Comparing the old value with the
    // new one picks out the frame in which the fade-in ends, so the items are not added again in
    // later frames.
    const bool was_appearing = appearing;
    if (!UpdateLifeCycle(frame.dt, k_Panel_Fade_In, k_Panel_Fade_Out)) {
        // The hint is added in the panel's last update and is an element of its own, so it stays
        // on screen after the panel has gone.
        if (game->settings.english_flag && resolution_changed) {
            game->AddElement(std::make_unique<Popup_Message>(
                static_cast<float>(game->screen_width / 2), static_cast<float>(game->screen_height - 50),
                "restArt gAme to mAke chAnges", "font_small", 3.0f, 255, 255, 255, 0.0f, 0.0f,
                k_Tag_Hint_Message, game));
        }
        return false;
    }
    if (was_appearing && !appearing) {
        AddTexts(game);
    }
    // Render uses the same test to leave out the values, so no choice can be changed while its
    // value is not drawn.
    if (Is_Busy(*this)) {
        return true;
    }
    if (!UpdateSwitches(frame)) {
        UpdateVolumes(frame);
    }
    return true;
}

// Flips the choice only with the campaign completed and the current level at 1; any other press
// gets the message sound and a reason. The settings are not touched here.
void Options_Window::PressDifficulty(const Frame& frame) {
    Game* game = frame.game;
    if (game->settings.campaign_completed && game->settings.current_level == 1) {
        // The else matters: two separate tests would turn easy into hard and straight back again.
        // With neither set, the press ticks and changes nothing.
        if (easy) {
            easy = false;
            hard = true;
        } else if (hard) {
            hard = false;
            easy = true;
        }
        Tick(frame.engine, game);
        return;
    }
    game->audio.PlayAlwaysOnIdle(frame.engine, game->sounds.message, game->channels[k_Channel_Interface]);
    // Repeated presses still sound, but a second popup is not stacked while one with this tag is
    // in the game. A completed campaign at level 3 gives the first text; an uncompleted one gives
    // the second at any level.
    if (game->settings.english_flag && !game->HasElement(k_Tag_Refusal_Message)) {
        const char* text = game->settings.campaign_completed
                               ? "you cAn chAnge difficulty only at level 1"
                               : "to unlock hArd mode you must complete All levels";
        game->AddElement(std::make_unique<Popup_Message>(static_cast<float>(game->screen_width / 2), 65.0f,
                                                         text, "font_normal", 4.0f, 155, 255, 255, 0.0f, 0.0f,
                                                         k_Tag_Refusal_Message, game));
    }
}

// The items are tried in a fixed order and the first press found ends the call, so at most one
// switch acts per frame.
bool Options_Window::UpdateSwitches(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    Settings& settings = game->settings;
    if (Take_Press(difficulty_item)) {
        PressDifficulty(frame);
        return true;
    }
    if (Take_Press(resolution_item)) {
        resolution_changed = true;
        if (resolution_row >= 0) {
            // Wraps at the end: from row 15, 1024 x 768, (15 + 1) % 16 leads back to row 0, 1920 x
            // 1080.
            resolution_row = (resolution_row + 1) % k_Resolution_Rows;
            const Resolution_Row& row = k_Resolution_Table[resolution_row];
            chosen_width = static_cast<float>(row.width);
            chosen_height = static_cast<float>(row.height);
            // The saved size changes at once, so any later save keeps it.
            settings.screen_width = row.width;
            settings.screen_height = row.height;
            Tick(engine, game);
        }
        return true;
    }
    if (Take_Press(window_mode_item)) {
        windowed = !windowed;
        settings.windowed = windowed;
        // The window itself is not switched here; the flag marks the change as still to be done.
        settings.window_toggle_pending = true;
        Tick(engine, game);
        return true;
    }
    if (Take_Press(sound_item)) {
        sound_on = !sound_on;
        settings.sound_on = sound_on;
        Tick(engine, game);
        return true;
    }
    if (Take_Press(music_item)) {
        music_on = !music_on;
        // The channel is paused and resumed, not stopped and started, so the music goes on from
        // where it was.
        if (music_on) {
            engine->Channel_Resume(Music_Channel(*game));
        } else {
            engine->Channel_Pause(Music_Channel(*game));
        }
        settings.music_on = music_on;
        Tick(engine, game);
        return true;
    }
    return false;
}

void Options_Window::UpdateVolumes(const Frame& frame) {
    Game* game = frame.game;
    if (Take_Press(sound_volume_item)) {
        sound_volume = Next_Volume(sound_volume);
        // Stored before the sample is played, so the settings already hold the new level when the
        // sound starts.
        game->settings.sound_volume = sound_volume;
        game->audio.PlayAlwaysOnIdle(frame.engine, game->sounds.volume_sample,
                                     game->channels[k_Channel_Interface]);
    }
    if (Take_Press(music_volume_item)) {
        music_volume = Next_Volume(music_volume);
        game->settings.music_volume = music_volume;
    }
}

void Options_Window::ApplyChoices(Settings* settings) const {
    // Easy alone gives chosen and not hard, hard alone gives both true, and neither leaves
    // difficulty_chosen false, so the next panel falls back on the settings' own easy and hard.
    settings->difficulty_chosen = easy || hard;
    settings->chosen_hard = hard && !easy;
    // The float sizes are only ever set from whole ints, so the cast back loses nothing.
    settings->screen_width = static_cast<int>(chosen_width);
    settings->screen_height = static_cast<int>(chosen_height);
    settings->windowed = windowed;
    settings->sound_on = sound_on;
    settings->sound_volume = sound_volume;
    settings->music_on = music_on;
    settings->music_volume = music_volume;
}

void Options_Window::Render(const Frame& frame) {
    const bool texts = frame.game->settings.english_flag;
    if (sprite != nullptr) {
        sprite->SetColor(Text_Colour(alpha, 255, 255, 255));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // The panel picture is drawn through the fades, but the values wait until the panel is no
    // longer busy.
    if (font == nullptr || Is_Busy(*this)) {
        return;
    }
    font->SetColor(Text_Colour(alpha, 255, 255, 255));
    const float left = x - 270.0f;
    if (texts && (easy || hard)) {
        font->Render(left, y - 140.0f, k_Text_Left, easy ? "eAsy" : "Hard");
    }
    // Keeps -1 from being used as an index; a size outside the table shows no resolution text.
    if (resolution_row >= 0) {
        font->Render(left, y - 90.0f, k_Text_Left, k_Resolution_Table[resolution_row].text);
    }
    if (texts) {
        font->Render(left, y - 40.0f, k_Text_Left, windowed ? "Window" : "Fullscreen");
    }
    font->Render(left, y + 10.0f, k_Text_Left, sound_on ? "On" : "Off");
    font->Render(left, y + 60.0f, k_Text_Left, Volume_Text(sound_volume));
    font->Render(left, y + 110.0f, k_Text_Left, music_on ? "On" : "Off");
    font->Render(left, y + 160.0f, k_Text_Left, Volume_Text(music_volume));
}

// ---------------------------------------------------------------------------------------------------
// Options

Options::Options(std::string options_tag, float appear, float close, Game*, Engine*)
    : Window(std::move(options_tag), appear, close, k_Element_Layer_Interface) {}

Options::~Options() = default;

bool Options::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    // Builds the screen in the frame the appear delay runs out. This window has no fade of its
    // own, so appearing is cleared by hand below; left set, it would block the back button.
    if (CountDownDelay(Delay_Phase::Appear, dt)) {
        game->AddElement(std::make_unique<Static_Background>(k_Briefing_Background, 0.0f, 0.8f, k_Tag_Options,
                                                             game, frame.engine));
        // The reference is kept because WriteSettings has to reach the panel's choices later.
        panel = static_cast<Options_Window*>(game->AddElement(std::make_unique<Options_Window>(
            static_cast<float>(game->screen_width / 2), static_cast<float>(game->screen_height / 2), 1.0f,
            0.5f, k_Tag_Options, game)));
        if (game->settings.english_flag) {
            back_item = Add_Menu_Item(game, static_cast<float>(game->screen_width - 40),
                                      static_cast<float>(game->screen_height - 60), "bAck & sAve", 2.0f,
                                      k_Tag_Options);
        }
        appearing = false;
    }
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        closing = false;
        return false;
    }
    if (appearing || closing) {
        return true;
    }
    // The settings are written first, while the panel is still there to be read. The refusal
    // message has a tag of its own and needs its own close, or it could linger over the main menu.
    if (Take_Press(back_item)) {
        WriteSettings(game, frame.engine);
        game->CloseByTag(k_Tag_Refusal_Message);
        game->CloseByTag(k_Tag_Options);
        Return_To_Main_Menu(frame.engine, game);
        Play_Menu_Click(frame.engine, game);
    }
    return true;
}

bool Options::WriteSettings(Game* game, Engine* engine) {
    // With no live panel the settings are saved as they stand: switches and volumes already
    // written by presses are kept, while an unsaved difficulty choice is not.
    if (const Options_Window* live = panel.Get()) {
        live->ApplyChoices(&game->settings);
    }
    return game->SaveSettings(engine);
}
