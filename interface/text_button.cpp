/*
 * Runs a text button from fade-in to fade-out and turns mouse input into flags that its owner
 * polls. Update first advances the appearing or the common life cycle, then the glow, and looks at
 * the mouse only when the button is idle. The hover flags set at the end of one frame therefore
 * steer the glow of the next. A click calls nothing: it sets clicked and shrinks press_scale, and
 * IsPressed answers true once the scale has recovered.
 */
#include "interface/text_button.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "interface/text_label.h"

namespace {
constexpr float k_Glow_Up_Rate = 500.0f;
constexpr float k_Glow_Down_Rate = 300.0f;
constexpr float k_Highlight_Rate = 2000.0f;
constexpr float k_Press_Recovery_Rate = 0.5f;  // 0.95 back to 1.0 in 0.1 s
constexpr float k_Full_Alpha = 255.0f;
}  // namespace

void Play_Menu_Click(Engine* engine, Game* game) {
    game->audio.PlayOnIdle(engine, game->sounds.menu_click, game->channels[k_Channel_Interface]);
}

Text_Button::Text_Button(float x_in, float y_in, const std::string& caption_in, const char* script,
                         float appear_delay, float close_delay, std::string tag_in)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Interface), x(x_in), y(y_in) {
    caption = Cut_Text(caption_in, k_Caption_Length);
    resource_manager = std::make_unique<Resource_Manager>(script);
    font = resource_manager->GetFont("font_normal");
}

Text_Button::~Text_Button() {
    resource_manager->Purge();
}

// Measured afresh on each idle frame, so the rect follows a moved button. Without a font both
// sizes are 0 and the rect shrinks to a point.
void Text_Button::RefreshMouseRect() {
    const float width = font != nullptr ? font->MeasureWidth(caption, true) : 0.0f;
    const float height = font != nullptr ? font->GetHeight() : 0.0f;
    mouse_rect.x1 = CaptionLeft(width);
    mouse_rect.x2 = mouse_rect.x1 + width;
    mouse_rect.y1 = y;
    mouse_rect.y2 = y + height;
}

void Text_Button::Close(Game* game) {
    CloseAndClearHighlight(game);
}

bool Text_Button::IsPressed() const {
    // The exact comparison works because Update caps the recovering scale at 1.0f itself.
    return clicked && !appearing && !closing && press_scale == 1.0f;
}

void Text_Button::Appear(const Frame& frame) {
    if (!CountDownDelay(Delay_Phase::Appear, frame.dt) || !may_fade_in) {
        return;
    }
    alpha += k_Text_Fade_Rate * frame.dt;
    // At 1000 alpha per second the resting 150 is reached in 0.15 s. The last step may overshoot,
    // so alpha is set back to 150, and clearing may_fade_in makes the sound play once per fade-in.
    if (alpha >= k_Button_Rest_Alpha) {
        frame.game->audio.PlayOnIdle(frame.engine, frame.game->sounds.menu_item, channel);
        alpha = k_Button_Rest_Alpha;
        may_fade_in = false;
        appearing = false;
    }
}

void Text_Button::Glow(float dt) {
    // hovered: glowing up; not_hovered: glowing down.
    if (hovered) {
        // From 150 to 255 takes 0.21 s at 500 per second; the way back at 300 takes 0.35 s.
        alpha = std::min(alpha + k_Glow_Up_Rate * dt, k_Full_Alpha);
        highlight = std::min(highlight + k_Highlight_Rate * dt, k_Full_Alpha);
    }
    if (not_hovered) {
        alpha = std::max(alpha - k_Glow_Down_Rate * dt, k_Button_Rest_Alpha);
        highlight = std::max(highlight - k_Highlight_Rate * dt, 0.0f);
    }
}

bool Text_Button::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // Close, Hide and Show all end the appearing, so the common life cycle only sees the rest.
    if (appearing) {
        Appear(frame);
    } else if (!UpdateLifeCycle(frame.dt, k_Text_Fade_Rate, k_Text_Fade_Rate)) {
        return false;
    }
    Glow(frame.dt);
    // The glow above still runs in these states, but the mouse is not looked at.
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    press_scale = std::min(press_scale + k_Press_Recovery_Rate * frame.dt, 1.0f);
    RefreshMouseRect();
    if (IgnoresModal() && game->modal_window_open) {
        return true;
    }
    if (!IsMouseOver(engine)) {
        if (game->audio.On(engine)) {
            hover_sound_played = false;
        }
        hovered = false;
        not_hovered = true;
        return true;
    }
    *frame.pointer_over_ui = true;
    if (!hover_sound_played && game->audio.On(engine)) {
        game->audio.PlayOnIdle(engine, game->sounds.unit_button_mouseover, channel);
        hover_sound_played = true;
    }
    // At full alpha the flags are left alone, so a glow that is complete is not started again.
    if (alpha < k_Full_Alpha) {
        hovered = true;
        not_hovered = false;
    }
    if (engine->Input_KeyDown(KEY_LBUTTON)) {
        clicked = true;
        press_scale = k_Press_Scale;
        // Overrides the hover set just above: the glow dips on the next frame, then rises again if
        // the mouse is still over the button.
        hovered = false;
        not_hovered = true;
    }
    return true;
}
