#pragma once
// Every game sound starts here, so the sound rules live in one place. An effect plays at the sound
// volume only while sound is on and the engine has a device to play it on: a machine without sound
// plays exactly as sound switched off, and the player's setting stays as it was. A kept channel
// starts its sound again only once the engine reports it idle. A pick from a family draws its
// number only when the sound will play, so sound off never shifts the game's random numbers. The
// few sounds that play whatever the switch (the logo, the beams, the plasma ball and gauss bullet,
// the settings screens' own ticks) go through PlayAlways.
//
//   game->audio.PlayOneOf(engine, game->sounds.small_explosion, &channel);

#include <span>

#include "core/settings.h"
#include "engine_toolkit/engine.h"

// Drones and mines sound quieter than ships: their sounds play this much below the sound volume.
constexpr int k_Quiet_Volume_Drop = 20;

class Game_Audio {
public:
    // The settings outlive the audio; the switch and the volume are read at every play.
    explicit Game_Audio(const Settings& settings) : settings_(settings) {}

    // Sound is switched on and the engine plays it.
    bool On(Engine* engine) const;

    // While On, at the sound volume less volume_drop (not below 0); the channel goes to *keep.
    void Play(Engine* engine, HEFFECT effect, HCHANNEL* keep = nullptr, int volume_drop = 0) const;
    // As Play, but only while `kept` is idle; the new channel is kept there.
    void PlayOnIdle(Engine* engine, HEFFECT effect, HCHANNEL& kept) const;
    // While On, the k-th of the family for a draw k of Random_Int(1, size); nothing is drawn else.
    void PlayOneOf(Engine* engine, std::span<const HEFFECT> family, HCHANNEL* keep = nullptr,
                   int volume_drop = 0) const;
    // As PlayOneOf, but only while `kept` is idle, which is asked before the number is drawn.
    void PlayOneOfOnIdle(Engine* engine, std::span<const HEFFECT> family, HCHANNEL& kept) const;
    // Whatever the switch and the device, at the sound volume.
    void PlayAlways(Engine* engine, HEFFECT effect, HCHANNEL* keep = nullptr) const;
    void PlayAlwaysOnIdle(Engine* engine, HEFFECT effect, HCHANNEL& kept) const;

private:
    void Start(Engine* engine, HEFFECT effect, HCHANNEL* keep, int volume_drop) const;
    void StartOneOf(Engine* engine, std::span<const HEFFECT> family, HCHANNEL* keep, int volume_drop) const;

    const Settings& settings_;
};
