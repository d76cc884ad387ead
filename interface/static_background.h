#pragma once
// A full-screen picture chosen by number, at the back of the element list: 0 the main menu,
// 100 the briefing, 1 to 25 the art of each level. Drawn at screen height / 1080 in both directions.

#include <string>

#include "core/window.h"

class Pictures_Ahead;

constexpr const char* k_Static_Background_Script = "TResources/Resource_Scripts/static_bg.txt";
constexpr int k_Main_Menu_Background = 0;
constexpr int k_Briefing_Background = 100;

class Static_Background : public Window {
public:
    // Another index gives no picture, with a log line.
    Static_Background(int index, float appear_delay, float close_delay, std::string tag, Game* game,
                      Engine* engine = nullptr);
    ~Static_Background() override;

    // The sprite name of an index, or empty for one without a picture.
    static std::string SpriteName(int index);
    // The picture of an index, asked for ahead and held by `ahead` (a screen about to show it).
    static void AskAhead(int index, Pictures_Ahead* ahead, Engine* engine);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    float scale = 1.0f;
    int index = 0;
};
