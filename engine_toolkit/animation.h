#pragma once
// A Sprite that shows one frame of a strip at a time. A strip wider than its image carries on in the
// rows below, from the image's left edge.

#include "engine_toolkit/sprite.h"

// Bits of an animation's mode.
using Animation_Mode = int;
constexpr Animation_Mode k_Animation_Forward = 0;
constexpr Animation_Mode k_Animation_Reverse = 1;
constexpr Animation_Mode k_Animation_Ping_Pong = 2;
constexpr Animation_Mode k_Animation_Loop = 4;
constexpr Animation_Mode k_Animation_Default = k_Animation_Loop;

class Animation : public Sprite {
public:
    // A frame count below 1 counts as 1. An fps that is not positive never advances the frames.
    Animation(Sprite_Texture texture, int frames, float fps, float x, float y, float w, float h);

    // Stores the mode and shows its first frame (the last one for reverse modes); playing is untouched.
    void SetMode(Animation_Mode mode);
    // Starts from the mode's first frame; the first Update after it shows that frame for a whole frame time.
    void Play();
    void Update(float dt);
    // Shows frame n, wrapped to the frame count.
    void SetFrame(int n);

    bool IsPlaying() const { return playing_; }
    int GetFrame() const { return current_frame_; }
    int GetFrames() const { return frames_; }
    Animation_Mode GetMode() const { return mode_; }

private:
    void StartMode();

    int image_width_ = 0;
    bool playing_ = false;
    float seconds_per_frame_ = 0;
    float time_since_frame_ = -1.0f;
    Animation_Mode mode_ = k_Animation_Default;
    int step_ = 1;
    int frames_ = 1;
    int current_frame_ = 0;
};
