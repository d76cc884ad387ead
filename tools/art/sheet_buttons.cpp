// The unit buttons of the head-up bar, one script per unit kind: the unit itself, as the level draws
// it, on a glass key, and a lit rim for hover and placement. All ten share one texture.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/sheet_interface_kit.h"
#include "tools/art/sheets.h"

namespace {

// Buttons stand 56 px apart; the key leaves a little room for its glow.
constexpr int k_Button = 54;
constexpr double k_Key = 46;

struct Unit_Button_Art {
    const char* script;
    std::vector<std::string> sprites;  // drawn over each other, the first sets the size
    double fit;                        // of the first sprite, in px
    double angle;                      // friendly ships turn to face up the screen
};

const std::vector<Unit_Button_Art>& Buttons() {
    static const std::vector<Unit_Button_Art> buttons = {
        {"turret_button.txt", {"player_turret_platform_sprite", "player_turret_sprite"}, 34, k_Pi},
        {"mine_button.txt", {"mine_sprite"}, 28, 0},
        {"asteroid_button.txt", {"asteroid_sprite"}, 36, 0},
        {"extra_turret_button.txt", {"extra_turret_platform_sprite", "extra_turret_sprite"}, 32, k_Pi},
        {"generator_button.txt", {"generator_sprite"}, 36, 0},
        {"friendly_destroyer_button.txt", {"friendly_destroyer_sprite"}, 34, k_Pi},
        {"friendly_cruiser_button.txt", {"friendly_cruiser_sprite"}, 38, k_Pi},
        {"friendly_battleship_button.txt", {"friendly_battleship_sprite"}, 40, k_Pi},
        {"wall_a_button.txt", {"wall_a_sprite"}, 38, 0},
        {"wall_b_button.txt", {"wall_b_sprite"}, 38, 0},
    };
    return buttons;
}

void Key_Path(cairo_t* cr, double w, double h) {
    Path_Rounded_Rect(cr, (w - k_Key) / 2, (h - k_Key) / 2, k_Key, k_Key, 9);
}

void Draw_Button(cairo_t* cr, double w, double h, const Unit_Button_Art& art) {
    const double top = (h - k_Key) / 2;
    Key_Path(cr, w, h);
    Linear_Fill(cr, {0, top}, {0, top + k_Key}, Hex_Colour(0x12263C), 0.92, Hex_Colour(0x050B16), 0.92);
    cairo_save(cr);
    cairo_clip(cr);
    Oval_Glow(cr, {w / 2, top + k_Key}, k_Key * 0.5, k_Key * 0.35, Cyan(), 0.28);
    cairo_restore(cr);
    Key_Path(cr, w, h);
    Neon_Style rim = Fine_Line();
    rim.alpha = 0.75;
    Neon_Stroke(cr, Cyan(), rim);
    cairo_new_path(cr);
    // A slot number look along the lower edge ties the keys into one row.
    Path_Polygon(cr, {{w / 2 - 8, top + k_Key - 3.5}, {w / 2 + 8, top + k_Key - 3.5}}, false);
    Line_Stroke(cr, Whiten(Cyan(), 0.5), 1.4, 0.7);
    cairo_new_path(cr);
    cairo_save(cr);
    Key_Path(cr, w, h);
    cairo_clip(cr);
    if (!Draw_World_Stack(cr, art.sprites, {w / 2, h / 2 - 1}, art.fit, art.angle)) {
        // Without the level's art a plain marker still tells the keys apart.
        Path_Polygon(cr, Regular_Polygon({w / 2, h / 2}, 12, 6, k_Pi / 6));
        Neon_Stroke(cr, Cyan(), Plain_Line());
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void Draw_Button_Light(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    Key_Path(cr, w, h);
    cairo_clip(cr);
    Radial_Glow(cr, {w / 2, h / 2}, k_Key * 0.75, Cyan(), 0.28);
    cairo_restore(cr);
    Key_Path(cr, w, h);
    Neon_Style rim = Bold_Line();
    rim.whiten = 0.7;
    Neon_Stroke(cr, Cyan(), rim);
    cairo_new_path(cr);
}

}  // namespace

void Build_Unit_Buttons_Sheet(Art_Book& book) {
    Picture_Sheet sheet("unit_buttons_texture", "unit_buttons.png", 512);
    for (const Unit_Button_Art& art : Buttons()) {
        const std::vector<std::string> script = {art.script};
        sheet
            .Add(script, "object_sprite", k_Button, k_Button, Blend::Alpha,
                 [art](cairo_t* cr, double w, double h) { Draw_Button(cr, w, h, art); })
            .comment = "The key; its bounds are the button's mouse area.";
        sheet.Add(script, "object_mouseover_sprite", k_Button, k_Button, Blend::Additive, Draw_Button_Light)
            .comment = "Drawn over the key with the highlight alpha.";
    }
    sheet.Publish(book);
}
