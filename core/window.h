#pragma once
// The base of every element of the game's element list (screens, panels, buttons, texts, popups,
// the fader, the cursor, the music player), of the Windows that containers hold and of the cells of
// the placement grid.

#include <memory>
#include <string>

#include "core/draw_layer.h"
#include "core/frame.h"
#include "core/object_ref.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/rect.h"

class Bitmap_Font;
class Game;
class Resource_Manager;
class Sprite;

class Window : public Tracked_Object {
public:
    explicit Window(std::string tag = {}, float appear_delay = 0, float close_delay = 0,
                    Draw_Layer layer = k_Element_Layer_Front);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual void Render(const Frame& frame);
    // False makes the owner delete and unlink the element. An element under the pointer sets
    // *frame.pointer_over_ui.
    virtual bool Update(const Frame& frame);
    // No caller; kept so every element offers the same operations.
    virtual void ReservedHook(int value);
    // Starts the close delay and then the fade-out.
    virtual void Close(Game* game);
    // The game calls it after an Update that kept an element whose clicked flag is set.
    virtual void OnClicked(Game* game);
    virtual void Hide(Game* game);
    virtual void Show(Game* game);
    // Strictly inside the mouse rect: a pointer on an edge is outside.
    virtual bool IsMouseOver(Engine* engine) const;

    // Close, and the hover glow goes out at once.
    void CloseAndClearHighlight(Game* game);
    // The common life cycle, one frame, at the class's own rates (alpha per second): the appear
    // delay, then the fade-in; after Close the close delay, then the fade-out; the hide and show
    // fades. False once a closing element has faded out to 0, so the owner deletes it.
    bool UpdateLifeCycle(float dt, float fade_in_rate, float fade_out_rate);

    // The distance truncated toward zero.
    static int Distance(float x1, float y1, float x2, float y2);

    std::unique_ptr<Resource_Manager> resource_manager;  // the element's own, from its script
    std::string caption;                                 // the text buttons' caption
    bool hide_request = false, show_request = false;
    bool hidden = false;  // neither updated nor drawn by the game
    bool may_fade_in = true, may_fade_out = false;
    bool class_flag_a = false, class_flag_b = false;  // upgrade item boxes and installed-upgrade icons
    float alpha = 0;
    float highlight = 0;  // the hover or glow layer; modal windows keep their dim level here
    bool hovered = false, not_hovered = false;
    bool appearing = true;
    bool clicked = false;  // set by the element; the game then calls OnClicked
    bool frozen = false;   // drawn but not updated by the game
    // Dims the screen and takes the mouse: drawn, with the elements of its tag, over all others.
    bool modal = false;
    bool closing = false;
    bool hover_sound_played = false;
    float appear_delay = 0, appear_countdown = 0;
    float close_delay = 0, close_countdown = 0;
    Rect mouse_rect;  // what IsMouseOver tests
    float width = 0, height = 0;
    Sprite* sprite = nullptr;                  // not owned
    Sprite* second_sprite = nullptr;           // the hover or press look; not owned
    int class_value = 0;                       // bar lengths, counters
    Bitmap_Font* font = nullptr;               // not owned
    int class_value_a = 0, class_value_b = 0;  // the new-item pages
    std::string tag;                           // the game finds and closes elements by it
    HCHANNEL channel = 0;                      // the last sound started
    Draw_Layer draw_layer = k_Element_Layer_Front;
    // Belongs with a world object (a unit's cells bar): drawn with the world, over the
    // level-progress panel and under the world's hints, whatever its draw_layer says (see the
    // element layers in core/draw_layer.h).
    bool world_mark = false;

protected:
    enum class Delay_Phase { Appear, Close };
    // One frame of the wait before a fade: while the window is appearing (Appear) or closing
    // (Close), that phase's countdown goes down by dt and holds at 0. True while the window is in
    // that phase and its wait is over; a window not in it is left alone.
    bool CountDownDelay(Delay_Phase phase, float dt);
};
