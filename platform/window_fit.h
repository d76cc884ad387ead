#pragma once
// The window's place on the desktop. In window mode the window gets the game's size where it fits in
// the display's usable area with its frame, else the largest size of that shape that does; a window
// manager's frame, a panel that comes or goes and a size given from outside (a maximise) are watched
// each frame, and a fit the window manager did not carry out is tried again a few times. In full
// screen with no window manager the window is moved over the display, and put back on the way out.
// Through every change the pointer stays on the game pixel it was on. Window_Fit owns that state
// and decides; the window system is reached only through Window_Calls, so the decisions can be
// tested on a fake of it.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop.h"

// The frame a window manager puts around the window.
struct Frame_Extents {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Frame_Extents&) const = default;
};

// The few calls of the window system the fit makes: SDL's, and the X server's where SDL runs on X.
class Window_Calls {
public:
    virtual ~Window_Calls() = default;
    virtual uint64_t Ticks() const = 0;  // milliseconds, as SDL_GetTicks64
    // The usable area of the window's display; false where there is no desktop to fit.
    virtual bool Usable_Area(SDL_Rect* usable) const = 0;
    // The whole area of the window's display; false where it is not known.
    virtual bool Display_Area(SDL_Rect* display) const = 0;
    // The frame a window manager puts around the window, as SDL knows it now.
    virtual Frame_Extents Frame() const = 0;
    // The window's own area on the screen: as the X server has it, else as SDL knows it.
    virtual SDL_Rect Client_Place() const = 0;
    // Asks for the window's size where `client`, its area now, has another.
    virtual void Request_Size(const SDL_Rect& client, Window_Size size) = 0;
    virtual void Move(int x, int y) = 0;
    virtual bool Full_Screen() const = 0;
    // False, with SDL's reason, where the mode did not change.
    virtual bool Set_Full_Screen(bool full, std::string* error) = 0;
    // The window's place when no window manager places it; false under one.
    virtual bool Unmanaged_Place(SDL_Rect* place) const = 0;
    // Moves and sizes a window no window manager places.
    virtual void Set_Place(const SDL_Rect& place) = 0;
    // The game pixel the pointer is on, and whether it is over the window.
    virtual void Pointer(float* x, float* y, bool* inside) const = 0;
    // Puts the pointer over that game pixel, kept inside the window.
    virtual void Put_Pointer(float pixel_x, float pixel_y) = 0;
};

// The calls of a real SDL window, drawn by `renderer` (whose logical size maps game pixels) and
// whose pointer `pointer` reads in game pixels.
class Sdl_Window_Calls : public Window_Calls {
public:
    using Pointer_Source = std::function<void(float* x, float* y)>;
    Sdl_Window_Calls(SDL_Window* window, SDL_Renderer* renderer, Pointer_Source pointer)
        : window_(window), renderer_(renderer), pointer_(std::move(pointer)) {}

    uint64_t Ticks() const override { return SDL_GetTicks64(); }
    bool Usable_Area(SDL_Rect* usable) const override;
    bool Display_Area(SDL_Rect* display) const override;
    Frame_Extents Frame() const override;
    SDL_Rect Client_Place() const override;
    void Request_Size(const SDL_Rect& client, Window_Size size) override;
    void Move(int x, int y) override { SDL_SetWindowPosition(window_, x, y); }
    bool Full_Screen() const override;
    bool Set_Full_Screen(bool full, std::string* error) override;
    bool Unmanaged_Place(SDL_Rect* place) const override;
    void Set_Place(const SDL_Rect& place) override;
    void Pointer(float* x, float* y, bool* inside) const override;
    void Put_Pointer(float pixel_x, float pixel_y) override;

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Pointer_Source pointer_;
};

class Window_Fit {
public:
    using Log = std::function<void(const std::string& line)>;
    // `wanted`: the game's size, or the harness's window size when it sets one.
    Window_Fit(std::unique_ptr<Window_Calls> calls, Log log, Window_Size wanted, bool windowed)
        : calls_(std::move(calls)), log_(std::move(log)), wanted_(wanted), windowed_(windowed) {}

