/*
 * Shows the briefing before a level and leads on to the level or back to the main menu. Start_Game
 * is the controller: it asks for pictures ahead of time, opens the screen, and acts on the two
 * buttons. Briefing is the panel; it reads its content through Read_Level_Section_Of and owns a
 * row of Briefing_Item pictures, which it updates, draws and closes itself. Pictures asked for
 * ahead are held until the elements that need them have been built, so the clearing calls come
 * after that construction.
 */
#include "interface/briefing.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "data_format/level_format.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/arrange_phase.h"
#include "interface/game_complete.h"
#include "interface/level_complete.h"
#include "interface/main_menu.h"
#include "interface/menu_item.h"
#include "interface/new_item_info.h"
#include "interface/static_background.h"
#include "interface/text_box.h"
#include "interface/text_label.h"

namespace {

constexpr const char* k_Panel_Script = "TResources/Resource_Scripts/briefing.txt";
constexpr const char* k_Pictures_Script = "TResources/Resource_Scripts/briefing_pics.txt";
constexpr int k_Background_Index = 100;
constexpr float k_Background_Close_Delay = 1.0f;
constexpr float k_Panel_Appear_Delay = 1.0f;
constexpr float k_Panel_Close_Delay = 0.8f;
// The delays are staggered on the way out: pictures 0.3, panel 0.8, background 1.0, and the next
// screen appears at 1.5, after the panel's fade has had time to finish.
constexpr float k_Next_Screen_Appear_Delay = 1.5f;
constexpr int k_Level_Energy_Cells = 10;

constexpr size_t k_Title_Length = 99;
constexpr size_t k_Text_Length = 499;
constexpr size_t k_Picture_Caption_Length = 50;

constexpr float k_Picture_Step = 152.0f;
constexpr float k_Picture_Appear_Delay = 0.5f;
constexpr float k_Picture_Appear_Step = 0.05f;
constexpr float k_Picture_Close_Delay = 0.3f;

// Alpha per second: the panel's full fade in takes 255 / 500 = 0.51 s, and a fade at the other
// rate 255 / 1000, about 0.26 s.
constexpr float k_Panel_Fade_In_Rate = 500.0f;
constexpr float k_Fade_Rate = 1000.0f;

}  // namespace

// A null engine makes the read silent, which suits the look-ahead callers. On false, out has not
// been touched.
bool Read_Level_Section_Of(int level_number, Engine* engine, Level_Section* out) {
    const std::string name = LevelSectionName(level_number);
    if (name.empty()) {
        if (engine != nullptr) {
            engine->System_Log("Level %d has no section in the level script.", level_number);
        }
        return false;
    }
    Resource_Manager manager(k_Level_Script);
    uint32_t size = 0;
    const char* raw = manager.GetRawData(name.c_str(), &size);
    if (raw == nullptr) {
        if (engine != nullptr) {
            engine->System_Log("Level script: section %s is missing.", name.c_str());
        }
        return false;
    }
    // The size bounds the copy, so the raw data need not end in a null character.
    const std::vector<std::string> lines = SplitDataLines(std::string(raw, size));
    *out = ReadLevelSection(lines, name, Data_Log());
    Data_Log log;
    if (engine != nullptr) {
        log = [engine](const Data_Message& message) { engine->System_Log("%s", message.text.c_str()); };
    }
    // Must follow ReadLevelSection, whose result replaces the whole of out. Faults in these
    // entries go to the log built above, while the first read was given an empty one.
    ReadLevelScreenEntries(lines, name, log, out);
    manager.Purge();
    return true;
}

Start_Game::Start_Game(int level_number, const std::string& tag, float appear_delay, float close_delay,
                       Game* game, Engine* engine)
    : Screen_Controller(tag, appear_delay, close_delay), level_number_(level_number) {
    // The briefing's own pictures are decoded while the screen before it fades out.
    Static_Background::AskAhead(k_Background_Index, &briefing_pictures_, engine);
    briefing_pictures_.Add(k_Panel_Script, "object_sprite", engine);
    Level_Section section;
    // The same language test as in LoadBriefing, which creates no pictures without the flag. The
    // read is silent because the panel reads the section again with logging.
    if (game->settings.english_flag && Read_Level_Section_Of(level_number, nullptr, &section)) {
        for (const Briefing_Picture& picture : section.pictures) {
            briefing_pictures_.Add(k_Pictures_Script, picture.sprite, engine);
        }
    }
}

