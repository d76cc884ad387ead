// What a level makes ready before its play: the sheets of what its waves can bring are decoded
// ahead, each once, and those only another level's boss shows are left alone; the music it may start
// is checked ahead from the menu, read and held, the boss's only where a boss comes, and what can no
// longer play goes once the waves' theme plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/spawn_table.h"
#include "tests/core/level_fixture.h"

namespace {

// A few of the level's sprites on sheets of their own, as the real script lays them out.
constexpr const char* k_Sprites =
    "Texture \"enemies_texture\" { filename = \"enemies.png\" }\n"
    "Texture \"shots_effects_texture\" { filename = \"shots.png\" }\n"
    "Texture \"boss1_texture\" { filename = \"boss1.png\" }\n"
    "Texture \"boss5_texture\" { filename = \"boss5.png\" }\n"
    "Texture \"boss_shield_ani_texture\" { filename = \"boss_shield.png\" }\n"
    "Sprite \"fighter_sprite\" { texture = \"enemies_texture\" rect = 0, 0, 8, 8 }\n"
    "Sprite \"bomber_sprite\" { texture = \"enemies_texture\" rect = 8, 0, 8, 8 }\n"
    "Sprite \"laser_red_sprite\" { texture = \"shots_effects_texture\" rect = 0, 0, 4, 4 }\n"
    "Sprite \"boss1_sprite\" { texture = \"boss1_texture\" rect = 0, 0, 32, 32 }\n"
    "Sprite \"karanwar_turret_sprite\" { texture = \"boss1_texture\" rect = 32, 0, 8, 8 }\n"
    "Sprite \"boss5_sprite\" { texture = \"boss5_texture\" rect = 0, 0, 32, 32 }\n";

constexpr const char* k_Tracks =
    "Stream \"place_units_ambience\" { filename = \"place.ogg\" }\n"
    "Stream \"ingame_theme1\" { filename = \"theme1.ogg\" }\n"
    "Stream \"ingame_theme2\" { filename = \"theme2.ogg\" }\n"
    "Stream \"ingame_theme3\" { filename = \"theme3.ogg\" }\n"
    "Stream \"ingame_theme4\" { filename = \"theme4.ogg\" }\n"
    "Stream \"boss_theme\" { filename = \"boss_theme.ogg\" }\n"
    "Stream \"silence\" { filename = \"silence.ogg\" }\n"
    "Stream \"level_win\" { filename = \"win.ogg\" }\n";

// A section whose one wave holds these spawn lines.
std::string Section(const std::string& lines) {
    return "Level ( 4 Test 1 2 1 )\nx\ny\nA ( 0 )\n{\n}\nB ( 0 )\n{\n}\nC ( 0 )\n{\n}\nD ( 0 )\n{\n}\n"
           "Waves ( 1 )\n{\nWave ( 1 60 )\n{\n" +
           lines + "}\n}\n";
}

class Level_Prepare_Test : public Level_Fixture {
protected:
    void SetUp() override {
        Level_Fixture::SetUp();
        engine.Add_File(k_Level_Sprite_Script, k_Sprites);
        for (const char* sheet : {"enemies.png", "shots.png", "boss1.png", "boss5.png", "boss_shield.png"}) {
            engine.Add_Texture(sheet, 64, 64);
        }
        engine.Add_File(k_Music_Script, k_Tracks);
        for (const char* track : {"place.ogg", "theme1.ogg", "theme2.ogg", "theme3.ogg", "theme4.ogg",
                                  "boss_theme.ogg", "silence.ogg", "win.ogg"}) {
            engine.Add_File(track, "ogg");
        }
        engine.Add_File(k_Level_Script, "Resource \"level_4\" { filename = \"level_4.txt\" }\n");
        // The bosses' own art, as the enemies register it.
        Spawn_Kinds().RegisterOwnArt("<Boss_Karanwar>", {"boss1_sprite", "karanwar_turret_sprite"});
        Spawn_Kinds().RegisterOwnArt(k_Spawn_Final_Boss, {"boss5_sprite", "boss_shield_ani_texture"});
    }

