/*
 * Runs the pause of a level: a darkening screen, an options panel and two ways out.
 * InGame_Menu::Update raises the dim, and at full dim BeginPause holds the sounds and adds the
 * panel and the buttons. From then on a button or key leads to Continue, which lets the held
 * sounds go on, or to LeaveToMainMenu, which takes the level down. InGame_Options shows its own
 * copies of the sound settings and writes them to the game at each press. The panel, its texts and
 * the buttons share one tag, so they close together.
 */
#include "interface/ingame_menu.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/text_button.h"
#include "interface/text_label.h"

namespace {
constexpr const char* k_Panel_Script = "TResources/Resource_Scripts/ingame_options.txt";
constexpr float k_Dim_Rate = 1000.0f;    // dim level per second
constexpr float k_Panel_Fade = 1000.0f;  // panel alpha per second
constexpr float k_Panel_Delay = 0.1f;
constexpr int k_Volume_Step = 10;
constexpr int k_Volume_Max = 100;

// Closed together when the player leaves for the main menu; the pause panel and its buttons are in
// the list through k_Tag_InGame_Menu.
constexpr const char* k_Level_Tags[] = {k_Tag_Game,        k_Tag_Game_Panel, k_Tag_Energy_Panel,
                                        k_Tag_InGame_Menu, k_Tag_Message,    k_Tag_Hint_Message,
                                        k_Tag_Score_Text};

HCHANNEL MusicChannel(const Game& game) {
    const Music_Player* player = game.music_player.Get();
    return player != nullptr ? player->channel : 0;
}

// The pressed rule of the screens: the click is taken once, when the press is over.
bool TakePress(const Object_Ref<Menu_Item>& item) {
    Menu_Item* live = item.Get();
    if (live == nullptr || !live->IsPressed()) {
        return false;
    }
    // Without this the same press would be taken again on the next frame, and a switch would flip
    // back.
    live->clicked = false;
    return true;
}

Menu_Item* AddItem(Game* game, float x, float y, const char* caption, float appear) {
    return static_cast<Menu_Item*>(
        game->AddElement(std::make_unique<Menu_Item>(x, y, caption, appear, 0.0f, k_Tag_InGame_Menu, game)));
}

bool Busy(const Window& window) {
    return window.appearing || window.closing || window.hidden || window.hide_request || window.show_request;
}
}  // namespace

// The caption for a volume: 10 gives "Min", 50 gives "5", 55 also "5" through whole division, and
// 100 gives "MAx". Values below 10 or above 100 give an empty text.
std::string Volume_Text(int volume) {
    if (volume == 10) {
        return "Min";
    }
    if (volume == k_Volume_Max) {
        return "MAx";
    }
    if (volume > 10 && volume < k_Volume_Max) {
        return std::to_string(volume / 10);
    }
    return {};
}

// Steps by 10 and wraps past the top: 90 gives 100, 100 gives 10. The cycle leaves out 0, so
// turning sound off is left to the switches.
int Next_Volume(int volume) {
    const int next = volume + k_Volume_Step;
    return next > k_Volume_Max ? k_Volume_Step : next;
}

// ---------------------------------------------------------------------------------------------------
// InGame_Menu

InGame_Menu::InGame_Menu(std::string menu_tag, float appear, float close, Game*, Engine*)
    : Window(std::move(menu_tag), appear, close, k_Element_Layer_Interface) {}

InGame_Menu::~InGame_Menu() = default;

// The dim level is kept in highlight, not in alpha. It fills the top byte of the colour and the
// other bytes stay zero, which is black: a level of 128 gives 0x80000000. The clamp keeps the
// value within that one byte.
void InGame_Menu::Render(const Frame& frame) {
    const Game& game = *frame.game;
    const float w = static_cast<float>(game.screen_width), h = static_cast<float>(game.screen_height);
    Quad quad;
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const uint32_t colour = static_cast<uint32_t>(std::clamp(static_cast<int>(highlight), 0, 255)) << 24;
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
        quad.v[i].z = 0.5f;
        quad.v[i].col = colour;
    }
    quad.tex = 0;
    quad.blend = BLEND_ALPHABLEND;
    frame.engine->Gfx_RenderQuad(&quad);
}

