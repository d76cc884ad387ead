#include "engine_toolkit/animation.h"

#include <cstdint>
#include <limits>

#include "engine_toolkit/rounding.h"

Animation::Animation(Sprite_Texture texture, int frames, float fps, float x, float y, float w, float h)
    : Sprite(texture, x, y, w, h) {
    image_width_ = engine_->Texture_GetWidth(GetTexture(), true);
    frames_ = frames > 0 ? frames : 1;
    // A rate that is not positive would make Update step forever; such an animation stands still.
    seconds_per_frame_ = fps > 0.0f ? 1.0f / fps : std::numeric_limits<float>::infinity();
    SetFrame(0);
}

void Animation::StartMode() {
    if (mode_ & k_Animation_Reverse) {
        step_ = -1;
        SetFrame(frames_ - 1);
    } else {
        step_ = 1;
        SetFrame(0);
    }
}

void Animation::SetMode(Animation_Mode mode) {
    mode_ = mode;
    StartMode();
}

void Animation::Play() {
    playing_ = true;
    time_since_frame_ = -1.0f;
    StartMode();
}

void Animation::Update(float dt) {
    if (!playing_) {
        return;
    }
    if (time_since_frame_ == -1.0f) {
        time_since_frame_ = 0.0f;
    } else {
        time_since_frame_ += dt;
    }
    while (playing_ && time_since_frame_ >= seconds_per_frame_) {
        const float before = time_since_frame_;
        time_since_frame_ -= seconds_per_frame_;
        if (!(time_since_frame_ < before)) {
            // A frame time too small to subtract at this magnitude: drop the rest instead of spinning.
            time_since_frame_ = 0.0f;
        }
        const int mode = mode_ & 7;
        if (current_frame_ + step_ == frames_) {
            if (mode == 0 || mode == 3) {
                playing_ = false;
            } else if (mode == 2 || mode == 6 || mode == 7) {
                step_ = -step_;
            }
        } else if (current_frame_ + step_ < 0) {
            if (mode == 1 || mode == 2) {
                playing_ = false;
            } else if (mode == 3 || mode == 6 || mode == 7) {
                step_ = -step_;
            }
        }
        if (playing_) {
            SetFrame(current_frame_ + step_);
        }
    }
}

void Animation::SetFrame(int n) {
    const float width = GetWidth();
    const float height = GetHeight();
    const int64_t whole_width = RoundToWhole(width);
    // An image narrower than one frame (or a frame without width) has no whole column: its frames are
    // then laid along the first row without wrapping.
    const int64_t columns = whole_width > 0 ? image_width_ / whole_width : 0;

    n %= frames_;
    if (n < 0) {
        n += frames_;
    }
    current_frame_ = n;

    float x = RegionX() + n * width;
    float y = RegionY();
    if (columns > 0 && x > image_width_ - width) {
        const int64_t first_row = RoundToWhole(image_width_ - RegionX()) / whole_width;
        const int64_t rest = n - first_row;
        x = width * static_cast<float>(rest % columns);
        y = RegionY() + height * static_cast<float>(1 + rest / columns);
    }
    ApplyTextureCoordinates(x, y, width, height);
}
