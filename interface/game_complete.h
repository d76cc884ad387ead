#pragma once
// The end of the campaign: a congratulation, then the lifetime totals on request, and the way back
// to the main menu, which records the completion in the campaign flags.

#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/level_complete.h"
#include "interface/screen_controller.h"

class Menu_Item;

class Game_Complete : public Screen_Controller {
public:
    Game_Complete(const std::string& tag, float appear_delay, float close_delay, Game* game, Engine* engine);

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;

    Object_Ref<Menu_Item> stats_button_;
    Object_Ref<Menu_Item> main_menu_button_;
};

// The picture whose texts tell a first completion from a repeated one.
class Congratulation : public Window {
public:
    Congratulation(float x, float y, float appear_delay, float close_delay, const std::string& tag,
                   Game* game);
    ~Congratulation() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

private:
    void AddTexts(Game* game);

    float x_, y_;
};

// The lifetime totals: score, kills and game time.
class Game_Complete_Stats : public Stats_Panel {
public:
    Game_Complete_Stats(float x, float y, float appear_delay, float close_delay, const std::string& tag,
                        Game* game);

private:
    void RenderTexts(const Frame& frame) override;
    void AddTitle(Game* game) override;
};