void InGame_Menu::BeginPause(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    for (size_t i = 0; i < k_Paused_Slots.size(); ++i) {
        // The handles are stored, so that leaving the pause resumes the very channels held here,
        // whatever the game's slots contain by then.
        paused_channels[i] = game->channels[k_Paused_Slots[i]];
        engine->Channel_Pause(paused_channels[i]);
    }
    // The music is held apart from the stored channels because Continue resumes it on a condition
    // of its own.
    engine->Channel_Pause(MusicChannel(*game));
    // Messages and hints on show end here; Continue does not bring them back.
    game->CloseByTag(k_Tag_Message);
    game->CloseByTag(k_Tag_Hint_Message);
    game->AddElement(std::make_unique<InGame_Options>(static_cast<float>(game->screen_width / 2),
                                                      static_cast<float>(game->screen_height / 2),
                                                      k_Panel_Delay, 0.0f, k_Tag_InGame_Menu, game));
    // Without english_flag there are no buttons, and Escape or P is the way out.
    if (game->settings.english_flag) {
        const float right = static_cast<float>(game->screen_width - 40);
        main_menu_item =
            AddItem(game, right, static_cast<float>(game->screen_height - 110), "mAin Menu", 0.0f);
        continue_item =
            AddItem(game, right, static_cast<float>(game->screen_height - 60), "continue GAme", 0.0f);
    }
}

// Goes through three stages: dimming, the open menu, and brightening once closed. Input is read in
// the middle stage alone. False comes back when the dim has gone down below zero.
bool InGame_Menu::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        highlight += k_Dim_Rate * dt;
        if (highlight > k_Dim_Level) {
            highlight = k_Dim_Level;
            // Cleared along with the call, so BeginPause runs once for each opening; a second run
            // would add another panel and more buttons.
            may_fade_in = false;
            BeginPause(frame);
            appearing = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
        highlight -= k_Dim_Rate * dt;
        if (highlight < 0) {
            highlight = 0;
            may_fade_out = false;
            closing = false;
            return false;
        }
    }
    if (appearing || closing) {
        return true;
    }
    // One way out per frame: a teardown followed by a resume in the same frame would act on a
    // level that is gone.
    if (TakePress(continue_item)) {
        // The click is played here and not in Continue, because the keys below share that method
        // and resume without it.
        Continue(frame);
        Play_Menu_Click(frame.engine, game);
    } else if (TakePress(main_menu_item)) {
        LeaveToMainMenu(frame);
    } else if (frame.engine->Input_KeyDown(KEY_ESCAPE) || frame.engine->Input_KeyDown(KEY_P)) {
        Continue(frame);
    }
    return true;
}

// Ends the pause with the level intact: closes what carries the pause tag, clears the paused flag
// and resumes the sounds.
void InGame_Menu::Continue(const Frame& frame) {
    Game* game = frame.game;
    game->CloseByTag(k_Tag_InGame_Menu);
    game->paused = false;
    // The setting is read now, not as it was when the pause began, since the panel may have
    // switched the music off in between.
    if (game->settings.music_on) {
        frame.engine->Channel_Resume(MusicChannel(*game));
    }
    // The sounds the pause held play on; left paused they would hold their mixer channels for good.
    for (HCHANNEL channel : paused_channels) {
        frame.engine->Channel_Resume(channel);
    }
    // Forgets the handles, so a later call cannot resume channels that this pause no longer holds.
    paused_channels = {};
}

// Takes the level down in order: interface elements first, then the held sounds, the level's
// objects, and last the level itself. Only then is the main menu brought back. The paused flag
// stays set until the end.
void InGame_Menu::LeaveToMainMenu(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    for (const char* tag : k_Level_Tags) {
        game->CloseByTag(tag);
    }
    game->ClearLevelStats();
    // The bars were among the level's interface, so the game's references to them are dropped as
    // well.
    game->unit_bar = nullptr;
    game->bonus_bar = nullptr;
    // The engine has no stop: the battle sounds the pause held run out unheard, freeing their channels.
    for (HCHANNEL channel : paused_channels) {
        // The volume goes to 0 before the channel resumes; the other way round, a piece of the
        // battle sound could be heard.
        engine->Channel_SetVolume(channel, 0);
        engine->Channel_Resume(channel);
    }
    paused_channels = {};
    // The objects are destroyed while game->level still points to the level; the reset further
    // down ends that. Without a level this step is skipped and the rest still runs.
    if (game->level != nullptr) {
        game->level->DestroyAllObjects();
    }
    game->placement_grid.clear();
    game->level_running = false;
    game->level.reset();
    Return_To_Main_Menu(engine, game);
    Play_Menu_Click(engine, game);
    game->paused = false;
}

// ---------------------------------------------------------------------------------------------------
// InGame_Options