// Defined here, where Resource_Manager is a complete type, as destroying the unique_ptr to it
// requires.
Start_Game::~Start_Game() = default;

void Start_Game::PrepareLevelArt(Game* game, Engine* engine) {
    // Set before anything can fail, so a section that cannot be read is not tried again on each
    // frame.
    level_art_asked_ = true;
    Level_Section section;
    if (engine == nullptr || !Read_Level_Section_Of(level_number_, nullptr, &section)) {
        return;
    }
    // The level sprites are fetched from this manager, so both are kept as members until
    // StartLevel drops them.
    level_art_manager_ = std::make_unique<Resource_Manager>(k_Level_Sprite_Script);
    level_art_.Fetch(level_art_manager_.get(), nullptr);
    level_art_.Prepare(Kinds_Brought(section), engine);
    // Survival draws its background at random when the level is built: that one comes in its frame.
    arrange_pictures_ = Prepare_New_Item_Pictures(&section, game, engine);
    // The background joins the set after the assignment above, which would otherwise replace it.
    if (level_number_ != k_Survival_Level_Id) {
        Static_Background::AskAhead(section.header.background, &arrange_pictures_, engine);
    }
}

void Start_Game::Open(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // A campaign level past the last one (a finished campaign saved before its end screen) has no
    // section: the end of the campaign is shown instead of an empty, unwinnable level.
    if (level_number_ != k_Survival_Level_Id && level_number_ > game->stats.level_count) {
        // With a level_count of 25, level 26 ends up here, while survival's 1000 is let through by
        // its own test.
        engine->System_Log("Level %d is past the last level %d; the campaign is complete.", level_number_,
                           game->stats.level_count);
        game->AddElement(std::make_unique<Game_Complete>(k_Tag_Game_Complete, 0.0f, 0.0f, game, engine));
        // No briefing element has been added yet, so closing the controller is enough.
        Close(game);
        return;
    }
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("briefing_ambience", game, engine);
    }
    Open_Static_Background(game, engine, k_Background_Index, 0.0f, k_Background_Close_Delay, k_Tag_Briefing);
    game->AddElement(std::make_unique<Briefing>(level_number_, game->screen_width / 2,
                                                game->screen_height / 2, k_Panel_Appear_Delay,
                                                k_Panel_Close_Delay, k_Tag_Briefing, game));
    // Without the flag both button references stay null, which Act tests for.
    if (game->settings.english_flag) {
        main_menu_button_ = AddMenuItem(game, 110, "mAin Menu", 3.0f, 0.1f);
        next_button_ = AddMenuItem(game, 60, "next", 3.2f, 0.0f);
    }
    briefing_pictures_.Clear();  // the briefing's elements hold their own now
}

void Start_Game::Act(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // A frame after the briefing's first, which has its own pictures to make.
    if (!level_art_asked_) {
        PrepareLevelArt(game, engine);
    }
    // At most one way out per frame.
    if (Menu_Item* next = next_button_.Get(); next != nullptr && next->IsPressed()) {
        next->clicked = false;
        // StartLevel below still uses the held art and level_number_, so the controller has to
        // outlive this call.
        game->CloseByTag(tag);
        game->CloseByTag(k_Tag_Briefing);
        StartLevel(engine, game);
        Play_Menu_Click(engine, game);
        return;
    }
    if (Menu_Item* menu = main_menu_button_.Get(); menu != nullptr && menu->IsPressed()) {
        menu->clicked = false;
        game->CloseByTag(tag);
        game->CloseByTag(k_Tag_Briefing);
        game->AddElement(
            std::make_unique<Main_Menu>(k_Tag_Main_Menu, k_Next_Screen_Appear_Delay, 0.0f, game, engine));
        Play_Menu_Click(engine, game);
    }
}

