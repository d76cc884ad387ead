/*
 * Turns key events into two states, held until release and pressed for one frame. Begin_Frame must
 * run before a frame's events, or it would wipe their presses.
 */
#include "platform/input_state.h"

#include <SDL2/SDL.h>

#include "engine_toolkit/engine.h"

void Input_State::Begin_Frame() {
    pressed_.fill(false);
}

void Input_State::Key_Event(int key, bool down) {
    if (!Valid(key)) return;
    // Only the change from up to down is a press, so the repeats of a held key add none.
    if (down && !held_[key]) pressed_[key] = true;
    held_[key] = down;
}

void Input_State::Release_All() {
    // Presses already made this frame still count.
    held_.fill(false);
}

void Input_State::Set_Mouse(float x, float y) {
    mouse_x_ = x;
    mouse_y_ = y;
}

bool Input_State::Key_Down(int key) const {
    return Valid(key) && pressed_[key];
}

bool Input_State::Key_Held(int key) const {
    return Valid(key) && held_[key];
}

int Input_State::Key_From_Keycode(int32_t keycode) {
    switch (keycode) {
        case SDLK_ESCAPE:
            return KEY_ESCAPE;
        case SDLK_p:
            return KEY_P;
        case SDLK_F11:
            return KEY_F11;
        default:
            // 0 fails Valid, so Key_Event ignores such a key.
            return 0;
    }
}

int Input_State::Key_From_Mouse_Button(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return KEY_LBUTTON;
        case SDL_BUTTON_RIGHT:
            return KEY_RBUTTON;
        default:
            return 0;
    }
}
