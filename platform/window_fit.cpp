#include "platform/window_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/x11_place.h"

namespace {

// How long after a window mode change the pointer is kept on its game pixel while the window still
// moves: window managers answer within milliseconds, a busy machine's within a few tenths.
constexpr uint64_t k_Pointer_Hold_Ms = 500;
// How often the desktop's usable area is read again: a panel that comes up tells nothing else.
constexpr uint64_t k_Work_Area_Check_Ms = 100;
// How long a window manager has to carry out a fit before the window is fitted again.
constexpr uint64_t k_Fit_Retry_Ms = 250;
// How long after a fit the window is watched, and how often it is fitted again in that time.
constexpr uint64_t k_Watch_Ms = 2000;
constexpr int k_Retries = 3;

std::string Place_Text(const SDL_Rect& place) {
    return std::to_string(place.w) + "x" + std::to_string(place.h) + " at " + std::to_string(place.x) + "," +
           std::to_string(place.y);
}

std::string Point_Text(SDL_Point point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

}  // namespace

// ---- The real window's calls ----

bool Sdl_Window_Calls::Usable_Area(SDL_Rect* usable) const {
    const int index = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return Has_Desktop() && SDL_GetDisplayUsableBounds(index, usable) == 0;
}

bool Sdl_Window_Calls::Display_Area(SDL_Rect* display) const {
    const int index = SDL_GetWindowDisplayIndex(window_);
    return index >= 0 && SDL_GetDisplayBounds(index, display) == 0;
}

Frame_Extents Sdl_Window_Calls::Frame() const {
    Frame_Extents frame;
    if (!window_ ||
        SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        return Frame_Extents{};
    return frame;
}

SDL_Rect Sdl_Window_Calls::Client_Place() const {
    SDL_Rect place{};
    if (X11_Client_Place(window_, &place)) return place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    return place;
}

void Sdl_Window_Calls::Request_Size(const SDL_Rect& client, Window_Size size) {
    if (client.w == size.width && client.h == size.height) return;
    // As long as SDL_SetWindowSize waits for a window manager's answer.
    constexpr uint32_t k_Size_Answer_Ms = 100;
    if (!X11_Request_Size(window_, size.width, size.height, k_Size_Answer_Ms)) {
        SDL_SetWindowSize(window_, size.width, size.height);
        return;
    }
    // SDL takes in the window's new size now, so the pointer is kept by it.
    SDL_PumpEvents();
}

bool Sdl_Window_Calls::Full_Screen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Sdl_Window_Calls::Set_Full_Screen(bool full, std::string* error) {
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    *error = SDL_GetError();
    return false;
}

bool Sdl_Window_Calls::Unmanaged_Place(SDL_Rect* place) const {
    return X11_Unmanaged_Place(window_, place);
}

void Sdl_Window_Calls::Set_Place(const SDL_Rect& place) {
    X11_Set_Place(window_, place);
}

void Sdl_Window_Calls::Pointer(float* x, float* y, bool* inside) const {
    pointer_(x, y);
    *inside = SDL_GetMouseFocus() == window_;
}

void Sdl_Window_Calls::Put_Pointer(float pixel_x, float pixel_y) {
    if (!renderer_) return;
    int window_x = 0, window_y = 0;
    SDL_RenderLogicalToWindow(renderer_, pixel_x, pixel_y, &window_x, &window_y);
    // That rounds down; the first window pixel that maps into the game pixel may be the next one.
    float back_x = 0, back_y = 0;
    SDL_RenderWindowToLogical(renderer_, window_x, window_y, &back_x, &back_y);
    if (back_x < pixel_x) ++window_x;
    if (back_y < pixel_y) ++window_y;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_WarpMouseInWindow(window_, std::clamp(window_x, 0, std::max(width - 1, 0)),
                          std::clamp(window_y, 0, std::max(height - 1, 0)));
}

// ---- The fit ----

void Window_Fit::Set_Windowed(bool windowed) {
    windowed_ = windowed;
    const bool full = calls_->Full_Screen();
    if (full == !windowed_) return;
    Hold_Pointer();
    std::string error;
    if (!calls_->Set_Full_Screen(!windowed_, &error)) {
        log_("Can't change the window mode: " + error);
        return;
    }
    // The mode change moves the window: no move asked before it tells where the manager puts one.
    asked_move_.reset();
    landing_ = {};
    if (windowed_) {
        Restore_Windowed_Place();
        Fit(false);
        Watch();
    } else {
        Cover_Display();
    }
    // A window manager may move or size the window a while later: until then the pointer is put
    // back after each such change too.
    pointer_held_until_ = calls_->Ticks() + k_Pointer_Hold_Ms;
    Keep_Pointer();
}

bool Window_Fit::Lies_Inside(const SDL_Rect& client, const Frame_Extents& frame, const SDL_Rect& usable) {
    return client.x - frame.left >= usable.x && client.y - frame.top >= usable.y &&
           client.x + client.w + frame.right <= usable.x + usable.w &&
           client.y + client.h + frame.bottom <= usable.y + usable.h;
}

void Window_Fit::Fit(bool centre) {
    Fit_Window(centre, false);
}

bool Window_Fit::Fit_Window(bool centre, bool correct) {
    const Window_Size wanted = wanted_;
    Window_Size size = wanted;
    SDL_Rect usable{};
    const bool on_desktop = calls_->Usable_Area(&usable);
    const Frame_Extents now = calls_->Frame();
    fitted_frame_ = now;
    fitted_area_ = usable;
    if (now != Frame_Extents{}) known_frame_ = now;
    // Just back from full screen SDL knows no frame yet: the one the window had stands in.
    const Frame_Extents frame = now != Frame_Extents{} ? now : known_frame_;
    if (on_desktop)
        size = Fit_Window_Size(wanted,
                               {usable.w - frame.left - frame.right, usable.h - frame.top - frame.bottom});
    SDL_Rect client = calls_->Client_Place();
    calls_->Request_Size(client, size);
    fitted_size_ = size;
    if (!on_desktop) return false;
    const bool smaller = size != wanted;
    if (smaller && size != logged_fit_) {
        log_("Window mode: " + std::to_string(wanted.width) + "x" + std::to_string(wanted.height) +
             " with its frame is larger than the desktop's usable " + std::to_string(usable.w) + "x" +
             std::to_string(usable.h) + "; the window opens at " + std::to_string(size.width) + "x" +
             std::to_string(size.height) + ", the picture scaled into it");
        logged_fit_ = size;
    }
    client.w = size.width;
    client.h = size.height;
    if (!centre && !smaller && Lies_Inside(client, frame, usable)) {
        // Whatever moves the window from here on is no answer to an older move.
        asked_move_.reset();
        return false;
    }
    // The frame's corner goes where the window manager puts it: SDL moves the window by the frame it
    // knows now, which may not be the frame it is about to get.
    const SDL_Point wanted_corner{usable.x + (usable.w - size.width - frame.left - frame.right) / 2,
                                  usable.y + (usable.h - size.height - frame.top - frame.bottom) / 2};
    Learn_Landing();
    SDL_Point asked = wanted_corner;
    if (correct) {
        asked.x -= landing_.x;
        asked.y -= landing_.y;
    }
    asked_move_ = Asked_Move{wanted_corner, asked, Frame_Corner(), calls_->Ticks() + k_Fit_Retry_Ms};
    calls_->Move(asked.x + now.left, asked.y + now.top);
    return true;
}

Frame_Extents Window_Fit::Frame_Or_Known() const {
    const Frame_Extents now = calls_->Frame();
    return now != Frame_Extents{} ? now : known_frame_;
}

SDL_Point Window_Fit::Frame_Corner() const {
    const SDL_Rect client = calls_->Client_Place();
    const Frame_Extents frame = Frame_Or_Known();
    return {client.x - frame.left, client.y - frame.top};
}

void Window_Fit::Learn_Landing() {
    // Only the watch's own moves tell of the manager: a window the player dragged since does not.
    if (calls_->Ticks() >= fit_watched_until_) {
        asked_move_.reset();
        landing_ = {};
    }
    // A change later than a try again waits for is no answer either: someone else moved the window.
    if (asked_move_ && calls_->Ticks() > asked_move_->answer_by) asked_move_.reset();
    if (!asked_move_) return;
    const SDL_Point corner = Frame_Corner();
    // Not carried out, or not yet: what the last move carried out told still holds.
    if (corner.x == asked_move_->before.x && corner.y == asked_move_->before.y) return;
    landing_ = {corner.x - asked_move_->asked.x, corner.y - asked_move_->asked.y};
    // The first change after the move is the answer to it; a later one is someone else's doing.
    asked_move_.reset();
    // Answered: a try again need not wait for the manager, and the window is off the area no longer
    // than a frame where the answer was not the place wanted.
    next_fit_retry_ = std::min(next_fit_retry_, calls_->Ticks());
}

void Window_Fit::Watch() {
    const uint64_t now = calls_->Ticks();
    fit_watched_until_ = now + k_Watch_Ms;
    next_fit_retry_ = now + k_Fit_Retry_Ms;
    fit_retries_left_ = k_Retries;
    watched_corner_ = Frame_Corner();
    kept_in_place_ = true;
}

void Window_Fit::Check_Fit() {
    const SDL_Rect client = calls_->Client_Place();
    const SDL_Point corner = Frame_Corner();
    if (corner.x != watched_corner_.x || corner.y != watched_corner_.y) kept_in_place_ = false;
    if (SDL_RectEmpty(&fitted_area_) || Lies_Inside(client, calls_->Frame(), fitted_area_)) return;
    const uint64_t now = calls_->Ticks();
    if (fit_retries_left_ <= 0 || now < next_fit_retry_) return;
    --fit_retries_left_;
    next_fit_retry_ = now + k_Fit_Retry_Ms;
    const Frame_Extents frame = Frame_Or_Known();
    const SDL_Rect framed{client.x - frame.left, client.y - frame.top, client.w + frame.left + frame.right,
                          client.h + frame.top + frame.bottom};
    // A manager that carried out none of the moves will not carry out one more: the window is made to
    // fit from where it stands.
    if (fit_retries_left_ == 0 && kept_in_place_ && Size_Where_Kept(framed)) return;
    std::string line = "Window mode: the window manager left the window's frame at " + Place_Text(framed) +
                       ", outside the desktop's usable area " + Place_Text(fitted_area_) +
                       "; it is fitted again";
    // The same move again would be left undone the same way: it is asked for off by as much as the
    // manager put the last one, the other way.
    if (Fit_Under_Pointer(true, true)) {
        const Asked_Move& move = *asked_move_;
        line += ", its frame asked for at " + Point_Text(move.asked);
        if (move.asked.x != move.wanted.x || move.asked.y != move.wanted.y)
            line += " to land at " + Point_Text(move.wanted) + ", as the last move landed " +
                    Point_Text({move.wanted.x - move.asked.x, move.wanted.y - move.asked.y}) + " off";
    }
    log_(line + " (try " + std::to_string(k_Retries - fit_retries_left_) + " of " +
         std::to_string(k_Retries) + ")");
}

bool Window_Fit::Size_Where_Kept(const SDL_Rect& framed) {
    const SDL_Rect& area = fitted_area_;
    if (framed.x < area.x || framed.y < area.y) return false;
    const Frame_Extents frame = Frame_Or_Known();
    const Window_Size room{area.x + area.w - framed.x - frame.left - frame.right,
                           area.y + area.h - framed.y - frame.top - frame.bottom};
    // An empty room would leave the wanted size: Fit_Window_Size takes it for no desktop.
    if (room.width <= 0 || room.height <= 0) return false;
    const Window_Size size = Fit_Window_Size(wanted_, room);
    Under_Pointer([&] { calls_->Request_Size(calls_->Client_Place(), size); });
    fitted_size_ = size;
    // No move is asked: whatever moves the window from here on is no answer to an older one.
    asked_move_.reset();
    log_("Window mode: the window manager keeps the window's frame at " + Place_Text(framed) +
         ", outside the desktop's usable area " + Place_Text(area) +
         ", and carried out none of the moves asked; the window is made " + std::to_string(size.width) + "x" +
         std::to_string(size.height) + ", the largest size of its shape whose frame ends inside that area " +
         "from there (try " + std::to_string(k_Retries) + " of " + std::to_string(k_Retries) + ")");
    return true;
}

void Window_Fit::On_Frame() {
    if (!windowed_ || calls_->Full_Screen()) return;
    Learn_Landing();
    const uint64_t now = calls_->Ticks();
    bool changed = calls_->Frame() != fitted_frame_;
    if (now >= next_area_check_) {
        next_area_check_ = now + k_Work_Area_Check_Ms;
        SDL_Rect usable{};
        changed = changed || (calls_->Usable_Area(&usable) && !SDL_RectEquals(&usable, &fitted_area_));
    }
    if (changed)
        Refit();
    else if (now < fit_watched_until_)
        Check_Fit();
}

void Window_Fit::Refit() {
    SDL_Rect usable{};
    const bool on_desktop = calls_->Usable_Area(&usable);
    const Frame_Extents frame = calls_->Frame();
    const SDL_Rect client = calls_->Client_Place();
    const bool inside = !on_desktop || Lies_Inside(client, frame, usable);
    if (inside && (client.w != fitted_size_.width || client.h != fitted_size_.height)) {
        // A window manager or the player gave the window this size: the picture is scaled into it.
        fitted_frame_ = frame;
        fitted_area_ = usable;
        return;
    }
    Fit_Under_Pointer(false);
    Watch();
}

bool Window_Fit::Fit_Under_Pointer(bool centre, bool correct) {
    bool moved = false;
    Under_Pointer([&] { moved = Fit_Window(centre, correct); });
    return moved;
}

void Window_Fit::Under_Pointer(const std::function<void()>& change) {
    // The window may change under the pointer: it stays on its game pixel.
    if (calls_->Ticks() >= pointer_held_until_) Hold_Pointer();
    change();
    pointer_held_until_ = calls_->Ticks() + k_Pointer_Hold_Ms;
    Keep_Pointer();
}

void Window_Fit::On_Window_Event(const SDL_WindowEvent& event) {
    if ((event.event == SDL_WINDOWEVENT_MOVED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
        calls_->Ticks() < pointer_held_until_)
        Keep_Pointer();
}

void Window_Fit::Cover_Display() {
    // SDL now draws and maps the pointer for the whole display; where no window manager moves the
    // window there, it is moved here, or the picture is cut and the pointer misses what it shows.
    SDL_Rect display{}, place{};
    if (!calls_->Display_Area(&display)) return;
    if (!calls_->Unmanaged_Place(&place) || SDL_RectEquals(&place, &display)) return;
    log_("Full screen: no window manager places the window; it is moved over the display");
    windowed_place_ = place;
    placed_over_display_ = true;
    calls_->Set_Place(display);
}

void Window_Fit::Restore_Windowed_Place() {
    // Nobody else remembers where the window stood before it was moved over the display.
    if (!placed_over_display_) return;
    placed_over_display_ = false;
    calls_->Move(windowed_place_.x, windowed_place_.y);
}

void Window_Fit::Hold_Pointer() {
    calls_->Pointer(&held_pointer_x_, &held_pointer_y_, &pointer_was_inside_);
}

void Window_Fit::Keep_Pointer() {
    // SDL keeps the pointer on the same window pixel, which shows another part of the picture once
    // the window's size or letterbox has changed: the pointer goes back over the game pixel it was
    // on. A pointer outside the window when the change began stays where it is; one that the
    // change itself left outside is brought back.
    if (!pointer_was_inside_) return;
    calls_->Put_Pointer(std::floor(held_pointer_x_), std::floor(held_pointer_y_));
}
