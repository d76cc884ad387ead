/*
 * Collects what is new in a level as pages and leads the player through them. Load_New_Item_Pages
 * fills the Game's list with pages numbered from 1; the window draws and updates the page whose
 * number equals current_page, and its button raises that number. Past the last page the window
 * closes by its tag, and when it has faded out it empties the list and clears the Game's modal
 * flag. Pictures have to be prepared before the pages are loaded, because loading clears the new
 * flags that the preparation reads.
 */
#include "interface/new_item_info.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/tags.h"
#include "data_format/level_format.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/briefing.h"
#include "interface/level_complete.h"
#include "interface/text_label.h"
#include "interface/window_button.h"

namespace {

constexpr const char* k_Pictures_Script = "TResources/Resource_Scripts/new_item_pics.txt";
constexpr const char* k_Window_Script = "TResources/Resource_Scripts/new_item_info.txt";
constexpr size_t k_Page_Name_Length = 50;
constexpr size_t k_Page_Description_Length = 255;
// Colours hold red, green and blue only; the alpha of the running fade is added when drawing.
constexpr uint32_t k_Headline_Colour = 0xC8FFC8;
constexpr uint32_t k_Enemy_Headline_Colour = 0xFF3737;
constexpr float k_Dim_Level = 210.0f;
constexpr float k_Window_Fade_In_Rate = 500.0f;
constexpr float k_Window_Fade_Out_Rate = 1000.0f;
constexpr float k_Dim_Fade_Rate = 500.0f;
// A page fades in at twice the window's rate: 255 takes 0.255 against 0.51, so turning pages feels
// quicker than opening the window.
constexpr float k_Page_Fade_Rate = 1000.0f;

}  // namespace

// At most one of the four kind flags becomes true, as they compare the same word. Fonts and box
// sprite are borrowed from the Game; the picture comes from the page's own resource manager.
New_Item_Info_Item::New_Item_Info_Item(float item_x, float item_y, int page_number, const std::string& kind,
                                       const std::string& item_name, const std::string& item_description,
                                       const std::string& picture, float appear_delay, float close_delay,
                                       const std::string& tag, Game* game)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface),
      x(item_x),
      y(item_y),
      page(page_number),
      name(LevelText(item_name, k_Page_Name_Length)),
      description(LevelText(item_description, k_Page_Description_Length)),
      upgrade(kind == "<Upgrade>"),
      unit(kind == "<Unit>"),
      bonus(kind == "<Bonus>"),
      enemy(kind == "<Enemy>"),
      headline_font_(game->fonts.font_big),
      box_sprite_(game->interface_sprites.upgrade_item_box_sprite) {
    font = game->fonts.font_normal;
    resource_manager = std::make_unique<Resource_Manager>(k_Pictures_Script);
    sprite = resource_manager->GetSprite(picture.c_str());
}

// Releases what this page loaded; the borrowed fonts and the box sprite are left alone.
New_Item_Info_Item::~New_Item_Info_Item() {
    resource_manager->Purge();
}

void New_Item_Info_Item::Render(const Frame&) {
    const char* headline = nullptr;
    uint32_t colour = k_Headline_Colour;
    if (upgrade) {
        headline = "new upgrAde";
    } else if (unit) {
        headline = "new unit";
    } else if (bonus) {
        headline = "new bonus";
    } else if (enemy) {
        headline = "new enemy";
        colour = k_Enemy_Headline_Colour;
    }
    // The picture depends on the headline: a page of an unknown kind shows just its name and
    // description.
    if (headline != nullptr) {
        if (headline_font_ != nullptr) {
            // The font is shared through the Game, so scale and colour are set before each use
            // instead of relying on what the last user left.
            headline_font_->SetScale(1.0f);
            headline_font_->SetColor(Screen_Colour(alpha, colour));
            Bitmap_Font::PrintFormatted(headline_font_, x, y - 270, k_Text_Centre, "%s", headline);
        }
        // Drawn at the same point as the picture and before it, so the box forms its backdrop.
        if (upgrade && box_sprite_ != nullptr) {
            box_sprite_->SetColor(Screen_Colour(alpha, 0xFFFFFF));
            box_sprite_->RenderTransformed(x, y - 90, 0.0f, 1.0f);
        }
        if (sprite != nullptr) {
            sprite->SetColor(Screen_Colour(alpha, 0xFFFFFF));
            sprite->RenderTransformed(x, y - 90, 0.0f, 1.0f);
        }
    }
    if (font != nullptr) {
        font->SetScale(1.0f);
        font->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        // Level texts go in as arguments to "%s", so a percent sign in a name is printed and not
        // read as a format.
        Bitmap_Font::PrintFormatted(font, x, y - 210, k_Text_Centre, "%s", name.c_str());
        // The box starts at x - 300 and is 600 wide, which centres it on x: for x = 512 it runs
        // from 212 to 812.
        Bitmap_Font::PrintFormattedInBox(font, x - 300, y - 90, 600, 300, k_Text_Centre | k_Text_Middle, "%s",
                                         description.c_str());
    }
}

