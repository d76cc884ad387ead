// The interface's scripts as the run folder holds them (make_art's art and the hand-written font
// scripts that include it, with the font files), read through the game's own resource manager on the
// fake engine with the real texture sizes: they parse and load without a log line, declare every name
// of their group in data/names.txt, and every region the game cuts lies inside its texture.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_entry.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "platform/png_size.h"
#include "tests/support/fake_engine.h"
#include "tools/lint/names_list.h"

namespace {

const char* const k_Scripts[] = {
    "interface.txt",
    "static_bg.txt",
    "popup_message.txt",
    "menu_item.txt",
    "window_button.txt",
    "logo.txt",
    "cursor.txt",
    "new_game_confirmation.txt",
    "options_window.txt",
    "ingame_options.txt",
    "briefing.txt",
    "briefing_pics.txt",
    "new_item_info.txt",
    "new_item_pics.txt",
    "level_complete_stats.txt",
    "level_fail_stats.txt",
    "game_complete_stats.txt",
    "congratulation.txt",
    "game_bar.txt",
    "level_progress_panel.txt",
    "score_panel.txt",
    "turret_button.txt",
    "mine_button.txt",
    "asteroid_button.txt",
    "extra_turret_button.txt",
    "generator_button.txt",
    "friendly_destroyer_button.txt",
    "friendly_cruiser_button.txt",
    "friendly_battleship_button.txt",
    "wall_a_button.txt",
    "wall_b_button.txt",
};

const std::string k_Folder = "TResources/Resource_Scripts/";

struct Size {
    int w = 0, h = 0;
};

// A box in pixels, relative to the point a sprite is drawn at.
struct Box {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

bool Read_File(const std::filesystem::path& path, std::string* bytes, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(limit, '\0');
    in.read(bytes->data(), static_cast<std::streamsize>(limit));
    bytes->resize(static_cast<size_t>(in.gcount()));
    return in.good() || in.eof();
}

// The size the game cuts regions in: the drawn size of a sheet stored at a lower density.
bool Png_Size(const std::filesystem::path& path, Size* size) {
    std::string bytes;
    Png_Extent extent;
    if (!Read_File(path, &bytes, 4096) || !Read_Png_Size(bytes.data(), bytes.size(), &extent)) {
        return false;
    }
    size->w = extent.width;
    size->h = extent.height;
    return size->w > 0 && size->h > 0;
}

class InterfaceScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(names.Load(std::string(STARVAULT_SOURCE_DIR) + "/data/names.txt", &error)) << error;
        const std::filesystem::path run(STARVAULT_RUN_DIR);
        ASSERT_TRUE(std::filesystem::exists(run / k_Folder / "interface_art.txt"))
            << "the art_data target writes the interface's scripts into " << run;
        // Scripts and font files as text, every picture by its size.
        for (const char* folder :
             {"TResources/Resource_Scripts", "TResources/Fonts", "TResources/Textures"}) {
            for (const auto& file : std::filesystem::directory_iterator(run / folder)) {
                const std::string name = std::string(folder) + "/" + file.path().filename().string();
                const std::string extension = file.path().extension().string();
                if (extension == ".png") {
                    Size size;
                    ASSERT_TRUE(Png_Size(file.path(), &size)) << name;
                    engine.Add_Texture(name, size.w, size.h);
                    sizes[name] = size;
                } else if (extension == ".txt" || extension == ".fnt") {
                    std::string text;
                    ASSERT_TRUE(Read_File(file.path(), &text, 4u << 20)) << name;
                    engine.Add_File(name, text);
                }
            }
        }
        for (const char* script : k_Scripts) {
            managers[script] = std::make_unique<Resource_Manager>((k_Folder + script).c_str());
        }
    }

    const Name_Group& Group(const std::string& script) const {
        static const Name_Group empty;
        const Name_Group* group = names.FindGroup(script);
        EXPECT_NE(group, nullptr) << script << " has no group in data/names.txt";
        return group != nullptr ? *group : empty;
    }

    Resource_Manager& Manager(const std::string& script) { return *managers.at(script); }

    const Sprite_Settings* Sprite_Of(const std::string& script, const std::string& name) {
        const auto* entry =
            static_cast<const Sprite_Entry*>(Manager(script).FindEntry(RES_SPRITE, name.c_str()));
        EXPECT_NE(entry, nullptr) << script << ": no sprite " << name;
        return entry != nullptr ? &entry->settings : nullptr;
    }

