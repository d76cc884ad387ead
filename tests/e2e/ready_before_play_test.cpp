// A level holds what it can show and play before its play begins: level 5 is played headless on the
// real game and data, from "continue" through the briefing, the arrange phase and its new-item pages
// into the waves; there its boss comes in, every other sheet of the level is drawn, a line is written
// in each of the game's fonts, its sounds play and its music changes. No frame from the arrange phase on
// decodes a picture, waits for one or reads a sound, no sheet of another level's boss is ever decoded, and no
// picture is decoded twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/wave.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "interface/new_item_info.h"
#include "interface/text_button.h"
#include "interface/unit_bar.h"
#include "platform/sdl_engine.h"

namespace {

constexpr int k_Max_Frames = 60 * 90;
constexpr int k_Click_Pause = 20;  // frames between two clicks, so each press runs its course
constexpr int k_Wave_Frames = 60 * 4;

class Ready_Before_Play : public ::testing::Test {
protected:
    // Clicks the idle button with that caption; false while there is none or a click is pending.
    bool Press(const std::string& caption) {
        if (run_.Frame() < next_click_) return false;
        for (const std::unique_ptr<Window>& element : run_.game()->elements) {
            auto* button = dynamic_cast<Text_Button*>(element.get());
            if (button && button->caption == caption && !button->appearing && !button->closing &&
                button->mouse_rect.x2 > button->mouse_rect.x1) {
                Click(*button);
                return true;
            }
        }
        return false;
    }

    // Places the next unit of the bar on a free cell; false once none is left to place.
    bool Place_Unit() {
        Game* game = run_.game();
        Unit_Bar* bar = game->unit_bar.Get();
        if (!bar || bar->buttons.empty()) return false;
        if (run_.Frame() < next_click_ || game->modal_window_open) return true;
        if (!game->placement_mode) {
            Unit_Button* button = bar->buttons.front().get();
            if (!button->appearing && !button->closing && button->mouse_rect.x2 > button->mouse_rect.x1)
                Click(*button);
            return true;
        }
        for (const std::unique_ptr<Place_Point>& cell : game->placement_grid) {
            if (!cell->taken && cell->shown && cell->mouse_rect.x2 > cell->mouse_rect.x1) {
                Click(*cell);
                return true;
            }
        }
        return false;
    }

    void Click(const Window& element) {
        run_.Click_Element(element);
        next_click_ = run_.Frame() + k_Click_Pause;
    }

    // The level's bosses, as their waves bring them, and one drawing of every other sprite and
    // texture of the level.
    void Show_The_Level() {
        Game* game = run_.game();
        Engine* engine = run_.engine();
        for (const auto& wave : game->level->waves) {
            for (const auto& line : wave->spawn_lines) {
                if (!line->BringsBoss()) continue;
                Spawn_Request request;
                request.name = line->BroughtKind();
                request.key = request.name;
                if (std::unique_ptr<World_Object> boss = Spawn_Kinds().Spawn(request, game, engine))
                    game->level->AddObject(std::move(boss));
            }
        }
        const Level_Sprites& sprites = game->level->level_sprites;
        const std::set<std::string> other_bosses = Spawn_Kinds().ArtNotBrought({"<Boss_Karanwar>"});
        engine->Gfx_BeginScene();
        for (size_t i = 0; i < Level_Sprites::k_Sprite_Count; ++i)
            if (sprites.sprites[i] && other_bosses.count(Level_Sprites::k_Sprite_Names[i]) == 0)
                sprites.sprites[i]->RenderTransformed(100, 100, 0, 1);
        for (size_t i = 0; i < Level_Sprites::k_Texture_Count; ++i) {
            if (!sprites.textures[i] || other_bosses.count(Level_Sprites::k_Texture_Names[i]) != 0) continue;
            Sprite frame(Sprite_Texture::Picture(sprites.textures[i]), 0, 0, 64, 64);
            frame.RenderTransformed(200, 200, 0, 1);
        }
        // And a line in each of the Game's fonts, as the score popups and the counters write them.
        const Game_Fonts& fonts = game->fonts;
        for (Bitmap_Font* font : {fonts.font_big, fonts.font_normal, fonts.font_small, fonts.font_small2,
                                  fonts.font_score_big, fonts.font_score_normal})
            if (font) font->Render(300, 300, k_Text_Left, "+250");
        engine->Gfx_EndScene();
    }