// The window calls this for the current page alone, so a page starts its fade when it is first
// turned to, not when it is loaded.
bool New_Item_Info_Item::Update(const Frame& frame) {
    return UpdateLifeCycle(frame.dt, k_Page_Fade_Rate, k_Page_Fade_Rate);
}

void Load_New_Item_Pages(int level_number, Game* game) {
    // One counter runs through both loops: two level pages get 1 and 2, and the first new upgrade
    // gets 3. It starts at 1 whatever the list holds, so the list must be empty on entry or two
    // pages would share a number.
    int page = 1;
    if (game->settings.english_flag) {
        Level_Section section;
        // A section that can't be read just brings no level pages; new upgrades still get theirs.
        if (Read_Level_Section_Of(level_number, nullptr, &section)) {
            for (const New_Item_Page_Line& line : section.pages) {
                game->new_item_pages.push_back(std::make_unique<New_Item_Info_Item>(
                    0.0f, 0.0f, page++, line.kind, line.name, line.description, line.picture, 0.0f, 0.0f,
                    k_Tag_New_Item_Info_Item, game));
            }
        }
    }
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (!item->is_new) {
            continue;
        }
        // Clearing the flag makes the upgrade show up once; a second call adds no page for it.
        item->is_new = false;
        // The catalogue's texts already have blanks for underscores.
        game->new_item_pages.push_back(std::make_unique<New_Item_Info_Item>(
            0.0f, 0.0f, page++, "<Upgrade>", item->name, item->description, item->picture, 0.0f, 0.0f,
            k_Tag_New_Item_Info_Item, game));
    }
}

Pictures_Ahead Prepare_New_Item_Pictures(int level_number, const Game* game, Engine* engine) {
    Level_Section section;
    // With texts off the section isn't even read, since its pages would not be made. A failed read
    // is passed on as null, which leaves the upgrades alone to be prepared.
    const bool read = game->settings.english_flag && Read_Level_Section_Of(level_number, nullptr, &section);
    return Prepare_New_Item_Pictures(read ? &section : nullptr, game, engine);
}

// Follows the same choices as Load_New_Item_Pages but leaves the new flags set, so the later
// loading still finds its upgrades.
Pictures_Ahead Prepare_New_Item_Pictures(const Level_Section* section, const Game* game, Engine* engine) {
    Pictures_Ahead ahead;
    std::vector<std::string> pictures;
    if (game->settings.english_flag && section != nullptr) {
        for (const New_Item_Page_Line& line : section->pages) {
            pictures.push_back(line.picture);
        }
    }
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (item->is_new) {
            pictures.push_back(item->picture);
        }
    }
    for (const std::string& picture : pictures) {
        ahead.Add(k_Pictures_Script, picture, engine);
    }
    // The panel is asked for only when there is at least one picture, because without pages the
    // window has nothing to show.
    if (!pictures.empty()) {
        ahead.Add(k_Window_Script, "object_sprite", engine);
    }
    return ahead;
}

New_Item_Info::New_Item_Info(float window_x, float window_y, float appear_delay, float close_delay,
                             const std::string& tag, Game* game)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface), x(window_x), y(window_y) {
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    // Corners run round the screen from the top left, as the quad's vertices must follow its
    // outline.
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        dim_.v[i].x = corners[i][0];
        dim_.v[i].y = corners[i][1];
        dim_.v[i].z = 0.5f;
        // Fully transparent at first; Render puts in the colour with the current dim level.
        dim_.v[i].col = 0;
    }
    dim_.tex = 0;
    dim_.blend = BLEND_ALPHABLEND;
    resource_manager = std::make_unique<Resource_Manager>(k_Window_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    font = game->fonts.font_normal;
    modal = true;
    game->modal_window_open = true;
}

New_Item_Info::~New_Item_Info() {
    resource_manager->Purge();
}