    // The size of the picture a sprite is cut from; false when its texture is not declared or missing.
    bool Texture_Size(const std::string& script, const std::string& texture, Size* size) {
        const auto* entry =
            static_cast<const Texture_Entry*>(Manager(script).FindEntry(RES_TEXTURE, texture.c_str()));
        if (entry == nullptr) {
            ADD_FAILURE() << script << ": texture " << texture << " is not declared";
            return false;
        }
        const auto found = sizes.find(entry->settings.file);
        if (found == sizes.end()) {
            ADD_FAILURE() << script << ": no picture " << entry->settings.file;
            return false;
        }
        *size = found->second;
        return true;
    }

    // Reports a region outside its texture.
    void Expect_Inside(const std::string& script, const std::string& name, const Sprite_Settings& region,
                       float w, float h) {
        Size size;
        if (!Texture_Size(script, region.texture, &size)) return;
        EXPECT_TRUE(region.x >= 0 && region.y >= 0 && w > 0 && h > 0 && region.x + w <= size.w &&
                    region.y + h <= size.h)
            << script << ": " << name << " (" << region.x << ", " << region.y << ", " << w << ", " << h
            << ") outside " << size.w << " x " << size.h;
    }

    // Where a text lands: the bounds of the glyph quads the font draws for it at (x, y).
    Box Text_Box(Bitmap_Font& font, float x, float y, Text_Alignment align, const char* text) {
        engine.quads.clear();
        font.Render(x, y, align, text);
        Box box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Quad& quad : engine.quads) {
            for (const Vertex& corner : quad.v) {
                box.x1 = std::min(box.x1, corner.x);
                box.y1 = std::min(box.y1, corner.y);
                box.x2 = std::max(box.x2, corner.x);
                box.y2 = std::max(box.y2, corner.y);
            }
        }
        EXPECT_FALSE(engine.quads.empty()) << text;
        return box;
    }

    // The highest alpha of a sprite's pixels inside `box`, read through cairo; -1 when the picture
    // does not load or is stored at another size than the game cuts it in.
    int Max_Alpha_Under(const std::string& script, const std::string& name, const Box& box) {
        const Sprite_Settings* sprite = Sprite_Of(script, name);
        if (sprite == nullptr) return -1;
        const auto* entry = static_cast<const Texture_Entry*>(
            Manager(script).FindEntry(RES_TEXTURE, sprite->texture.c_str()));
        if (entry == nullptr || sizes.count(entry->settings.file) == 0) return -1;
        const std::string path = std::string(STARVAULT_RUN_DIR) + "/" + entry->settings.file;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        const Size drawn = sizes[entry->settings.file];
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_width(surface) != drawn.w ||
            cairo_image_surface_get_height(surface) != drawn.h) {
            cairo_surface_destroy(surface);
            return -1;
        }
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Only the sprite's own region counts: its neighbours on the sheet are not drawn with it.
        const auto to_texture = [](float at, float origin, float hotspot, float low, float high) {
            return static_cast<int>(std::clamp(origin + hotspot + at, low, high));
        };
        const int x1 =
            to_texture(std::floor(box.x1), sprite->x, sprite->hotspot_x, sprite->x, sprite->x + sprite->w);
        const int x2 =
            to_texture(std::ceil(box.x2), sprite->x, sprite->hotspot_x, sprite->x, sprite->x + sprite->w);
        const int y1 =
            to_texture(std::floor(box.y1), sprite->y, sprite->hotspot_y, sprite->y, sprite->y + sprite->h);
        const int y2 =
            to_texture(std::ceil(box.y2), sprite->y, sprite->hotspot_y, sprite->y, sprite->y + sprite->h);
        int highest = 0;
        for (int y = y1; y < y2; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = x1; x < x2; ++x) highest = std::max(highest, static_cast<int>(row[x] >> 24));
        }
        cairo_surface_destroy(surface);
        return highest;
    }

    Names_List names;
    Fake_Engine engine;
    std::map<std::string, std::unique_ptr<Resource_Manager>> managers;
    std::map<std::string, Size> sizes;
};

