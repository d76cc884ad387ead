/*
 * Runs a private X server for a test, with openbox on it if asked, and acts there as a second X
 * client that reads the screen, moves the pointer, sends clicks and moves windows. Start must
 * succeed before the other members of the desktop are used, since they share the connection it
 * opens. Requests are buffered by Xlib, so methods that change something end in XSync, and the
 * server has handled the change by the time they return. The desktop can also play a simple window
 * manager itself: Start_Keeping_Places, then Answer_Requests again and again while the game runs.
 * Picture_Map works out where a game picture lands inside a window.
 */
#include "tests/x11/x_desktop.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Gives 0 for a null window and for one whose video driver is not X11. The version has to be
// filled in before the query, because SDL checks it to know which layout of the struct the caller
// was built with.
X_Window X_Window_Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

// The connection closes while the server still runs: closing it talks to the server, and Xlib's
// default answer to a lost server is to end the process.
X_Desktop::~X_Desktop() {
    if (x_) XCloseDisplay(x_);
    window_manager_.Stop();
    server_.Stop();
}

// On failure the reason is in why, and whatever was already started stays up until Stop_Server or
// the destructor.
bool X_Desktop::Start(int width, int height, bool window_manager, std::string* why) {
    width_ = width;
    height_ = height;
    std::string display;
    if (!Start_Server(&display)) {
        *why = "Xvfb could not be started";
        return false;
    }
    // SDL reads both variables when its video subsystem starts, so the desktop has to be started
    // before the engine opens its window.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    x_ = XOpenDisplay(display.c_str());
    if (!x_) {
        *why = "no connection to " + display;
        return false;
    }
    if (window_manager) {
        // A window mapped while openbox is still starting is never shown: wait until it says so.
        // openbox runs that from its own folder: the name is absolute.
        const std::string started = std::filesystem::current_path() / "openbox_started";
        // A file left by an earlier run would end the wait below at once, before this openbox is
        // ready.
        std::remove(started.c_str());
        if (!window_manager_.Start({"openbox", "--startup", "touch " + started})) {
            *why = "openbox could not be started";
            return false;
        }
        // At most 200 waits of 50 ms, ten seconds in all.
        for (int tries = 0; tries < 200 && access(started.c_str(), F_OK) != 0; ++tries) usleep(50000);
        if (access(started.c_str(), F_OK) != 0) {
            *why = "openbox did not start";
            return false;
        }
    }
    // Checked both ways, so a case meant to have no window manager does not run under one either.
    if (Window_Manager_Runs() != window_manager) {
        *why = window_manager ? "openbox does not manage the screen" : "a window manager runs";
        return false;
    }
    return true;
}

void X_Desktop::Stop_Server() {
    if (x_) XCloseDisplay(x_);
    x_ = nullptr;
    server_.Stop();
    window_manager_.Stop();
}