InGame_Options::InGame_Options(float panel_x, float panel_y, float appear, float close, std::string panel_tag,
                               Game* game)
    : Window(std::move(panel_tag), appear, close, k_Element_Layer_Interface),
      x(panel_x),
      y(panel_y),
      sound_on(game->settings.sound_on),
      music_on(game->settings.music_on),
      sound_volume(game->settings.sound_volume),
      music_volume(game->settings.music_volume) {
    resource_manager = std::make_unique<Resource_Manager>(k_Panel_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    // The font belongs to the game, not to this panel's resource manager, so the purge in the
    // destructor does not concern it.
    font = game->fonts.font_normal;
}

InGame_Options::~InGame_Options() {
    resource_manager->Purge();
}

void InGame_Options::Close(Game* game) {
    CloseAndClearHighlight(game);
}

// Adds the title and the four switches. Their rows, at -70, -20, 30 and 80 from the centre, match
// those of the values in Render, and the delays make them appear one after another.
void InGame_Options::AddTexts(Game* game) {
    if (!game->settings.english_flag) {
        return;
    }
    game->AddElement(std::make_unique<Text_Label>(x, y - 120.0f, "gAme pAuse", "font_big", 255, 255, 255,
                                                  0.0f, 0.0f, k_Tag_InGame_Menu, game));
    const float right = x + 270.0f;
    sound_item = AddItem(game, right, y - 70.0f, "Sound", 0.0f);
    sound_volume_item = AddItem(game, right, y - 20.0f, "Sound Volume", 0.1f);
    music_item = AddItem(game, right, y + 30.0f, "Music", 0.2f);
    music_volume_item = AddItem(game, right, y + 80.0f, "Music Volume", 0.3f);
}

// Runs the fade, and in the one update where the appearance ends adds the texts. The state is
// noted before the life cycle step so that this change can be seen.
bool InGame_Options::Update(const Frame& frame) {
    const bool was_appearing = appearing;
    if (!UpdateLifeCycle(frame.dt, k_Panel_Fade, k_Panel_Fade)) {
        return false;
    }
    if (was_appearing && !appearing) {
        AddTexts(frame.game);
    }
    if (Busy(*this)) {
        return true;
    }
    UpdateSwitches(frame);
    return true;
}

// Applies presses to the panel's copy and to the game's settings, so Render shows the new value at
// once. A press on either on/off switch ends the step; the volume items are looked at only when
// neither was pressed.
void InGame_Options::UpdateSwitches(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (TakePress(sound_item)) {
        sound_on = !sound_on;
        // The tick sounds whether sound goes on or off.
        game->audio.PlayAlwaysOnIdle(engine, game->sounds.menu_click, game->channels[k_Channel_Interface]);
        game->settings.sound_on = sound_on;
        return;
    }
    if (TakePress(music_item)) {
        music_on = !music_on;
        if (!music_on) {
            engine->Channel_Pause(MusicChannel(*game));
        }
        // The music comes back when the pause ends, not before.
        Play_Menu_Click(engine, game);
        game->settings.music_on = music_on;
        return;
    }
    if (TakePress(sound_volume_item)) {
        sound_volume = Next_Volume(sound_volume);
        // Stored before the sample is started, so that anything reading the setting for that sound
        // finds the new volume.
        game->settings.sound_volume = sound_volume;
        // The sample plays at every press, over itself if need be.
        game->audio.PlayAlways(engine, game->sounds.volume_sample, &channel);
    }
    if (TakePress(music_volume_item)) {
        music_volume = Next_Volume(music_volume);
        game->settings.music_volume = music_volume;
    }
}

void InGame_Options::Render(const Frame& frame) {
    if (sprite != nullptr) {
        sprite->SetColor(Text_Colour(alpha, 255, 255, 255));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // Until the panel has settled the picture is drawn alone; the values come in once the switches
    // have been added.
    if (font == nullptr || Busy(*this)) {
        return;
    }
    // The values show in every language: they are words of the switches, not texts of the level.
    font->SetColor(Text_Colour(alpha, 255, 255, 255));
    // Values go down the left side, mirroring the switches 270 to the right of the centre, each on
    // the same row as its switch.
    const float left = x - 270.0f;
    font->Render(left, y - 70.0f, k_Text_Left, sound_on ? "On" : "Off");
    font->Render(left, y - 20.0f, k_Text_Left, Volume_Text(sound_volume));
    font->Render(left, y + 30.0f, k_Text_Left, music_on ? "On" : "Off");
    font->Render(left, y + 80.0f, k_Text_Left, Volume_Text(music_volume));
    (void)frame;
}