    void Load(const std::string& lines) {
        engine.Add_File("level_4.txt", Section(lines));
        MakeGame();
        engine.prepared_textures.clear();  // what the Game asked for at its start
        ASSERT_TRUE(level().Load("level_4", game.get(), &engine));
    }

    std::vector<std::string> Prepared() const {
        std::vector<std::string> sheets = engine.prepared_textures;
        std::sort(sheets.begin(), sheets.end());
        return sheets;
    }
    std::vector<std::string> Held() const {
        std::vector<std::string> tracks = engine.Live_Streams();
        std::sort(tracks.begin(), tracks.end());
        return tracks;
    }
};

}  // namespace

TEST_F(Level_Prepare_Test, TheSheetsOfWhatTheWavesBringAreDecodedAheadAndNoOtherBoss) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::string> sheets;  // each asked for once, however many sprites it holds
    };
    const Case cases[] = {
        {"ships only", "Fighter ( 1 4 6 <F> 30 )\nBomber ( 1 4 6 <B> 30 )\n", {"enemies.png", "shots.png"}},
        {"a boss line",
         "Fighter ( 1 4 6 <F> 30 )\nBoss ( 5 1 1 <Boss_Karanwar> 0 )\n",
         {"boss1.png", "enemies.png", "shots.png"}},
        {"the last boss, with its shield",
         "Boss_Last ( 5 1 1 <Boss_Krollmox2> 0 )\n",
         {"boss5.png", "boss_shield.png", "enemies.png", "shots.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines);
        EXPECT_EQ(Prepared(), c.sheets);
        game.reset();
    }
}

TEST_F(Level_Prepare_Test, TheMusicItMayStartIsHeldAndWhatCanNoLongerPlayGoesWithTheTheme) {
    Load("Fighter ( 1 4 6 <F> 30 )\n");
    const std::vector<std::string> start = {"place.ogg",  "silence.ogg", "theme1.ogg",
                                            "theme2.ogg", "theme3.ogg",  "theme4.ogg"};
    EXPECT_EQ(Held(), start) << "the boss's music only comes with a boss";

    // The arrange phase's music goes on to the waves' theme: until then the level holds it all.
    Music_Player* music = AddMusicPlayer();
    music->Play("place_units_ambience", game.get(), &engine);
    level().Update(game->MakeFrame(&engine, 0.1f));
    EXPECT_EQ(Held().size(), start.size() + 1) << "the player's track beside the level's";
    engine.Finish_Channel(music->channel);
    music->Play("ingame_theme2", game.get(), &engine);
    level().Update(game->MakeFrame(&engine, 0.1f));
    EXPECT_EQ(Held(), (std::vector<std::string>{"silence.ogg", "theme2.ogg", "theme2.ogg"}))
        << "the theme is the player's and the level's; the level's end still has its silence";

    // With a boss the level holds its music as well, through the waves.
    game.reset();
    Load("Boss ( 5 1 1 <Boss_Karanwar> 0 )\n");
    const std::vector<std::string> held = Held();
    EXPECT_EQ(std::count(held.begin(), held.end(), "boss_theme.ogg"), 1);
}

// Where the main menu first shows, the music player has the engine check every track a level may
// start ahead: the files a level with a boss holds, and no other.
TEST_F(Level_Prepare_Test, TheTracksALevelMayStartAreCheckedAheadFromTheMenu) {
    MakeGame();
    AddMusicPlayer();
    std::vector<std::string> prepared = engine.prepared_streams;
    std::sort(prepared.begin(), prepared.end());
    Load("Boss ( 5 1 1 <Boss_Karanwar> 0 )\n");
    EXPECT_EQ(prepared, Held());
    EXPECT_EQ(std::count(prepared.begin(), prepared.end(), "win.ogg"), 0) << "a screen's own track is not";
}
