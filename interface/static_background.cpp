#include "interface/static_background.h"

#include <utility>

#include "core/game.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/pictures_ahead.h"
#include "interface/text_label.h"

namespace {
constexpr float k_Art_Height = 1080.0f;
constexpr float k_Fade_In_Rate = 500.0f;
constexpr float k_Fade_Out_Rate = 1000.0f;
constexpr int k_Level_Pictures = 25;
}  // namespace

std::string Static_Background::SpriteName(int index) {
    if (index == k_Main_Menu_Background) {
        return "bg_main_menu_sprite";
    }
    if (index == k_Briefing_Background) {
        return "bg_briefing_sprite";
    }
    if (index >= 1 && index <= k_Level_Pictures) {
        return "level_" + std::to_string(index) + "_sprite";
    }
    return {};
}

void Static_Background::AskAhead(int index, Pictures_Ahead* ahead, Engine* engine) {
    ahead->Add(k_Static_Background_Script, SpriteName(index), engine);
}

Static_Background::Static_Background(int index_in, float appear_delay, float close_delay, std::string tag_in,
                                     Game* game, Engine* engine)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Backdrop),
      scale(static_cast<float>(game->screen_height) / k_Art_Height),
      index(index_in) {
    highlight = 255;
    resource_manager = std::make_unique<Resource_Manager>(k_Static_Background_Script);
    const std::string name = SpriteName(index);
    if (!name.empty()) {
        sprite = resource_manager->GetSprite(name.c_str());
        // A picture that fades in after a delay (a level's, behind the closing briefing) is decoded
        // meanwhile rather than in its first frame; one shown at once starts decoding beside the rest
        // of the frame that opens it.
        if (sprite != nullptr && engine != nullptr) {
            engine->Texture_Prepare(sprite->GetTexture());
        }
    } else if (engine != nullptr) {
        engine->System_Log("Static_Background: no picture has the number %d", index);
    }
}

Static_Background::~Static_Background() {
    resource_manager->Purge();
}

void Static_Background::Render(const Frame& frame) {
    if (sprite == nullptr) {
        return;
    }
    const Game* game = frame.game;
    // The main-menu art hangs from the right edge, so wider screens show more of it to the left.
    const float x =
        static_cast<float>(index == k_Main_Menu_Background ? game->screen_width : game->screen_width / 2);
    const float y = static_cast<float>(game->screen_height / 2);
    sprite->SetColor(Text_Colour(alpha, 255, 255, 255));
    sprite->RenderTransformed(x, y, 0.0f, scale, scale);
}

bool Static_Background::Update(const Frame& frame) {
    // Only the first fade-in is slow; a show request comes back at the common rate.
    return UpdateLifeCycle(frame.dt, appearing ? k_Fade_In_Rate : k_Fade_Out_Rate, k_Fade_Out_Rate);
}