// Xvfb picks a free display number itself and writes it with a newline to the given descriptor
// once it takes connections. Reading that number therefore also serves as the wait for the server
// to be ready.
bool X_Desktop::Start_Server(std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // For example "1280x1024x24". At depth 24 a pixel reads as 0xRRGGBB, which the colour
    // comparisons below count on.
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    const bool started = server_.Start(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end open, a server that exits early would never show as
    // end of file, and the read would wait out its timeout.
    close(fds[1]);
    std::string number;
    // The ten seconds used with this apply to each byte. "99" and a newline give the display
    // ":99"; a server that did not start, a timeout or an early end leaves the number empty.
    pollfd wait_for{fds[0], POLLIN, 0};
    char c = 0;
    while (started && poll(&wait_for, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    *display = ":" + number;
    return true;
}

bool X_Desktop::Window_Manager_Runs() const {
    // A window manager is the one client that redirects the root's children.
    XWindowAttributes root{};
    // The mask joins what every client selected on the root, this connection included, so after
    // Start_Keeping_Places the answer is true as well.
    return XGetWindowAttributes(x_, DefaultRootWindow(x_), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Gives one box per colour, in the order of the colours: the smallest box round every pixel of
// exactly that colour, however scattered. Blended edge pixels do not match and stay outside it.
std::vector<Screen_Box> X_Desktop::Find_On_Screen(const std::vector<unsigned long>& colours) const {
    XSync(x_, False);
    // The boxes start inside out, so the first match sets both corners: on 1280x1024, a pixel at
    // 5,7 turns {1280, 1024, -1, -1} into {5, 7, 5, 7}.
    std::vector<Screen_Box> found(colours.size(), Screen_Box{width_, height_, -1, -1});
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (!image) return std::vector<Screen_Box>(colours.size());
    for (int py = 0; py < height_; ++py) {
        for (int px = 0; px < width_; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py) & 0xFFFFFF;
            for (size_t i = 0; i < colours.size(); ++i) {
                if (pixel != colours[i]) continue;
                Screen_Box& box = found[i];
                box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px),
                       std::max(box.y1, py)};
            }
        }
    }
    XDestroyImage(image);
    // A right edge still at -1 means the colour was never met; the inside-out start must not reach
    // the caller.
    for (Screen_Box& box : found)
        if (box.x1 < 0) box = Screen_Box{};
    return found;
}

// The share runs from 0 to 1: 25 black pixels in a 10x10 box give 0.25. A box that is empty, off
// the screen or unreadable counts as wholly black.
double X_Desktop::Black_Share(const Screen_Box& box) const {
    // Asking XGetImage for a part of the root beyond its edges is an X error, which by default
    // ends the process.
    if (box.Empty() || !Screen().Contains(box)) return 1;
    XSync(x_, False);
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), box.x0, box.y0, static_cast<unsigned>(box.Width()),
                              static_cast<unsigned>(box.Height()), AllPlanes, ZPixmap);
    if (!image) return 1;
    long black = 0;
    for (int py = 0; py < box.Height(); ++py) {
        for (int px = 0; px < box.Width(); ++px) black += (XGetPixel(image, px, py) & 0xFFFFFF) == 0;
    }
    XDestroyImage(image);
    return static_cast<double>(black) / (static_cast<double>(box.Width()) * box.Height());
}

void X_Desktop::Warp_Pointer(int x, int y) const {
    XWarpPointer(x_, None, DefaultRootWindow(x_), 0, 0, 0, 0, x, y);
    XSync(x_, False);
}

// The -1 set beforehand remains if the query fails, a point that is on no screen.
void X_Desktop::Pointer(int* x, int* y) const {
    Window root = 0, child = 0;
    int window_x = 0, window_y = 0;
    unsigned buttons = 0;
    *x = *y = -1;
    XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, x, y, &window_x, &window_y, &buttons);
}

// The pointer is moved first, so that a program asking for its position finds it where the click
// says it is. The press and release are sent as events to the window, and the server's own button
// state does not change.
void X_Desktop::Click_At(X_Window window, int x, int y) const {
    Warp_Pointer(x, y);
    int window_x = 0, window_y = 0;
    Window child = 0;
    // The event carries the point twice, relative to the window and to the root: with the window
    // at 100,50, a click at 110,70 is 10,20 in it.
    XTranslateCoordinates(x_, DefaultRootWindow(x_), window, x, y, &window_x, &window_y, &child);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = x_;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(x_);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = window_x;
        event.xbutton.y = window_y;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.button = Button1;
        // X reports the buttons as they were just before the event: none at the press, the first
        // button at the release.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(x_, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync(x_, False);
}

// The window belongs to this connection, so the server destroys it when the connection closes.
X_Window X_Desktop::Open_Window(const Screen_Box& place) const {
    const Window window = XCreateSimpleWindow(x_, DefaultRootWindow(x_), place.x0, place.y0,
                                              static_cast<unsigned>(place.Width()),
                                              static_cast<unsigned>(place.Height()), 0, 0, 0x808080);
    XMapRaised(x_, window);
    XSync(x_, False);
    Give_Focus(window);
    return window;
}