// Builds the level in place of any earlier one, and lets go of the prepared art only when the new
// owners exist. The level is created and loaded before Level_Start_Arrange is added, because that
// phase reads the level when it opens.
void Start_Game::StartLevel(Engine* engine, Game* game) {
    game->BuildPlacementGrid(engine);
    game->level = std::make_unique<Level>(level_number_, game, engine);
    game->survival_level = false;
    const std::string section = LevelSectionName(level_number_);
    if (!section.empty()) {
        game->level->Load(section, game, engine);
    }
    // The sprites go before the manager they were fetched from.
    level_art_ = Level_Sprites{};
    level_art_manager_.reset();  // the level holds the same sheets now
    // Current and maximum cells are both reset, so neither carries over from an earlier level.
    game->stats.energy_cells = k_Level_Energy_Cells;
    game->stats.max_energy_cells = k_Level_Energy_Cells;
    // Its constructor asks for the new-item pictures itself, so it has to run before
    // arrange_pictures_ is cleared; otherwise nothing would hold them in between.
    game->AddElement(std::make_unique<Level_Start_Arrange>(level_number_, k_Tag_Level_Start_Arrange,
                                                           k_Next_Screen_Appear_Delay, 0.0f, game, engine));
    arrange_pictures_.Clear();  // the level's background and the arrange phase hold them now
}

Briefing::Briefing(int level, float panel_x, float panel_y, float appear_delay, float close_delay,
                   const std::string& tag, Game* game)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface),
      x(panel_x),
      y(panel_y),
      level_number(level) {
    resource_manager = std::make_unique<Resource_Manager>(k_Panel_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    // Lays the pictures out around x and y, so those must be set by now.
    LoadBriefing(level, game);
}

Briefing::~Briefing() {
    items.clear();
    resource_manager->Purge();
}

void Briefing::LoadBriefing(int level, Game* game) {
    // Without the flag the title, text and picture row stay empty, and the panel shows its sprite
    // alone.
    if (!game->settings.english_flag) {
        return;
    }
    // The briefing is the first to read the screens' lines, so it is the one that logs their faults.
    Level_Section section;
    // This engine reference serves only to log faults during the read and is released straight
    // after it.
    Engine* engine = Engine_Create(k_Engine_Version);
    const bool read = Read_Level_Section_Of(level, engine, &section);
    if (engine != nullptr) {
        engine->Release();
    }
    if (!read) {
        return;
    }
    title = LevelText(section.header.title, k_Title_Length);
    wave_count = section.wave_count;
    briefing_text = LevelText(section.briefing_text, k_Text_Length);
    const float count = static_cast<float>(section.pictures.size());
    // Centres the row on x; 76 is half a step. One picture lands at x + 76 - 76 = x, and three
    // start at x + 76 - 228 = x - 152, then stand at x and x + 152. Their appear delays run 0.5,
    // 0.55, 0.6.
    float item_x = x + 76.0f - count * k_Picture_Step / 2.0f;
    const float item_y = y + 100.0f;
    float delay = k_Picture_Appear_Delay;
    for (const Briefing_Picture& picture : section.pictures) {
        items.push_back(std::make_unique<Briefing_Item>(
            item_x, item_y, LevelText(picture.caption, k_Picture_Caption_Length), picture.sprite,
            "font_small", picture.values[0], picture.values[1], picture.values[2], delay,
            k_Picture_Close_Delay, k_Tag_Briefing, game));
        item_x += k_Picture_Step;
        delay += k_Picture_Appear_Step;
    }
}

void Briefing::Render(const Frame& frame) {
    if (sprite != nullptr) {
        sprite->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // Drawn after the panel, so the pictures lie on top of it.
    for (const std::unique_ptr<Briefing_Item>& item : items) {
        item->Render(frame);
    }
}

void Briefing::UpdateItems(const Frame& frame) {
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->Update(frame)) {
            ++it;
        } else {
            // An item whose Update returns false is finished. erase returns the next item, so the
            // iterator is not advanced again.
            it = items.erase(it);
        }
    }
}