TEST_F(InterfaceScriptsTest, ParseAndLoadWithoutALogLine) {
    for (const char* script : k_Scripts) {
        for (const Listed_Name& listed : Group(script).names) {
            if (listed.kind == Name_Kind::Sprite) Manager(script).GetSprite(listed.name.c_str());
            if (listed.kind == Name_Kind::Font) Manager(script).GetFont(listed.name.c_str());
            if (listed.kind == Name_Kind::Texture) Manager(script).GetTexture(listed.name.c_str());
        }
    }
    for (const std::string& line : engine.log_lines) ADD_FAILURE() << line;
}

TEST_F(InterfaceScriptsTest, DeclareEveryNameTheirOwnersFetch) {
    for (const char* script : k_Scripts) {
        Resource_Manager& manager = Manager(script);
        for (const Listed_Name& listed : Group(script).names) {
            const char* name = listed.name.c_str();
            switch (listed.kind) {
                case Name_Kind::Sprite: {
                    Sprite* sprite = manager.GetSprite(name);
                    ASSERT_NE(sprite, nullptr) << script << ": " << name;
                    EXPECT_NE(sprite->GetTexture(), 0u) << script << ": " << name << " has no texture";
                    break;
                }
                case Name_Kind::Font: {
                    // A missing or malformed font file still gives a font, one without glyphs.
                    Bitmap_Font* font = manager.GetFont(name);
                    ASSERT_NE(font, nullptr) << script << ": " << name;
                    EXPECT_GT(font->GetHeight(), 0.0f) << script << ": " << name << " has no glyphs";
                    EXPECT_GT(font->MeasureWidth("?", false), 0.0f) << script << ": " << name << " lacks '?'";
                    // Texts are drawn at the scale the code sets; the script's own must be 1.
                    EXPECT_EQ(font->GetScale(), 1.0f) << script << ": " << name;
                    break;
                }
                case Name_Kind::Texture:
                    // Declared, not found as a file of that name.
                    EXPECT_NE(manager.FindEntry(RES_TEXTURE, name), nullptr) << script << ": " << name;
                    EXPECT_NE(manager.GetTexture(name), 0u) << script << ": " << name;
                    break;
                default:
                    ADD_FAILURE() << script << ": unexpected kind for " << name;
            }
        }
    }
}

TEST_F(InterfaceScriptsTest, EveryRegionLiesInsideItsTexture) {
    for (const char* script : k_Scripts) {
        for (const Listed_Name& listed : Group(script).names) {
            if (listed.kind != Name_Kind::Sprite) continue;
            if (const Sprite_Settings* sprite = Sprite_Of(script, listed.name)) {
                Expect_Inside(script, listed.name, *sprite, sprite->w, sprite->h);
            }
        }
    }
}

// Bars the code cuts from the top left of their texture, at their fullest.
TEST_F(InterfaceScriptsTest, BarsTheCodeCutsStartAtTheTextureCorner) {
    struct Bar {
        const char* script;
        const char* name;
        float w, h;
    };
    const Bar bars[] = {
        {"interface.txt", "small_progress_line_sprite", 117, 9},
        {"interface.txt", "slot_progress_bar_sprite", 69, 60},
        {"level_progress_panel.txt", "object_mouseover_sprite", 782, 14},
    };
    for (const Bar& bar : bars) {
        const Sprite_Settings* sprite = Sprite_Of(bar.script, bar.name);
        if (sprite == nullptr) continue;
        EXPECT_EQ(sprite->x, 0) << bar.name;
        EXPECT_EQ(sprite->y, 0) << bar.name;
        Expect_Inside(bar.script, bar.name, *sprite, bar.w, bar.h);
    }
}

TEST_F(InterfaceScriptsTest, PopupBackdropHoldsItsLoopOfFrames) {
    // 64 frames of 512 x 128 from the corner, left to right, wrapping at the image's right edge.
    const auto* entry = static_cast<const Texture_Entry*>(
        Manager("interface.txt").FindEntry(RES_TEXTURE, "text_ani_texture"));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(sizes.count(entry->settings.file), 1u) << entry->settings.file;
    const Size size = sizes[entry->settings.file];
    ASSERT_GE(size.w, 512);
    const int columns = size.w / 512;
    EXPECT_LE((64 + columns - 1) / columns * 128, size.h);
}

