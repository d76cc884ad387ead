// The level's sprite script as make_art writes it into the run folder, read through the game's own
// resource manager on the fake engine with the real texture sizes: it parses without a log line,
// declares every name the level fetches (the [sprites.txt] group of data/names.txt), and every region
// the game cuts lies inside its texture.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/resource_entry.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "platform/png_size.h"
#include "tests/support/fake_engine.h"

namespace {

constexpr const char* k_Script = "TResources/Resource_Scripts/sprites.txt";

// The animations the code builds itself from level textures: frames of w by h from (0, 0), left to
// right, wrapping at the image's right edge.
struct Code_Animation {
    const char* texture;
    int frames;
    int w, h;
};

const Code_Animation k_Code_Animations[] = {
    {"explosion_bg_texture", 64, 256, 256},    {"explosion_bg2_texture", 64, 256, 256},
    {"explosion_bg3_texture", 64, 256, 256},   {"explosion_bg4_texture", 64, 256, 256},
    {"base_shield_ani_texture", 64, 256, 256}, {"base_reflect_shield_ani_texture", 64, 256, 256},
    {"bonus_shine_ani_texture", 64, 256, 256}, {"boss_shield_ani_texture", 16, 512, 512},
};

constexpr const char* k_Energy_Beam = "energy_beam_anim";
// The code cuts the beam strip at (0, 0, 15, 990) and the energy beam at (0, 0, 50, d), d up to 300.
constexpr int k_Beam_Width = 15, k_Beam_Length = 990;
constexpr int k_Energy_Width = 50, k_Energy_Length = 300;

struct Size {
    int w = 0, h = 0;
};

// Bounded: nothing the art tool writes comes near the limit.
bool Read_File(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || length > 64 * 1024 * 1024) return false;
    in.seekg(0, std::ios::beg);
    bytes->resize(static_cast<size_t>(length));
    in.read(bytes->data(), length);
    return in.gcount() == length;
}

// The size regions are cut in, as the engine reads it: a sheet stored at a lower density declares it.
bool Png_Size(const std::string& bytes, Size* size) {
    Png_Extent png;
    if (!Read_Png_Size(bytes.data(), bytes.size(), &png)) return false;
    size->w = png.width;
    size->h = png.height;
    return true;
}

struct Level_Names {
    std::vector<std::string> sprites, textures, animations;
};

// The [sprites.txt] group of the names list: "Kind name" lines, '#' comments.
bool Read_Level_Names(Level_Names* names) {
    std::string text;
    if (!Read_File(std::string(STARVAULT_SOURCE_DIR) + "/data/names.txt", &text)) return false;
    std::istringstream lines(text);
    std::string line;
    bool in_group = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            in_group = line.rfind("[sprites.txt]", 0) == 0;
            continue;
        }
        if (!in_group) continue;
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind == "Sprite") names->sprites.push_back(name);
        if (kind == "Texture") names->textures.push_back(name);
        if (kind == "Animation") names->animations.push_back(name);
    }
    return true;
}

class SpritesScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Read_Level_Names(&names)) << "data/names.txt is missing";
        // The level's load list: 175 sprites, 8 textures and 1 animation.
        ASSERT_EQ(names.sprites.size(), 175u);
        ASSERT_EQ(names.textures.size(), 8u);
        ASSERT_EQ(names.animations.size(), 1u);
        std::string script;
        ASSERT_TRUE(Read_File(std::string(STARVAULT_RUN_DIR) + "/" + k_Script, &script))
            << k_Script << " is missing: the art_data target writes it";
        engine.Add_File(k_Script, script);
        manager = std::make_unique<Resource_Manager>(k_Script);
        // Entries load lazily, so the textures can be served after the parse.
        std::vector<std::string> textures;
        for (const std::string& name : names.sprites) {
            if (const Sprite_Entry* sprite = Find<Sprite_Entry>(RES_SPRITE, name)) {
                textures.push_back(sprite->settings.texture);
            }
        }
        textures.insert(textures.end(), names.textures.begin(), names.textures.end());
        for (const Code_Animation& animation : k_Code_Animations) textures.push_back(animation.texture);
        for (const std::string& name : names.animations) {
            if (const Animation_Entry* animation = Find<Animation_Entry>(RES_ANIMATION, name)) {
                textures.push_back(animation->settings.texture);
            }
        }
        for (const std::string& texture : textures) Serve_Texture(texture);
    }

    template <class Entry>
    const Entry* Find(Resource_Kind kind, const std::string& name) const {
        return static_cast<const Entry*>(manager->FindEntry(kind, name.c_str()));
    }

    void Serve_Texture(const std::string& texture) {
        if (sizes.count(texture) != 0) return;
        const Texture_Entry* entry = Find<Texture_Entry>(RES_TEXTURE, texture);
        if (entry == nullptr) return;  // the declaration tests report it
        std::string bytes;
        Size size;
        if (!Read_File(std::string(STARVAULT_RUN_DIR) + "/" + entry->settings.file, &bytes) ||
            !Png_Size(bytes, &size)) {
            ADD_FAILURE() << texture << ": no PNG at " << entry->settings.file;
            return;
        }
        engine.Add_Texture(entry->settings.file, size.w, size.h);
        sizes[texture] = size;
    }

    // Reports a region outside its texture; true when it fits.
    bool Fits(const std::string& name, const Sprite_Settings& region) {
        const auto found = sizes.find(region.texture);
        if (found == sizes.end()) {
            ADD_FAILURE() << name << ": texture \"" << region.texture << "\" is not declared";
            return false;
        }
        const Size size = found->second;
        const bool fits = region.x >= 0 && region.y >= 0 && region.w > 0 && region.h > 0 &&
                          region.x + region.w <= size.w && region.y + region.h <= size.h;
        EXPECT_TRUE(fits) << name << ": (" << region.x << ", " << region.y << ", " << region.w << ", "
                          << region.h << ") outside " << size.w << " x " << size.h;
        return fits;
    }

    Level_Names names;
    Fake_Engine engine;
    std::unique_ptr<Resource_Manager> manager;
    std::map<std::string, Size> sizes;
};