// Runs once the panel is fully opaque, hence the zero appear delays. The texts become elements of
// the Game under the panel's own tag, so closing by that tag reaches them without help from
// Briefing.
void Briefing::AddTexts(Game* game) {
    game->AddElement(
        std::make_unique<Text_Label>(x, y - 270, title, "font_big", 255, 255, 255, 0.0f, 0.0f, tag, game));
    const std::string level_line = level_number == k_Survival_Level_Id
                                       ? std::string("SpeciAl level")
                                       : "Level " + std::to_string(level_number);
    game->AddElement(std::make_unique<Text_Label>(x, y - 210, level_line, "font_normal", 200, 255, 255, 0.0f,
                                                  0.0f, tag, game));
    game->AddElement(std::make_unique<Text_Label>(x, y - 180, "AttAck WAves " + std::to_string(wave_count),
                                                  "font_normal", 255, 255, 255, 0.0f, 0.0f, tag, game));
    game->AddElement(std::make_unique<Text_Box>(x, y - 200, briefing_text, "font_small", 255, 255, 255, 0.0f,
                                                0.0f, tag, game));
}

// Returns false only when closing is complete. Closing is tested before appearing, so a panel
// closed during its fade in starts fading out and never adds its texts.
bool Briefing::Update(const Frame& frame) {
    if (closing) {
        UpdateItems(frame);
        if (CountDownDelay(Delay_Phase::Close, frame.dt) && may_fade_out) {
            // Clamped at zero so that the test below can end the panel. At 60 frames a second each
            // step is about 16.7, so a full fade takes 16 frames.
            alpha = std::fmax(alpha - k_Fade_Rate * frame.dt, 0.0f);
        }
        // The pictures close sooner; the panel waits for the last of them.
        return alpha > 0.0f || !items.empty();
    }
    if (appearing) {
        if (CountDownDelay(Delay_Phase::Appear, frame.dt) && may_fade_in) {
            alpha += k_Panel_Fade_In_Rate * frame.dt;
            if (alpha >= 255.0f) {
                alpha = 255.0f;
                may_fade_in = false;
                // Leaving the appearing state here is what makes AddTexts run a single time.
                appearing = false;
                if (frame.game->settings.english_flag) {
                    AddTexts(frame.game);
                }
            }
        }
        // The items are not updated while the panel fades in, so their delays start counting
        // afterwards: the first picture waits 0.5 s from the opaque panel.
        return true;
    }
    UpdateLifeCycle(frame.dt, k_Fade_Rate, k_Fade_Rate);
    // The pictures' timers also stand still while the panel is hidden or changing between hidden
    // and shown.
    if (hidden || hide_request || show_request) {
        return true;
    }
    UpdateItems(frame);
    return true;
}

void Briefing::Close(Game* game) {
    CloseAndClearHighlight(game);
    // The items are not in the Game's element list, so the close has to be passed on to them.
    // Without it the list would not empty, and Update would keep the closing panel alive.
    for (const std::unique_ptr<Briefing_Item>& item : items) {
        item->Close(game);
    }
}

Briefing_Item::Briefing_Item(float item_x, float item_y, const std::string& caption_text,
                             const std::string& sprite_name, const std::string& font_name, int, int, int,
                             float appear_delay, float close_delay, const std::string& tag, Game* game)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface),
      x(item_x),
      y(item_y),
      item_caption(caption_text.substr(0, k_Picture_Caption_Length)) {
    // The name font_small is mapped to font_small2 here, while other names go through the lookup.
    font = font_name == "font_small" ? game->fonts.font_small2 : game->fonts.Find(font_name);
    resource_manager = std::make_unique<Resource_Manager>(k_Pictures_Script);
    sprite = resource_manager->GetSprite(sprite_name.c_str());
}

Briefing_Item::~Briefing_Item() {
    resource_manager->Purge();
}

void Briefing_Item::Render(const Frame&) {
    if (font != nullptr) {
        // The font is shared through game->fonts, so scale and colour are set again before each
        // print.
        font->SetScale(1.0f);
        font->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        // The box runs from x - 75 for 150, centred on the picture and 2 narrower than the step of
        // 152, so neighbouring boxes do not overlap. Passing the caption as an argument keeps a
        // percent sign in it from being read as a format.
        Bitmap_Font::PrintFormattedInBox(font, x - 75, y + 70, 150, 100, k_Text_Centre | k_Text_Middle, "%s",
                                         item_caption.c_str());
    }
    if (sprite != nullptr) {
        sprite->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
}

bool Briefing_Item::Update(const Frame& frame) {
    // The result tells Briefing::UpdateItems whether to keep this item.
    return UpdateLifeCycle(frame.dt, k_Fade_Rate, k_Fade_Rate);
}
