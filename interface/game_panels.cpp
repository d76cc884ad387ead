/*
 * Moves and draws the two bars of a running level and prints its score. For a bar, StartSlide
 * fixes the distance and speed from the current y, Target gives the end point and Slide steps
 * towards it; UpdateSlides drives this for both appearing and closing. Each bar's Update adds the
 * pointer check once the bar is settled, and the progress bar also refreshes its fill from the
 * level's clock. The score text does not slide: it fades, and gives way to the upgrade points in
 * the upgrade phase.
 */
#include "interface/game_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/hud_common.h"
#include "interface/text_label.h"

namespace {
constexpr const char* k_Game_Bar_Script = "TResources/Resource_Scripts/game_bar.txt";
constexpr const char* k_Progress_Script = "TResources/Resource_Scripts/level_progress_panel.txt";
constexpr const char* k_Score_Script = "TResources/Resource_Scripts/score_panel.txt";
constexpr float k_Bar_Fade_Rate = 500.0f;  // alpha per second once the bar is in place
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Ease_Time = 0.3f;  // the last stretch of a slide closes with this time constant
constexpr float k_Fill_Height = 14.0f;
constexpr int k_Upgrade_Points_Rise = 80;  // above the bottom edge
constexpr uint32_t k_Opaque_White = 0xFFFFFFFFu;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Game_Bar

Game_Bar::Game_Bar(float bar_x, float bar_y, float extra, float appear, float close, std::string bar_tag,
                   Game*)
    : Game_Bar(bar_x, bar_y, extra, appear, close, std::move(bar_tag), k_Game_Bar_Script, 1.0f,
               k_Element_Layer_Frames) {}

Game_Bar::Game_Bar(float bar_x, float bar_y, float extra, float appear, float close, std::string bar_tag,
                   const char* script, float direction, Draw_Layer layer)
    : Window(std::move(bar_tag), appear, close, layer),
      x(bar_x),
      y(bar_y),
      extra_distance(extra),
      appear_direction(direction) {
    // The sprite must be loaded before StartSlide, which takes the slide's length from its height.
    resource_manager = std::make_unique<Resource_Manager>(script);
    sprite = resource_manager->GetSprite("object_sprite");
    if (sprite != nullptr) {
        sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
    }
    StartSlide();
}

Game_Bar::~Game_Bar() {
    resource_manager->Purge();
}

// Begins a slide from wherever the bar stands. A sprite 60.5 high with 10 extra gives 60 + 10 = 70
// pixels, a first speed of 69 and a threshold of 69. A bar closed midway still travels the full 70
// from that point.
void Game_Bar::StartSlide() {
    const float height = sprite != nullptr ? sprite->GetHeight() : 0.0f;
    slide_distance = static_cast<int>(std::trunc(height) + extra_distance);
    slide_speed = static_cast<float>(slide_distance - 1);
    speed_threshold = slide_speed;
    distance_left = 0;
    slide_start = y;
    arrived = false;
}

// Closing reverses the direction. A top bar starting at y -35 with distance 70 rests at 35; when
// closed it starts from 35 and heads back to -35.
float Game_Bar::Target() const {
    const float direction = closing ? -appear_direction : appear_direction;
    return slide_start + direction * static_cast<float>(slide_distance);
}

bool Game_Bar::Slide(float dt, float target) {
    // Once there, the answer stays true on later frames, which lets UpdateSlides go on with the
    // fade.
    if (arrived) {
        return true;
    }
    // The direction is taken afresh each frame and the step stops at the target, so a long frame
    // can neither overshoot nor leave the bar sliding away for ever.
    const float step = dt * std::trunc(slide_speed);
    const float gap = target - y;
    y = std::fabs(gap) <= step ? target : y + std::copysign(step, gap);
    distance_left = Window::Distance(x, target, x, y);
    // Below the threshold the speed follows the gap. A 70-pixel slide starts at 69 pixels per
    // second; with 68 left the speed becomes 68 / 0.3, about 226, and then falls. With 1 left it
    // is still about 3, so truncating it for the step does not stall the bar.
    if (static_cast<float>(distance_left) < speed_threshold) {
        slide_speed = static_cast<float>(distance_left) / k_Ease_Time;
    }
    arrived = distance_left < 1;
    return arrived;
}

bool Game_Bar::UpdateSlides(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt) && Slide(dt, Target())) {
        // The fade waits for the slide to arrive, and appearing ends only after the fade. Until
        // then both Update methods return early, so the bar does not claim the pointer.
        if (may_fade_in) {
            alpha += k_Bar_Fade_Rate * dt;
            if (alpha >= k_Full_Alpha) {
                alpha = k_Full_Alpha;
                may_fade_in = false;
            }
        }
        if (!may_fade_in) {
            appearing = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && Slide(dt, Target())) {
        closing = false;
        return false;
    }
    Update_Hide_Show(*this, dt);
    return true;
}