TEST_F(InterfaceScriptsTest, HotspotsSitWhereTheCodeDrawsFrom) {
    // The menu background hangs from the middle of the right screen edge.
    if (const Sprite_Settings* menu = Sprite_Of("static_bg.txt", "bg_main_menu_sprite")) {
        EXPECT_EQ(menu->hotspot_x, menu->w);
        EXPECT_EQ(menu->hotspot_y, menu->h / 2);
    }
    // Bars are drawn from their left end.
    for (const char* name : {"small_progress_bar_sprite", "small_progress_line_sprite"}) {
        if (const Sprite_Settings* bar = Sprite_Of("interface.txt", name)) {
            EXPECT_LE(bar->hotspot_x, 4) << name;
        }
    }
    if (const Sprite_Settings* fill = Sprite_Of("level_progress_panel.txt", "object_mouseover_sprite")) {
        EXPECT_EQ(fill->hotspot_x, 0);
    }
    // The pointer's tip is where the mouse is.
    if (const Sprite_Settings* arrow = Sprite_Of("cursor.txt", "object_sprite")) {
        EXPECT_LE(arrow->hotspot_x, 4);
        EXPECT_LE(arrow->hotspot_y, 4);
    }
}

// The progress bar prints its label first and draws its frame over it, so the frame must be clear
// there: at most a fifth of the frame's alpha over the label keeps it at four fifths of white.
TEST_F(InterfaceScriptsTest, TheProgressFrameLeavesItsLabelClear) {
    Bitmap_Font* font = Manager("interface.txt").GetFont("font_small");
    ASSERT_NE(font, nullptr);
    // Printed at (x - 490, y - 16) of the panel's point, left-aligned.
    const Box label = Text_Box(*font, -490, -16, k_Text_Left, "level progress");
    const int alpha = Max_Alpha_Under("level_progress_panel.txt", "object_sprite", label);
    ASSERT_GE(alpha, 0);
    EXPECT_LE(alpha, 255 / 5);
}

// The briefing panel sits at the screen's centre and its two buttons at (W - 40, H - 110) and
// (W - 40, H - 60), right-aligned: the panel keeps clear of their captions, with a few pixels of
// dark between.
TEST_F(InterfaceScriptsTest, TheBriefingPanelKeepsClearOfItsButtons) {
    struct Screen {
        int w, h;
    };
    // The narrowest and the lowest screens offered: there the panel's corner comes nearest the buttons.
    const Screen screens[] = {{1024, 768}, {1152, 864}, {1280, 720}, {1360, 768}};
    struct Button {
        const char* caption;
        int rise;  // above the bottom edge
    };
    const Button buttons[] = {{"mAin Menu", 110}, {"next", 60}};
    constexpr float k_Gap = 4;
    constexpr int k_Dark = 12;  // alpha below this is the fading edge of the glow
    Bitmap_Font* font = Manager("menu_item.txt").GetFont("font_normal");
    ASSERT_NE(font, nullptr);
    for (const Screen& screen : screens) {
        for (const Button& button : buttons) {
            Box box = Text_Box(*font, static_cast<float>(screen.w - 40),
                               static_cast<float>(screen.h - button.rise), k_Text_Right, button.caption);
            box = {box.x1 - k_Gap - static_cast<float>(screen.w / 2),
                   box.y1 - k_Gap - static_cast<float>(screen.h / 2),
                   box.x2 + k_Gap - static_cast<float>(screen.w / 2),
                   box.y2 + k_Gap - static_cast<float>(screen.h / 2)};
            const int alpha = Max_Alpha_Under("briefing.txt", "object_sprite", box);
            ASSERT_GE(alpha, 0);
            EXPECT_LT(alpha, k_Dark) << screen.w << " x " << screen.h << ": " << button.caption;
        }
    }
}

TEST_F(InterfaceScriptsTest, BackgroundsCoverAWideScreen) {
    // Drawn at screen height / 1080: the widest screen offered, 1366 x 768, needs 1921 px.
    for (const Listed_Name& listed : Group("static_bg.txt").names) {
        const Sprite_Settings* background = Sprite_Of("static_bg.txt", listed.name);
        if (background == nullptr) continue;
        EXPECT_GE(background->w * 768 / 1080, 1366) << listed.name;
        EXPECT_GE(background->h, 1080) << listed.name;
    }
}

}  // namespace
