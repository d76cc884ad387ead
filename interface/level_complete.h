#pragma once
// The screen after a won level: it clears the battlefield, shows the level's score, kills,
// accuracy and time, and leads on to the next briefing, the main menu or the end of the campaign.
// Every way out adds the level to the lifetime totals and saves the settings; the saves are written
// behind the frame.

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/screen_controller.h"

class Menu_Item;

// "%d min %d sec" of a time cut to whole seconds; a time that cannot be shown reads as 0.
std::string Format_Minutes_Seconds(float seconds);
// A colour 0xRRGGBB with an alpha of 0 to 255.
uint32_t Screen_Colour(float alpha, uint32_t rgb);
// The four labels and values of a level's statistics about (x, y), as the result screens show them.
void Render_Level_Stats(Bitmap_Font* font, float x, float y, float alpha, const Game* game);

// What is left of the level goes and the main menu comes: the way back from a level's end.
void Return_To_Main_Menu(Engine* engine, Game* game);

// The screen's background and statistics panel, asked for ahead and held by the result.
std::shared_ptr<void> Prepare_Level_Complete_Pictures_Ahead(Engine* engine);

class Level_Complete : public Screen_Controller {
public:
    // level_number: the current level after the win (one past the level count when the campaign
    // is finished), or 1000 after survival.
    Level_Complete(const std::string& tag, int level_number, float appear_delay, float close_delay,
                   Game* game, Engine* engine);

    // The settings record with the lifetime totals, and the upgrade points and unlocks for
    // "continue" and a failed level to read back: written behind the frame, the two files together,
    // so no kill leaves the level reached without its points.
    static void SaveProgress(Game* game, Engine* engine);

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
    // Adds the level's statistics to the lifetime totals and saves them, with the progress file
    // when `with_progress`; then the screen closes.
    void AddToTotals(Game* game, Engine* engine, bool with_progress);

    int level_number_;
    Object_Ref<Menu_Item> next_level_button_;  // "next Level", or "next" after the last level
    Object_Ref<Menu_Item> main_menu_button_;
    bool last_level_ = false;  // the campaign was finished with this win
};

// The panel of a result screen: its picture fades in, then its title is added and its texts show.
class Stats_Panel : public Window {
public:
    Stats_Panel(const char* script, float x, float y, float appear_delay, float close_delay,
                const std::string& tag, Game* game);
    ~Stats_Panel() override;

    // The picture, then the texts while the panel is fully shown.
    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

protected:
    // Each panel decides which of its texts need the language flag.
    virtual void RenderTexts(const Frame& frame) = 0;
    // Once, when the fade-in ends and texts are on.
    virtual void AddTitle(Game* game) = 0;

    float x_, y_;
};

class Level_Complete_Stats : public Stats_Panel {
public:
    Level_Complete_Stats(float x, float y, int level_number, float appear_delay, float close_delay,
                         const std::string& tag, Game* game);

private:
    void RenderTexts(const Frame& frame) override;
    void AddTitle(Game* game) override;

    int level_number_;
};
