#pragma once
// A desktop of a test's own: Xvfb at the size asked, with openbox or with no window manager, and
// what the tests read of it and do on it as a player would. No Xlib here: its Window and the
// game's are both global names, so x_desktop.cpp alone includes it.

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A child process, ended when this goes.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Start(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        return posix_spawnp(&pid_, argv[0], actions, nullptr, argv.data(), environ) == 0;
    }
    // Asked to end, then made to: an X server told SIGTERM just before it sleeps may sleep on for
    // minutes before it looks at its signals again.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int tries = 0; tries < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++tries) usleep(10 * 1000);
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

struct Screen_Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
    bool Empty() const { return x1 < x0; }
    int Width() const { return x1 + 1 - x0; }
    int Height() const { return y1 + 1 - y0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool Contains(const Screen_Box& box) const {
        return Contains(box.x0, box.y0) && Contains(box.x1, box.y1);
    }
    bool operator==(const Screen_Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Screen_Box& box) {
    return out << box.Width() << "x" << box.Height() << " at " << box.x0 << "," << box.y0;
}

using X_Window = unsigned long;  // Xlib's XID

// The X window under an SDL window; 0 for none.
X_Window X_Window_Of(SDL_Window* window);

// Xvfb on a display number of its choosing and, if asked, openbox on it; SDL is pointed at it.
class X_Desktop {
public:
    X_Desktop() = default;
    ~X_Desktop();
    X_Desktop(const X_Desktop&) = delete;
    X_Desktop& operator=(const X_Desktop&) = delete;

    // False, with the reason, when Xvfb or openbox could not be started.
    bool Start(int width, int height, bool window_manager, std::string* why);
    // As a session's end or a crash takes it: the X server goes, and the window manager with it.
    // This desktop lets go of its own connection first, so the test itself plays on; nothing else
    // of it may be called after.
    void Stop_Server();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Screen_Box Screen() const { return {0, 0, width_ - 1, height_ - 1}; }
    bool Window_Manager_Runs() const;

    // Where the screen shows each colour, as the box around every pixel of it.
    std::vector<Screen_Box> Find_On_Screen(const std::vector<unsigned long>& colours) const;
    // The share of the box's pixels that show pure black; 1 for an empty box or one off the screen.
    double Black_Share(const Screen_Box& box) const;
    // The real pointer: moved there, and where it is.
    void Warp_Pointer(int x, int y) const;
    void Pointer(int* x, int* y) const;
    // The real pointer to that point of the screen, then a left click there: the press and release
    // go to the window as the server would send them (Xvfb's pointer has no buttons to press).
    void Click_At(X_Window window, int x, int y) const;
    // Another program's window, shown at that place and given the focus; it goes with the desktop.
    X_Window Open_Window(const Screen_Box& place) const;
    // A player's click at that point of a window without the focus: the window manager gives it the
    // focus on the press and hands the press on, so the window is told of both at once. The focus is
    // given as a manager's click does (without one, as a program takes it), then the click is sent.
    void Click_To_Focus(X_Window window, int x, int y) const;
    // From now on the windows shown on the screen are counted: each that is mapped, once.
    void Count_Windows_Shown();
    int Windows_Shown();
    // The window counted last by Windows_Shown; 0 for none.
    X_Window Last_Window_Shown() const { return shown_.empty() ? 0 : shown_.back(); }
    // The window that has the keyboard focus now.
    X_Window Focus() const;
    // What the close button of the window's frame does: a window manager is asked to close it (and
    // sends the window WM_DELETE_WINDOW); without one the window is sent that itself.
    void Ask_To_Close(X_Window window) const;
    // As a tool or another program sizes a window (xdotool windowsize): straight to the X server,
    // which carries it out where no window manager runs.
    void Resize(X_Window window, int width, int height) const;
    // As a panel or dock does when it comes up: the root window's _NET_WORKAREA, one desktop.
    void Set_Work_Area(const Screen_Box& area) const;
    // A panel of another program along the bottom of the screen, `height` tall: a dock window that
    // reserves its strip, from which a window manager makes the usable area. It goes with the desktop.
    X_Window Open_Bottom_Panel(int height) const;
    // From now on this plays a window manager that keeps a window where it put it, as one keeps a
    // maximised window: a window's own requests to move or size itself are answered (by
    // Answer_Requests) with the place it has. Its own moves are carried out. With `refusals` it
    // refuses only that many requests, and carries out the rest, as a busy manager may drop one.
    void Start_Keeping_Places(int refusals = -1);
    void Answer_Requests();
    // As such a manager maximises or restores a window: its place, and the frame it tells.
    struct Frame_Sides {
        long left = 0, right = 0, top = 0, bottom = 0;
    };
    void Manage(X_Window window, const Screen_Box& client, Frame_Sides frame) const;

    // The window on the screen: its frame (the root's child that holds it, the window itself without
    // a window manager) and its own area.
    struct Place {
        Screen_Box frame, client;
        bool framed = false;  // a window manager has told the window its frame
        bool operator==(const Place&) const = default;
    };
    Place Place_Of(X_Window window) const;
    // The place once the window manager has stopped moving the window: the same for a fifth of a
    // second while `play` runs frames. The last place read, after at most ten seconds.
    template <typename Play>
    Place Settled_Place(X_Window window, Play play) const {
        Place last = Place_Of(window);
        uint64_t still_since = SDL_GetTicks64();
        for (const uint64_t give_up = SDL_GetTicks64() + 10000; SDL_GetTicks64() < give_up;) {
            play();
            const Place now = Place_Of(window);
            if (now != last) {
                last = now;
                still_since = SDL_GetTicks64();
            } else if (SDL_GetTicks64() - still_since >= 200 && (now.framed || !Window_Manager_Runs())) {
                break;
            }
        }
        return last;
    }

private:
    bool Start_Server(std::string* display);
    // Gives the window the focus, and waits (two seconds at most) until it has it.
    void Give_Focus(X_Window window) const;

    Child server_, window_manager_;
    struct _XDisplay* x_ = nullptr;
    std::vector<X_Window> shown_;
    int refusals_left_ = 0;  // below 0: every request
    int width_ = 0, height_ = 0;
};

// Where a game pixel shows on the screen in a window of that place: the picture scaled to fit the
// window and centred in it.
struct Picture_Map {
    float scale = 1, left = 0, top = 0;
    Picture_Map(const Screen_Box& client, int game_width, int game_height);
    float X(float game_x) const { return left + game_x * scale; }
    float Y(float game_y) const { return top + game_y * scale; }
};
