/*
 * Opens the pause menu in a running Game and checks what it does to sounds, settings and the
 * level. The music player and all sound channels are given started sounds in SetUp, so that each
 * one can be seen to pause and go on. Pause stands in for the game's handling of Esc, Run moves
 * the whole game on, and Press clicks an item by its caption. The items appear only after the
 * dim-in, so a test has to Run before it can Press.
 */
#include "interface/ingame_menu.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/level.h"
#include "core/music_player.h"
#include "core/world_object.h"
#include "interface/unit_bar.h"
#include "tests/interface/hud_fixture.h"

class InGame_Menu_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        Make_Hud_Game();
        auto player = std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 0.0f, game.get(), &engine);
        player->channel = Start_Sound();
        music = static_cast<Music_Player*>(game->AddElement(std::move(player)));
        game->music_player = music;
        for (int slot = 0; slot < k_Sound_Channel_Count; ++slot) {
            game->channels[slot] = Start_Sound();
        }
    }

    HCHANNEL Start_Sound() { return engine.Effect_PlayEx(game->sounds.arrow, 80); }
    bool Paused(HCHANNEL channel) { return engine.channels[channel].paused; }

    // What the Game does on Esc during play.
    void Pause() {
        game->paused = true;
        // The game owns the menu. The pointer kept here is good only until the menu has left the
        // element list, and the next Pause replaces it.
        menu = static_cast<InGame_Menu*>(game->AddElement(
            std::make_unique<InGame_Menu>("<InGame_Menu>", 0.0f, 0.0f, game.get(), &engine)));
    }

    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds; t += dt) {
            game->Update(&engine, dt);
            engine.Next_Frame();
        }
    }

    // An item of the pause by its caption, or null.
    Menu_Item* Item(const std::string& caption) {
        // Items on their way out are skipped, so a second pause never finds those of the first.
        // The cast is unchecked: the caption must be that of a menu item.
        for (const auto& element : game->elements) {
            if (element->caption == caption && !element->closing) {
                return static_cast<Menu_Item*>(element.get());
            }
        }
        return nullptr;
    }

    void Press(const std::string& caption) {
        Menu_Item* item = Item(caption);
        // A failed ASSERT leaves only this helper, and the calling test goes on to its next line.
        ASSERT_NE(item, nullptr) << caption;
        // Stands in for the mouse. The single frame that follows lets the menu act on it.
        item->clicked = true;
        Run(0.05f);
    }

    Music_Player* music = nullptr;
    InGame_Menu* menu = nullptr;
};

TEST_F(InGame_Menu_Test, EscapeDuringTheDimInDoesNothingAndAfterItEndsThePause) {
    Pause();
    // Esc comes 0.1 s into the pause, while the dim-in is still running. By about 0.35 s the items
    // are there and the music is held.
    game->Update(&engine, 0.1f);
    engine.Press_Key(KEY_ESCAPE);
    game->Update(&engine, 0.05f);
    engine.Next_Frame();
    EXPECT_TRUE(game->paused);
    EXPECT_FALSE(menu->closing);

    Run(0.2f);
    EXPECT_TRUE(Paused(music->channel));
    EXPECT_NE(Item("continue GAme"), nullptr);
    // P ends the pause as well, and in the very frame it is pressed, while the menu itself needs
    // longer to leave.
    engine.Press_Key(KEY_P);
    game->Update(&engine, 0.016f);
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(Paused(music->channel));
    Run(1.0f);
    EXPECT_FALSE(game->HasElement("<InGame_Menu>"));
}

TEST_F(InGame_Menu_Test, ThePauseHoldsTheBattleSoundsAndContinueLetsThemGoOn) {
    Pause();
    Run(1.0f);
    for (int slot = 0; slot < k_Sound_Channel_Count; ++slot) {
        // These three channels play on during the pause, so Continue has nothing to release there.
        const bool held =
            slot != k_Channel_Spare_7 && slot != k_Channel_Bonus_Arrival && slot != k_Channel_Interface;
        EXPECT_EQ(Paused(game->channels[slot]), held) << "slot " << slot;
    }
    Press("continue GAme");
    EXPECT_FALSE(game->paused);
    for (int slot = 0; slot < k_Sound_Channel_Count; ++slot) {
        EXPECT_FALSE(Paused(game->channels[slot])) << "slot " << slot;
    }
}

