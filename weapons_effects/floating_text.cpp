#include "weapons_effects/floating_text.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/rounding.h"

namespace {

constexpr float k_Rise_Speed = 30.0f;
constexpr float k_Fade_In_Rate = 500.0f;
constexpr float k_Fade_Out_Rate = 50.0f;
constexpr float k_Peak_Alpha = 200.0f;

Bitmap_Font* ScoreFont(const std::string& name, const Game* game) {
    if (name == "font_normal") {
        return game->fonts.font_score_normal;
    }
    if (name == "font_big") {
        return game->fonts.font_score_big;
    }
    return nullptr;
}

// The start of a span of `size` moved as little as it takes to lie within [0, limit]; a span wider than
// the limit starts at 0.
float Inside(float start, float size, float limit) {
    return std::max(std::min(start, limit - size), 0.0f);
}

}  // namespace

Float_Message::Float_Message(float x, float y, const std::string& font_name, const std::string& message,
                             const std::string& element_tag, Game* game)
    : Window(element_tag, 0.0f, 0.0f, k_Element_Layer_Frames),
      text(message.substr(0, k_Float_Message_Length)) {
    // A single point, so the pointer is never over the text.
    mouse_rect = Rect(x, y, x, y);
    font = ScoreFont(font_name, game);
}

bool Float_Message::Update(const Frame& frame) {
    const float dt = frame.dt;
    mouse_rect.y1 -= k_Rise_Speed * dt;
    mouse_rect.y2 = mouse_rect.y1;
    if (appearing) {
        appear_countdown = 0;
        if (may_fade_in) {
            alpha += k_Fade_In_Rate * dt;
            if (alpha >= k_Peak_Alpha) {
                alpha = k_Peak_Alpha;
                may_fade_in = false;
                appearing = false;
                Close(frame.game);
            }
        }
    }
    if (closing) {
        close_countdown = 0;
        alpha = std::fmax(alpha - k_Fade_Out_Rate * dt, 0.0f);
        if (alpha <= 0) {
            may_fade_out = false;
            closing = false;
            return false;
        }
    }
    return true;
}

void Float_Message::Render(const Frame& frame) {
    const Level* level = frame.game->level.get();
    if (level == nullptr || level->won || level->failed || font == nullptr) {
        return;
    }
    font->SetColor((static_cast<uint32_t>(static_cast<int>(alpha)) << 24) + 0xFFFFFF);
    const Game* game = frame.game;
    const float width = font->MeasureWidth(text, false);
    // Where the font puts a centred line's start.
    const float half_width = static_cast<float>(RoundToWhole(width / 2.0f));
    const float top = Y() - font->GetHeight() / 2;
    // A text picked up near an edge slides in just enough to be read whole.
    const float x = Inside(X() - half_width, width, static_cast<float>(game->screen_width)) + half_width;
    const float y = Inside(top, font->GetHeight(), static_cast<float>(game->screen_height));
    Bitmap_Font::PrintFormatted(font, x, y, k_Text_Centre, "%s", text.c_str());
}

Score_Text::Score_Text(float x, float y, const std::string& font_name, int score_value,
                       const std::string& tag, Game* game)
    : Float_Message(x, y, font_name, std::to_string(score_value), tag, game), value(score_value) {}
