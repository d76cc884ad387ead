#pragma once
// Keys and pointer as the game sees them. The engine feeds it every queued event of a frame, so a
// press and a release inside one frame still count as a press in that frame.

#include <array>
#include <cstdint>

class Input_State {
public:
    // Presses of the previous frame stop counting.
    void Begin_Frame();
    void Key_Event(int key, bool down);
    void Release_All();
    void Set_Mouse(float x, float y);

    bool Key_Down(int key) const;
    bool Key_Held(int key) const;
    float Mouse_X() const { return mouse_x_; }
    float Mouse_Y() const { return mouse_y_; }

    // KEY_* for an SDL key code or mouse button; 0 for keys the game does not use.
    static int Key_From_Keycode(int32_t keycode);
    static int Key_From_Mouse_Button(uint8_t button);

private:
    static constexpr int k_Key_Count = 256;
    static bool Valid(int key) { return key > 0 && key < k_Key_Count; }

    std::array<bool, k_Key_Count> held_{};
    std::array<bool, k_Key_Count> pressed_{};
    float mouse_x_ = 0, mouse_y_ = 0;
};