TEST_F(InGame_Menu_Test, MusicSwitchedOffInThePauseStaysOffAndOnAgainComesBackOnlyAtTheEnd) {
    Pause();
    Run(1.0f);
    Press("Music");
    EXPECT_FALSE(music_on);
    Press("continue GAme");
    // Continue releases held sounds, but the music stays paused as long as music_on is false.
    EXPECT_TRUE(Paused(music->channel));
    Run(1.0f);

    Pause();
    Run(1.0f);
    Press("Music");
    EXPECT_TRUE(music_on);
    EXPECT_TRUE(Paused(music->channel)) << "not before the pause ends";
    Press("continue GAme");
    EXPECT_FALSE(Paused(music->channel));
}

TEST_F(InGame_Menu_Test, TheVolumeStepsWrapAndTheSamplePlaysEvenWithSoundOff) {
    sound_on = false;
    sound_volume = 60;
    Pause();
    Run(1.0f);
    // Steps of 10 from 60; after 100 comes 10, not 0. The sample is played at the new volume.
    for (int expected : {70, 80, 90, 100, 10}) {
        const size_t played = engine.played.size();
        Press("Sound Volume");
        EXPECT_EQ(sound_volume, expected);
        ASSERT_EQ(engine.played.size(), played + 1);
        EXPECT_EQ(engine.played.back().effect, game->sounds.volume_sample);
        EXPECT_EQ(engine.played.back().volume, expected);
    }
    EXPECT_EQ(Volume_Text(10), "Min");
    EXPECT_EQ(Volume_Text(100), "MAx");
    // Between the two named ends the text is the volume's tens, so 55 gives 5. Values below 10 or
    // above 100 give no text.
    EXPECT_EQ(Volume_Text(55), "5");
    EXPECT_EQ(Volume_Text(5), "");
    EXPECT_EQ(Volume_Text(250), "");
}

TEST_F(InGame_Menu_Test, MainMenuTearsTheLevelDownUnsavedAndSilencesTheHeldSounds) {
    game->level = std::make_unique<Level>(1, game.get(), &engine);
    game->level_running = true;
    game->level->AddObject(std::make_unique<World_Object>(Object_Kind::Enemy, "<Fighter>"));
    game->placement_grid.push_back(std::make_unique<Place_Point>(10, 10, 0, 0, "", &engine, game.get()));
    game->level_score = 500;
    game->level_kills = 4;
    game->shots = 9;
    // Two elements share this tag, a plain window and the unit bar, and leaving has to close both.
    auto* panel = game->AddElement(std::make_unique<Window>("<Game_Panel>"));
    game->unit_bar = static_cast<Unit_Bar*>(game->AddElement(
        std::make_unique<Unit_Bar>(77, 0.0f, 0.0f, 0.0f, 0.0f, "<Game_Panel>", game.get(), &engine)));
    total_score = 77;

    Pause();
    Run(1.0f);
    const HCHANNEL held = game->channels[0];
    Press("mAin Menu");
    EXPECT_EQ(game->level, nullptr);
    EXPECT_FALSE(game->level_running);
    EXPECT_TRUE(game->placement_grid.empty());
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(game->level_score, 0);
    EXPECT_EQ(game->level_kills, 0);
    EXPECT_EQ(game->shots, 0);
    EXPECT_TRUE(panel->closing);
    EXPECT_TRUE(game->HasElement("<Game_Panel>")) << "the bar is still there, closing";
    // The game lets go of the unit bar at once, while the element is still in the list and
    // closing.
    EXPECT_EQ(game->unit_bar.Get(), nullptr);
    // The 500 points of the level that was left are dropped, not added to the 77.
    EXPECT_EQ(total_score, 77);
    EXPECT_TRUE(game->HasElement("<Main_Menu>"));
    // The sound is released from the pause but at volume 0, so it neither stays held nor is heard.
    EXPECT_FALSE(Paused(held));
    EXPECT_EQ(engine.channels[held].volume, 0);
}
