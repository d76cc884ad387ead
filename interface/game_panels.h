#pragma once
// The head-up elements that frame a running level: the top bar, the level progress bar at the bottom
// and the score text. All carry the creator's tag, so the level's end closes them together.

#include <string>

#include "core/window.h"

// The top bar: slides down into view, and back up when closed.
class Game_Bar : public Window {
public:
    Game_Bar(float x, float y, float extra_distance, float appear_delay, float close_delay, std::string tag,
             Game* game);
    ~Game_Bar() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Waits the close delay, then slides back out of view; the same for both bars.
    void Close(Game* game) override;

    float x = 0, y = 0;
    float extra_distance = 0;
    int slide_distance = 0;  // sprite height + extra distance, whole pixels
    float slide_speed = 0;   // pixels per second
    float speed_threshold = 0;
    int distance_left = 0;
    float slide_start = 0;
    bool arrived = false;  // the current slide is over

protected:
    // +1 when the bar slides down as it appears, -1 when it slides up; the top bar lies over the
    // world's hints, the bottom one under the units' cells bars.
    Game_Bar(float x, float y, float extra_distance, float appear_delay, float close_delay, std::string tag,
             const char* script, float appear_direction, Draw_Layer layer);
    void StartSlide();
    // One frame of the current slide; true once it has arrived.
    bool Slide(float dt, float target);
    float Target() const;
    // The shared steps of both bars' updates; false once a closing bar has slid out.
    bool UpdateSlides(const Frame& frame);

    float appear_direction = 1.0f;
};

// The bottom bar: slides up into view and fills as the level's time runs.
class Level_Progress_Panel : public Game_Bar {
public:
    Level_Progress_Panel(float x, float y, float extra_distance, float appear_delay, float close_delay,
                         std::string tag, Game* game);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    // The fill's width for the running level's clock: 0 for a level without time.
    static float FillWidth(float elapsed, float total);
    static constexpr float k_Fill_Length = 782.0f;

    Sprite* fill_sprite = nullptr;      // from the panel's script
    Bitmap_Font* label_font = nullptr;  // the game's small font
    float fill_width = 0;
};

// The score at the top, or the upgrade points near the bottom in the upgrade phase.
class Score_Panel : public Window {
public:
    Score_Panel(float x, float y, float appear_delay, float close_delay, std::string tag, Game* game);
    ~Score_Panel() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    float x = 0, y = 0;
};