// A window manager is asked through the root, as it decides on focus; without one the focus is set
// directly, which X allows only for a window that is already viewable.
void X_Desktop::Give_Focus(X_Window window) const {
    if (Window_Manager_Runs()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x_, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager: a manager carries it out at once
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    }
    XSync(x_, False);
    // Focus may arrive later through the manager. The wait ends after about two seconds without
    // reporting a failure, so a caller that depends on it has to check Focus.
    for (int tries = 0; tries < 200 && Focus() != window; ++tries) usleep(10000);
}

// Call it before the windows of interest appear. XSelectInput replaces this connection's earlier
// mask on the root, so this and Start_Keeping_Places cancel each other.
void X_Desktop::Count_Windows_Shown() {
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
    XSync(x_, False);
    shown_.clear();
}

// Counts distinct windows since Count_Windows_Shown: one hidden and shown again counts once, and
// calling this again does not start over. Only direct children of the root are reported, which
// under a reparenting manager are its frames.
int X_Desktop::Windows_Shown() {
    XSync(x_, False);
    while (XPending(x_) > 0) {
        XEvent event{};
        XNextEvent(x_, &event);
        if (event.type == MapNotify &&
            std::find(shown_.begin(), shown_.end(), event.xmap.window) == shown_.end())
            shown_.push_back(event.xmap.window);
    }
    return static_cast<int>(shown_.size());
}

X_Window X_Desktop::Focus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_, &focus, &revert);
    return focus;
}

void X_Desktop::Click_To_Focus(X_Window window, int x, int y) const {
    Give_Focus(window);
    Click_At(window, x, y);
}

// Only asks: the program may take its time or refuse, and nothing here waits for the window to go.
// The two messages order their data differently, the time first for the manager, the protocol's
// atom first for the window itself.
void X_Desktop::Ask_To_Close(X_Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    if (Window_Manager_Runs()) {
        event.xclient.message_type = XInternAtom(x_, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from a pager, as a taskbar's close asks
        XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, window, False, NoEventMask, &event);
    }
    XSync(x_, False);
}

void X_Desktop::Resize(X_Window window, int width, int height) const {
    XResizeWindow(x_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(x_, False);
}

// The property holds a position and a size, not two corners: {0, 0, 1279, 700} is written as 0, 0,
// 1280, 701. Xlib takes items of format 32 as longs, even where a long has 64 bits.
void X_Desktop::Set_Work_Area(const Screen_Box& area) const {
    const long sides[4] = {area.x0, area.y0, area.Width(), area.Height()};
    XChangeProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(sides), 4);
    XSync(x_, False);
}