    void Set_Wanted(Window_Size wanted) { wanted_ = wanted; }
    // Window mode: the game's size (or the harness's window size) where the window fits in the
    // display's usable area with its frame, else the largest size of that shape that does, centred
    // there. `centre` centres it in any case; a window that would not lie in the usable area where
    // it stands is centred too.
    void Fit(bool centre);
    // Switches between window mode and full screen, the pointer kept on its game pixel.
    void Set_Windowed(bool windowed);
    // A window manager tells the frame in its own time, and may change it, and a panel may come or
    // go: each new frame or usable area the window gets in window mode has it fitted again. A size
    // the window was given from outside (a maximise) is kept while it lies in the usable area.
    // Called once a frame, after the events.
    void On_Frame();
    // The window moved or changed its size.
    void On_Window_Event(const SDL_WindowEvent& event);
    // A press acts from where the pointer is now: the pointer is no longer held.
    void On_Press() { pointer_held_until_ = 0; }
    // A window manager answers a fit in its own time, and may not carry it out: for a while after a
    // fit the window is checked each frame, and fitted again a few times where it does not lie in
    // the usable area. Each try asks for a place off the one wanted by as much as the manager put
    // the last move it carried out off the place asked, the other way; it goes once the manager has
    // answered the last move, or has had a while to. Where no move has moved the window since the
    // watch began (the manager keeps it where it put it), the last try sizes the window instead: the
    // largest size of its shape whose frame ends inside the area from where it stands.
    void Watch();
    // In full screen, moves the window over the display where no window manager does it.
    void Cover_Display();

    // Whether the window, its frame included, lies in the usable area at that place.
    static bool Lies_Inside(const SDL_Rect& client, const Frame_Extents& frame, const SDL_Rect& usable);

private:
    // A move Fit asked for: the frame's corner it wanted, the one it asked for, where that stood
    // before, and until when a change counts as the window manager's answer.
    struct Asked_Move {
        SDL_Point wanted{}, asked{}, before{};
        uint64_t answer_by = 0;  // ticks
    };

    // Fit; with `correct`, the move asks for the wanted place less how far off the manager put the
    // last move. True where it asked for a move.
    bool Fit_Window(bool centre, bool correct);
    // The frame's corner where the window stands now, by the frame Fit goes by.
    SDL_Point Frame_Corner() const;
    // The frame SDL knows, else the last one a window manager gave the window.
    Frame_Extents Frame_Or_Known() const;
    // Notes how far off the asked place a window manager put the window the last move it carried
    // out. Each frame while the window is watched, and before each move.
    void Learn_Landing();
    void Check_Fit();
    // The last try under a manager that keeps the window where it put it: the window is made the
    // largest size of the wanted shape whose frame ends inside the fitted area from where it stands.
    // False, nothing asked, where none does (the frame's corner is off the area).
    bool Size_Where_Kept(const SDL_Rect& framed);
    void Refit();
    // Fit_Window, the pointer kept on its game pixel.
    bool Fit_Under_Pointer(bool centre, bool correct = false);
    // A change of the window's place or size, the pointer kept on its game pixel.
    void Under_Pointer(const std::function<void()>& change);
    // Back in window mode, puts a window that Cover_Display moved where it stood before.
    void Restore_Windowed_Place();
    // Notes the game pixel the pointer is on now, to keep it there through a change.
    void Hold_Pointer();
    // Moves the pointer over the game pixel it was on before the window changed.
    void Keep_Pointer();

    std::unique_ptr<Window_Calls> calls_;
    Log log_;
    Window_Size wanted_;
    bool windowed_;

    SDL_Rect windowed_place_{};         // where the window stood before it was moved over the display
    Frame_Extents fitted_frame_;        // the frame SDL knew at the last fit
    Frame_Extents known_frame_;         // the last frame a window manager gave the window
    Window_Size logged_fit_;            // the last smaller size the log told of
    bool placed_over_display_ = false;  // the engine, not a window manager, made it cover the display
    float held_pointer_x_ = 0, held_pointer_y_ = 0;  // the game pixel the pointer was on at the change
    uint64_t pointer_held_until_ = 0;                // ticks
    bool pointer_was_inside_ = false;                // the pointer was over the window when the change began

    SDL_Rect fitted_area_{};          // the usable area at the last fit
    Window_Size fitted_size_;         // the size the last fit asked for
    uint64_t next_area_check_ = 0;    // ticks
    uint64_t fit_watched_until_ = 0;  // ticks, see Watch
    uint64_t next_fit_retry_ = 0;     // ticks
    int fit_retries_left_ = 0;
    std::optional<Asked_Move> asked_move_;  // the last move asked, until the window changes
    SDL_Point landing_{};                   // where the manager put the frame, less where it was asked
    SDL_Point watched_corner_{};            // the frame's corner when the watch began
    bool kept_in_place_ = false;            // the window has not moved since the watch began
};