TEST_F(SpritesScriptTest, ParsesAndLoadsEverythingWithoutALogLine) {
    for (const std::string& name : names.sprites) manager->GetSprite(name.c_str());
    for (const std::string& name : names.textures) manager->GetTexture(name.c_str());
    for (const std::string& name : names.animations) manager->GetAnimation(name.c_str());
    for (const std::string& line : engine.log_lines) ADD_FAILURE() << line;
}

TEST_F(SpritesScriptTest, DeclaresEveryNameTheLevelFetches) {
    for (const std::string& name : names.sprites) {
        Sprite* sprite = manager->GetSprite(name.c_str());
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_NE(sprite->GetTexture(), 0u) << name << " has no texture";
    }
    for (const std::string& name : names.textures) {
        // Declared, not found as a file of that name.
        EXPECT_NE(Find<Texture_Entry>(RES_TEXTURE, name), nullptr) << name;
        EXPECT_NE(manager->GetTexture(name.c_str()), 0u) << name;
    }
    for (const std::string& name : names.animations) {
        Animation* animation = manager->GetAnimation(name.c_str());
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_NE(animation->GetTexture(), 0u) << name;
    }
}

TEST_F(SpritesScriptTest, EveryRegionLiesInsideItsTexture) {
    for (const std::string& name : names.sprites) {
        const Sprite_Entry* sprite = Find<Sprite_Entry>(RES_SPRITE, name);
        if (sprite != nullptr) Fits(name, sprite->settings);
    }
    for (const std::string& name : names.animations) {
        const Animation_Entry* animation = Find<Animation_Entry>(RES_ANIMATION, name);
        if (animation != nullptr) Fits(name, animation->settings);
    }
}

TEST_F(SpritesScriptTest, TexturesHoldTheAnimationsTheCodeBuilds) {
    for (const Code_Animation& animation : k_Code_Animations) {
        const auto found = sizes.find(animation.texture);
        ASSERT_NE(found, sizes.end()) << animation.texture;
        const Size size = found->second;
        ASSERT_GE(size.w, animation.w) << animation.texture;
        const int columns = size.w / animation.w;
        const int rows = (animation.frames + columns - 1) / columns;
        EXPECT_LE(rows * animation.h, size.h) << animation.texture << ": the last frames fall off the image";
    }
}

TEST_F(SpritesScriptTest, StripsTheCodeCutsStartAtTheTextureCorner) {
    const Sprite_Entry* beam = Find<Sprite_Entry>(RES_SPRITE, "beam_red_sprite");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->settings.x, 0);
    EXPECT_EQ(beam->settings.y, 0);
    Sprite_Settings cut = beam->settings;
    cut.w = k_Beam_Width;
    cut.h = k_Beam_Length;
    EXPECT_TRUE(Fits("beam_red_sprite at its longest", cut));

    // The energy beam's region height changes every frame, and the row wrap would use it: all frames
    // must lie in the first row.
    const Animation_Entry* energy = Find<Animation_Entry>(RES_ANIMATION, k_Energy_Beam);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->settings.x, 0);
    EXPECT_EQ(energy->settings.y, 0);
    EXPECT_EQ(energy->settings.w, k_Energy_Width);
    Sprite_Settings strip = energy->settings;
    strip.w = static_cast<float>(k_Energy_Width * energy->settings.frames);
    strip.h = k_Energy_Length;
    EXPECT_TRUE(Fits("energy_beam_anim, every frame at the longest", strip));
}

}  // namespace