// The type, struts and hints are set before the window is mapped, since a manager reads them when
// it takes the window on. On 1920x1080 a height of 30 puts the panel at y 1050 and reserves the
// bottom 30 rows.
X_Window X_Desktop::Open_Bottom_Panel(int height) const {
    const Window panel =
        XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, height_ - height, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height), 0, 0, 0x404040);
    const Atom dock = XInternAtom(x_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(x_, panel, XInternAtom(x_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom, then where along each edge: the bottom strip, the whole width.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width_ - 1};
    XChangeProperty(x_, panel, XInternAtom(x_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // The older property is just the first four numbers of the same array, for managers that read
    // only that one.
    XChangeProperty(x_, panel, XInternAtom(x_, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    // Its own place, or a window manager places it as it would any window.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = 0;
    hints.y = height_ - height;
    XSetWMNormalHints(x_, panel, &hints);
    XMapWindow(x_, panel);
    XSync(x_, False);
    return panel;
}

// The first `refusals` requests to move or size a window are refused and later ones granted; 0
// grants them from the start, and a negative count refuses every one. X lets one client at a time
// hold this redirection on the root, so no window manager may be running.
void X_Desktop::Start_Keeping_Places(int refusals) {
    refusals_left_ = refusals;
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureRedirectMask);
    XSync(x_, False);
}

// Redirected requests have no effect until they are answered here, so the test must keep calling
// this while the game runs. Other events in the queue are read and dropped.
void X_Desktop::Answer_Requests() {
    XSync(x_, False);
    while (XPending(x_) > 0) {
        XEvent event{};
        XNextEvent(x_, &event);
        if (event.type == MapRequest) {
            XMapWindow(x_, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest && refusals_left_ == 0) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            // Only the fields the request named are applied: one for a position alone leaves the
            // size as it is. The server does not redirect the requests of the client that holds
            // the redirection, so this does not come back as a new request.
            XConfigureWindow(x_, request.window, request.value_mask & (CWX | CWY | CWWidth | CWHeight),
                             &changes);
        } else if (event.type == ConfigureRequest) {
            if (refusals_left_ > 0) --refusals_left_;
            // Refused as a manager refuses: the window is told the place it keeps.
            const Window window = event.xconfigurerequest.window;
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(x_, window, &attributes)) continue;
            XEvent notice{};
            notice.xconfigure.type = ConfigureNotify;
            notice.xconfigure.display = x_;
            notice.xconfigure.event = window;
            notice.xconfigure.window = window;
            notice.xconfigure.x = attributes.x;
            notice.xconfigure.y = attributes.y;
            notice.xconfigure.width = attributes.width;
            notice.xconfigure.height = attributes.height;
            XSendEvent(x_, window, False, StructureNotifyMask, &notice);
        }
    }
    XSync(x_, False);
}

// Only the property tells of a frame; no frame window is made and the window stays where it is in
// the tree. Place_Of then reports framed as true, but a frame box that is the window's own.
void X_Desktop::Manage(X_Window window, const Screen_Box& client, Frame_Sides frame) const {
    const long sides[4] = {frame.left, frame.right, frame.top, frame.bottom};
    XChangeProperty(x_, window, XInternAtom(x_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(sides), 4);
    XMoveResizeWindow(x_, window, client.x0, client.y0, static_cast<unsigned>(client.Width()),
                      static_cast<unsigned>(client.Height()));
    XSync(x_, False);
}

// Corners are inclusive: a 1024x768 window at 128,240 gives {128, 240, 1151, 1007}. A window whose
// attributes cannot be read gives a default Place.
X_Desktop::Place X_Desktop::Place_Of(X_Window window) const {
    Place place;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_, window, &attributes)) return place;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    place.client = {x, y, x + attributes.width - 1, y + attributes.height - 1};
    Window top = window;
    // Climbs to the ancestor directly under the root, which is the manager's frame, or the window
    // itself if nothing reparented it. The depth limit bounds the climb.
    for (int depth = 0; depth < 16; ++depth) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, top, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    XWindowAttributes frame{};
    XGetWindowAttributes(x_, top, &frame);
    // An X window's position is the outer corner of its border, while its width leaves the border
    // out: at x 10, 100 wide with a border of 1, it covers 10 to 111.
    place.frame = {frame.x, frame.y, frame.x + frame.width + 2 * frame.border_width - 1,
                   frame.y + frame.height + 2 * frame.border_width - 1};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* extents = nullptr;
    if (XGetWindowProperty(x_, window, XInternAtom(x_, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &items, &left, &extents) == Success &&
        extents) {
        // Xlib hands 32-bit items back as longs.
        const auto* sides = reinterpret_cast<const long*>(extents);
        // Four zeros count as no frame, so a manager that announces an undecorated window does not
        // make it framed.
        place.framed = items == 4 && (sides[0] | sides[1] | sides[2] | sides[3]) != 0;
        XFree(extents);
    }
    return place;
}

// The smaller of the two ratios keeps the whole picture inside, and the spare room is halved to
// centre it. A 1024x768 game in a 1400x600 window has ratios of about 1.37 and 0.78125; the second
// gives an 800x600 picture, 300 pixels in from the left and none from the top.
Picture_Map::Picture_Map(const Screen_Box& client, int game_width, int game_height) {
    scale = std::min(static_cast<float>(client.Width()) / static_cast<float>(game_width),
                     static_cast<float>(client.Height()) / static_cast<float>(game_height));
    left = static_cast<float>(client.x0) + (static_cast<float>(client.Width()) - game_width * scale) / 2;
    top = static_cast<float>(client.y0) + (static_cast<float>(client.Height()) - game_height * scale) / 2;
}
