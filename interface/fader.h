#pragma once
// A black full-screen quad that darkens the screen at one rate and brightens it again at another,
// then removes itself. The end of a level uses it.

#include <string>

#include "core/window.h"

// An untextured, alpha-blended quad over the whole screen, for the fader and the modal dims.
Quad Screen_Quad(const Game& game);

class Fader : public Window {
public:
    // Rates in alpha per second; a fade-in rate of 0 starts black and only fades out.
    Fader(float fade_in_rate, float fade_out_rate, std::string tag, Game* game);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    Quad quad;
    float fade_in_rate = 0, fade_out_rate = 0;
};
