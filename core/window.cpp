/*
 * Runs the fading and the life of a screen element by flags and an alpha value. Close, Hide and
 * Show only set the flags; UpdateLifeCycle then moves alpha a little on each call and clears the
 * flags once the fade is done. It returns false only when a closing fade has reached zero, while a
 * hidden element goes on returning true and can be shown again.
 */
#include "core/window.h"

#include <cmath>
#include <utility>

#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/vector.h"

namespace {
constexpr float k_Full_Alpha = 255.0f;
}  // namespace

Window::Window(std::string element_tag, float appear, float close, Draw_Layer layer)
    : appear_delay(appear),
      appear_countdown(appear),
      close_delay(close),
      close_countdown(close),
      tag(std::move(element_tag)),
      draw_layer(layer) {}

Window::~Window() = default;

void Window::Render(const Frame&) {}

bool Window::Update(const Frame&) {
    return true;
}

void Window::ReservedHook(int) {}

void Window::Close(Game*) {
    may_fade_in = false;
    may_fade_out = true;
    hovered = false;
    not_hovered = false;
    appearing = false;
    closing = true;
    // Each call sets the full delay again, so closing once more during the delay puts off the
    // fade.
    close_countdown = close_delay;
}

void Window::CloseAndClearHighlight(Game* game) {
    // The qualified name runs this very Close, even where a derived class has its own.
    Window::Close(game);
    highlight = 0;
}

void Window::OnClicked(Game*) {}

void Window::Hide(Game*) {
    may_fade_in = false;
    may_fade_out = true;
    hovered = false;
    not_hovered = false;
    hide_request = true;
    show_request = false;
    appearing = false;
    closing = false;
}

// Alpha is left as it is, so an element caught halfway through hiding brightens from its present
// value.
void Window::Show(Game*) {
    may_fade_in = true;
    may_fade_out = false;
    hovered = false;
    not_hovered = false;
    show_request = true;
    hide_request = false;
    hidden = false;
    appearing = false;
    closing = false;
}

bool Window::IsMouseOver(Engine* engine) const {
    float mouse_x = 0, mouse_y = 0;
    engine->Input_GetMousePos(&mouse_x, &mouse_y);
    // The comparisons are strict: a pointer exactly on an edge misses, and an empty rectangle is
    // never hit.
    return mouse_rect.x1 < mouse_x && mouse_x < mouse_rect.x2 && mouse_rect.y1 < mouse_y &&
           mouse_y < mouse_rect.y2;
}

bool Window::CountDownDelay(Delay_Phase phase, float dt) {
    const bool in_phase = phase == Delay_Phase::Appear ? appearing : closing;
    if (!in_phase) {
        return false;
    }
    float& countdown = phase == Delay_Phase::Appear ? appear_countdown : close_countdown;
    // With 0.05 left, a step of 0.1 stops at 0, and the fade starts in that same frame. Later
    // calls keep returning true until the phase flag is cleared.
    countdown = std::fmax(countdown - dt, 0.0f);
    return countdown <= 0;
}

bool Window::UpdateLifeCycle(float dt, float fade_in_rate, float fade_out_rate) {
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += fade_in_rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            may_fade_in = false;
            appearing = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
        alpha -= fade_out_rate * dt;
        if (alpha <= 0) {
            alpha = 0;
            may_fade_out = false;
            closing = false;
            return false;
        }
    }
    // Hiding and showing have no delay, unlike appearing and closing.
    if (hide_request && may_fade_out) {
        alpha -= fade_out_rate * dt;
        if (alpha <= 0) {
            alpha = 0;
            may_fade_out = false;
            hide_request = false;
            hidden = true;
        }
    }
    if (show_request && may_fade_in) {
        alpha += fade_in_rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            may_fade_in = false;
            show_request = false;
        }
    }
    return true;
}

int Window::Distance(float x1, float y1, float x2, float y2) {
    return TruncatedDistance(x1, y1, x2, y2);
}