    void Play_The_Sounds() {
        Game* game = run_.game();
        Engine* engine = run_.engine();
        const Game_Sounds& s = game->sounds;
        for (HEFFECT effect : s.small_explosion) engine->Effect_PlayEx(effect, 10);
        for (HEFFECT effect : s.medium_explosion) engine->Effect_PlayEx(effect, 10);
        for (HEFFECT effect : s.large_explosion) engine->Effect_PlayEx(effect, 10);
        for (HEFFECT effect : {s.superexplosion, s.boss_arrive, s.win_short, s.lose_short, s.emp_strike,
                               s.superweapon, s.hacking, s.unlock_collect})
            engine->Effect_PlayEx(effect, 10);
    }

    Harness_Game run_;
    int next_click_ = 0;
};

}  // namespace

TEST_F(Ready_Before_Play, NoFrameOfPlayDecodesAPictureOrReadsASound) {
    Settings settings = Harness_Settings();
    settings.screen_width = 1024;
    settings.screen_height = 768;
    settings.windowed = true;
    settings.current_level = 5;
    ASSERT_TRUE(run_.Start(settings)) << run_.Error();
    auto* sdl = static_cast<Sdl_Engine*>(run_.engine());
    std::vector<std::string> decoded;
    sdl->Harness_Log_Decodes(&decoded);

    enum class Step { Menu, Briefing, Arrange, Waves, Music, Done };
    Step step = Step::Menu;
    Harness_Stalls in_play;  // the counts when play began
    bool playing = false;
    int wave_frames = 0;
    run_.Run(k_Max_Frames, [&](Harness_Game& h) {
        Game* game = h.game();
        if (!playing && game->level_running) {
            playing = true;
            in_play = sdl->Harness_Stall_Counts();
        }
        switch (step) {
            case Step::Menu:
                if (Press("continue")) step = Step::Briefing;
                break;
            case Step::Briefing:
                if (Press("next")) step = Step::Arrange;
                break;
            case Step::Arrange:
                if (game->HasElement(k_Tag_New_Item_Info)) {
                    Press("next");
                } else if (!Place_Unit() && Press("stArt gAme")) {
                    step = Step::Waves;
                }
                break;
            case Step::Waves:
                if (game->arrange_phase || ++wave_frames < k_Wave_Frames) break;
                Show_The_Level();
                Play_The_Sounds();
                if (Music_Player* music = game->music_player.Get())
                    music->Play("boss_theme", game, h.engine());
                step = Step::Music;
                break;
            case Step::Music:
                // The switch waits for the fade-out of the waves' theme.
                if (++wave_frames > k_Wave_Frames + 3 * 60) step = Step::Done;
                break;
            case Step::Done:
                break;
        }
        return step == Step::Done;
    });
    sdl->Harness_Log_Decodes(nullptr);
    ASSERT_EQ(step, Step::Done) << "the level was not played through";
    ASSERT_TRUE(playing);
    ASSERT_EQ(run_.game()->music_player.Get()->track, "boss_theme");

    const Harness_Stalls& now = sdl->Harness_Stall_Counts();
    EXPECT_EQ(now.decodes, in_play.decodes) << "pictures decoded at their first draw in play";
    EXPECT_EQ(now.waits, in_play.waits) << "draws in play that waited for the worker";
    EXPECT_EQ(now.cpu_copies, in_play.cpu_copies) << "pictures decoded again in play for the CPU";
    EXPECT_EQ(now.sound_loads, in_play.sound_loads) << "sounds read or decoded in play";
    EXPECT_GT(now.prepared, 0u);

    std::map<std::string, int> times;
    for (const std::string& name : decoded) ++times[name];
    EXPECT_EQ(times.count("TResources/Textures/boss1.png"), 1u) << "the level's own boss";
    for (const char* other : {"boss2.png", "boss3.png", "boss4.png", "boss5.png", "boss_shield.png"})
        EXPECT_EQ(times.count(std::string("TResources/Textures/") + other), 0u)
            << other << " is no boss of level 5";
    for (const auto& [name, count] : times) EXPECT_EQ(count, 1) << name << " decoded " << count << " times";
}
