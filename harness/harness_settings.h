#pragma once
// The settings record the tests and the benchmarks hand to the Game they play.

#include "core/settings.h"

// Windowed, easy, sound and music on, texts on, at level 1.
inline Settings Harness_Settings() {
    Settings settings = Default_Settings();
    settings.first_launch = false;
    settings.english_flag = true;
    settings.sound_volume = 80;
    settings.music_volume = 60;
    return settings;
}