// Answers false once the bar has slid out. A bar that is moving, hidden or about to change leaves
// the pointer to the world.
bool Game_Bar::Update(const Frame& frame) {
    if (!UpdateSlides(frame)) {
        return false;
    }
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    if (sprite != nullptr) {
        // The rectangle from the constructor belongs to the starting y, so it is taken again at
        // the place where the bar now rests.
        sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
    }
    if (IsMouseOver(frame.engine)) {
        *frame.pointer_over_ui = true;
    }
    return true;
}

void Game_Bar::Close(Game*) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
    // Clears arrived as well: left true from the first slide, it would make Slide report the end
    // at once and the bar would vanish without moving.
    StartSlide();
}

void Game_Bar::Render(const Frame&) {
    if (sprite != nullptr) {
        sprite->SetColor(k_Opaque_White);
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// Level_Progress_Panel

Level_Progress_Panel::Level_Progress_Panel(float panel_x, float panel_y, float extra, float appear,
                                           float close, std::string panel_tag, Game* game)
    : Game_Bar(panel_x, panel_y, extra, appear, close, std::move(panel_tag), k_Progress_Script, -1.0f,
               k_Element_Layer_Progress_Panel) {
    // Full from the start, so the label is solid while the bar slides in; the bar and its fill are
    // drawn opaque in any case.
    alpha = k_Full_Alpha;
    fill_sprite = resource_manager->GetSprite("object_mouseover_sprite");
    label_font = game->fonts.font_small;
    if (game->level != nullptr) {
        fill_width = FillWidth(game->level->progress_elapsed, game->level->progress_total);
    }
}

// Pixels of the fill to show: 30 seconds of 120 give 0.25 * 782 = 195.5. A clock past the total
// stays at 782. The negated test also catches a total that is not a number.
float Level_Progress_Panel::FillWidth(float elapsed, float total) {
    // A level whose waves last no time at all has no progress to show.
    if (!(total > 0) || !std::isfinite(elapsed)) {
        return 0.0f;
    }
    return std::clamp(elapsed / total * k_Fill_Length, 0.0f, k_Fill_Length);
}

bool Level_Progress_Panel::Update(const Frame& frame) {
    if (!UpdateSlides(frame)) {
        return false;
    }
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    if (sprite != nullptr) {
        sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
    }
    Game* game = frame.game;
    // When no level is running the last width is kept, so the fill does not jump back to empty.
    if (game->level_running && game->level != nullptr) {
        fill_width = FillWidth(game->level->progress_elapsed, game->level->progress_total);
    }
    if (IsMouseOver(frame.engine)) {
        *frame.pointer_over_ui = true;
    }
    return true;
}

void Level_Progress_Panel::Render(const Frame& frame) {
    if (label_font != nullptr && frame.game->settings.english_flag) {
        label_font->SetColor(Text_Colour(alpha, 255, 255, 255));
        label_font->Render(x - 490.0f, y - 16.0f, k_Text_Left, "level progress");
    }
    if (fill_sprite != nullptr) {
        // Cutting the texture region uncovers the fill from its left edge at its own scale, where
        // scaling the sprite would squeeze the picture.
        fill_sprite->SetTextureRegion(0.0f, 0.0f, fill_width, k_Fill_Height);
        fill_sprite->SetColor(k_Opaque_White);
        fill_sprite->RenderTransformed(x - 280.0f, y, 0.0f, 1.0f);
    }
    // Drawn last, so the bar's picture lies over the fill and the label.
    Game_Bar::Render(frame);
}

// ---------------------------------------------------------------------------------------------------
// Score_Panel

Score_Panel::Score_Panel(float panel_x, float panel_y, float appear, float close, std::string panel_tag,
                         Game*)
    : Window(std::move(panel_tag), appear, close, k_Element_Layer_Interface), x(panel_x), y(panel_y) {
    resource_manager = std::make_unique<Resource_Manager>(k_Score_Script);
    font = resource_manager->GetFont("font_normal_sh");
}

Score_Panel::~Score_Panel() {
    resource_manager->Purge();
}

bool Score_Panel::Update(const Frame& frame) {
    return Text_Label::UpdateTextFade(*this, frame.dt);
}

void Score_Panel::Render(const Frame& frame) {
    Game* game = frame.game;
    if (!game->settings.english_flag || font == nullptr) {
        return;
    }
    // In the upgrade phase the score is left out, even when no upgrade item is unlocked and there
    // are no points to print either.
    if (game->upgrade_phase) {
        if (game->HasUnlockedUpgradeItem()) {
            font->SetColor(Text_Colour(alpha, 0x9B, 0xFF, 0xFF));
            Bitmap_Font::PrintFormatted(font, static_cast<float>(game->screen_width / 2),
                                        static_cast<float>(game->screen_height - k_Upgrade_Points_Rise),
                                        k_Text_Centre, "upgrAde points %d", game->upgrade_points);
        }
        return;
    }
    font->SetColor(Text_Colour(alpha, 255, 255, 255));
    Bitmap_Font::PrintFormatted(font, x, y, k_Text_Centre, "score %d", game->level_score);
}