// Turning past the last page leaves current_page one too high: with three pages it becomes 4, and
// the counter still reads "3 of 3".
int New_Item_Info::ShownPage(const Game* game) const {
    return std::min(current_page, static_cast<int>(game->new_item_pages.size()));
}

void New_Item_Info::Render(const Frame& frame) {
    Game* game = frame.game;
    const uint32_t dim = Screen_Colour(highlight, 0x000000);
    for (Vertex& vertex : dim_.v) {
        vertex.col = dim;
    }
    frame.engine->Gfx_RenderQuad(&dim_);
    if (sprite != nullptr) {
        sprite->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // The list holds plain Windows, hence the cast. After the last page no number matches, so the
    // panel fades out without a page.
    for (const std::unique_ptr<Window>& window : game->new_item_pages) {
        auto* page = dynamic_cast<New_Item_Info_Item*>(window.get());
        if (page != nullptr && page->page == current_page) {
            // Pages are loaded at 0, 0 and take the window's position here, before they draw.
            page->x = x;
            page->y = y;
            page->Render(frame);
        }
    }
    if (font != nullptr) {
        font->SetScale(1.0f);
        font->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        Bitmap_Font::PrintFormatted(font, x, y + 190, k_Text_Centre, "%d of %d", ShownPage(game),
                                    static_cast<int>(game->new_item_pages.size()));
    }
}

// Appearing and closing each end the call early, so pages are updated and turned only while the
// window is settled.
bool New_Item_Info::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    if (appearing) {
        if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
            alpha += k_Window_Fade_In_Rate * dt;
            highlight = std::fmin(highlight + k_Window_Fade_In_Rate * dt, k_Dim_Level);
            if (alpha >= 255.0f) {
                alpha = 255.0f;
                may_fade_in = false;
                appearing = false;
                if (game->settings.english_flag) {
                    // Made when the panel is fully opaque, so no page can be turned during the
                    // fade-in. It shares the window's tag and closes with it.
                    next_button_ =
                        static_cast<Window_Button*>(game->AddElement(std::make_unique<Window_Button>(
                            x + 240, y + 185, "next", "object_mouseover_sprite", 0.0f, 0.0f, tag, game)));
                }
                game->audio.PlayOnIdle(frame.engine, game->sounds.message3, channel);
            }
        }
        return true;
    }
    if (closing) {
        if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
            alpha = std::fmax(alpha - k_Window_Fade_Out_Rate * dt, 0.0f);
            highlight = std::fmax(highlight - k_Dim_Fade_Rate * dt, 0.0f);
            if (alpha <= 0.0f) {
                may_fade_out = false;
                closing = false;
                game->modal_window_open = false;
                // Destroys the pages at the end of the fade, which also gives the next loading the
                // empty list its numbering needs.
                game->new_item_pages.clear();
                return false;
            }
        }
        return true;
    }
    UpdateLifeCycle(dt, k_Window_Fade_Out_Rate, k_Window_Fade_Out_Rate);
    if (hidden || hide_request || show_request) {
        return true;
    }
    // Pages get a flag of their own in place of the frame's, so nothing they do with it reaches
    // the other windows.
    bool no_pointer = false;
    const Frame page_frame{dt, frame.engine, game, &no_pointer};
    for (const std::unique_ptr<Window>& window : game->new_item_pages) {
        auto* page = dynamic_cast<New_Item_Info_Item*>(window.get());
        if (page != nullptr && page->page == current_page) {
            page->Update(page_frame);
        }
    }
    NextPage(frame);
    return true;
}

void New_Item_Info::NextPage(const Frame& frame) {
    Window_Button* next = next_button_.Get();
    if (next == nullptr || !next->clicked) {
        return;
    }
    Game* game = frame.game;
    // Pages only advance; there is no way back. With two pages the second click makes this 3,
    // which is past the end and closes the window.
    ++current_page;
    if (current_page > static_cast<int>(game->new_item_pages.size())) {
        game->CloseByTag(tag);
    }
    game->audio.PlayOnIdle(frame.engine, game->sounds.arrow, channel);
    // Left set, the flag would turn a page in each following frame. The button is still used after
    // the tag was closed, so closing must leave it alive for now.
    next->clicked = false;
}

// The page list is left in place here, because Render still counts it during the fade-out; Update
// empties it at the end.
void New_Item_Info::Close(Game* game) {
    CloseAndClearHighlight(game);
}
