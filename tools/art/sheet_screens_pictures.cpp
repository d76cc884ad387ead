// The pictures the level script and the upgrade items name: the row of cards on a briefing
// ("briefing_pics.txt") and the picture of each new-item page ("new_item_pics.txt"). The level's own
// sprites are redrawn at picture size, so the cards show exactly what will fly; upgrade pages show
// the item's icon.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/sheet_interface_kit.h"
#include "tools/art/sheets.h"

namespace {

// Briefing cards stand 152 px apart with a 150 px caption box under them.
constexpr int k_Card = 128;
// New-item pictures sit in the window's round well at y - 90.
constexpr int k_Page_Picture = 144;
// Upgrade pages draw their picture over the 84 px item box.
constexpr int k_Upgrade_Picture = 72;

enum class Side { Player, Enemy, Boss, Bonus };

struct Subject {
    std::string name;                 // the picture's name, as the level script writes it
    std::vector<std::string> layers;  // sprites of the level drawn over each other
    Side side;
};

// Shown on briefings and on new-item pages alike.
std::vector<Subject> Units_And_Enemies() {
    std::vector<Subject> list = {
        {"turret_pic", {"player_turret_platform_sprite", "player_turret_sprite"}, Side::Player},
        {"extra_turret_pic", {"extra_turret_platform_sprite", "extra_turret_sprite"}, Side::Player},
        {"generator_pic", {"generator_sprite"}, Side::Player},
        {"mine_pic", {"mine_sprite"}, Side::Player},
        {"asteroid_pic", {"asteroid_sprite"}, Side::Player},
        {"wall_pic", {"wall_a_sprite"}, Side::Player},
        {"destroyer_pic", {"friendly_destroyer_sprite"}, Side::Player},
        {"friendly_cruiser_pic", {"friendly_cruiser_sprite"}, Side::Player},
        {"friendly_battleship_pic", {"friendly_battleship_sprite"}, Side::Player},
        {"enemy_turret_pic", {"enemy_turret_platform_sprite", "enemy_turret_sprite"}, Side::Enemy},
        {"enemy_turret2_pic", {"enemy_turret_platform2_sprite", "enemy_turret_sprite"}, Side::Enemy},
        {"boss_karanwar_pic", {"boss1_sprite"}, Side::Boss},
        {"boss_krollmox_pic", {"boss2_sprite"}, Side::Boss},
        {"boss_faidarin_pic", {"boss3_sprite"}, Side::Boss},
        {"boss_karanwar2_pic", {"boss4_sprite"}, Side::Boss},
        {"boss_krollmox2_pic", {"boss5_sprite"}, Side::Boss},
    };
    for (const char* ship :
         {"fighter", "bomber", "absorber", "cruiser", "carrier", "mine_carrier", "battleship"}) {
        for (const char* variant : {"", "2"}) {
            list.push_back({std::string(ship) + variant + "_pic",
                            {std::string(ship) + variant + "_sprite"},
                            Side::Enemy});
        }
    }
    return list;
}

// The bonuses a new-item page can present, by the sprite the level shows them with.
std::vector<Subject> Bonuses() {
    std::vector<Subject> list;
    for (const char* bonus : {"battery", "beam", "df", "emp_strike", "gauss_gun", "magnet_mine", "mine_field",
                              "missile", "plasma", "reflect_shield", "repair", "rof", "shield", "superbomb",
                              "superweapon", "unit_repair", "unknown"}) {
        list.push_back({std::string("bonus_") + bonus + "_pic",
                        {std::string("bonus_") + bonus + "_sprite"},
                        Side::Bonus});
    }
    list.push_back({"bonus_hack_device_pic", {"bonus_hacking_device_sprite"}, Side::Bonus});
    list.push_back({"bonus_unlock_pic", {"bonus_upgrade_item_unlock_sprite"}, Side::Bonus});
    list.push_back({"bonus_upgrade_points_pic", {"bonus_50_upgrade_points_sprite"}, Side::Bonus});
    return list;
}

// The upgrade items' pictures: their item icon, with the tier of a chain marked.
struct Upgrade_Picture {
    const char* name;
    const char* icon;
    int tier;  // 0 for an item without tiers
};

const std::vector<Upgrade_Picture>& Upgrade_Pictures() {
    static const std::vector<Upgrade_Picture> pictures = {
        {"hp_upgrade_pic", "hp_upgrade_sprite", 1},
        {"hp_upgrade2_pic", "hp_upgrade_sprite", 2},
        {"hp_upgrade3_pic", "hp_upgrade_sprite", 3},
        {"drones_upgrade_pic", "base_drones_upgrade_sprite", 1},
        {"drones_upgrade2_pic", "base_drones_upgrade_sprite", 2},
        {"magnet_mines_upgrade_pic", "base_magnet_mines_module_upgrade_sprite", 1},
        {"magnet_mines_upgrade2_pic", "base_magnet_mines_module_upgrade_sprite", 2},
        {"hacker_beams_upgrade_pic", "base_stasis_beams_upgrade_sprite", 1},
        {"hacker_beams_upgrade2_pic", "base_stasis_beams_upgrade_sprite", 2},
        {"turret_agility_upgrade_pic", "turret_agility_upgrade_sprite", 0},
        {"laser_turret_upgrade_pic", "base_laser_turret_upgrade_sprite", 0},
        {"gauss_turret_upgrade_pic", "base_gauss_turret_upgrade_sprite", 0},
        {"beam_turret_upgrade_pic", "base_beam_turret_upgrade_sprite", 0},
        {"plasma_turret_upgrade_pic", "base_plasma_gun_turret_upgrade_sprite", 0},
        {"missile_turret_upgrade_pic", "base_missile_turret_upgrade_sprite", 0},
        {"jammer_beam_upgrade_pic", "base_jammer_beam_upgrade_sprite", 0},
        {"destroyer_shipyard_upgrade_pic", "destroyer_shipyard_upgrade_sprite", 0},
        {"cruiser_shipyard_upgrade_pic", "cruiser_shipyard_upgrade_sprite", 0},
        {"battleship_shipyard_upgrade_pic", "battleship_shipyard_upgrade_sprite", 0},
        {"generator_power_upgrade_pic", "generator_power_upgrade_sprite", 0},
    };
    return pictures;
}

// Tier bars in the lower right corner: one, two or three.
void Draw_Tier(cairo_t* cr, double w, double h, int tier) {
    for (int i = 0; i < tier; ++i) {
        const double x = w - 10 - (tier - 1 - i) * 6;
        Path_Polygon(cr, {{x, h - 8}, {x, h - 18 - i * 3}}, false);
        Neon_Stroke(cr, Hex_Colour(k_Bonus_Green), Plain_Line());
        cairo_new_path(cr);
    }
}

Colour Side_Colour(Side side) {
    switch (side) {
        case Side::Player:
            return Hex_Colour(k_Player_Cyan);
        case Side::Enemy:
            return Hex_Colour(k_Enemy_Red);
        case Side::Boss:
            return Hex_Colour(k_Boss_Violet);
        case Side::Bonus:
            return Hex_Colour(k_Bonus_Gold);
    }
    return Hex_Colour(k_Player_Cyan);
}

// Friendly ships and the player's guns turn up the screen, enemies keep coming down it.
double Facing(const Subject& subject) {
    return subject.side == Side::Player ? k_Pi : 0;
}

void Draw_Subject(cairo_t* cr, const Subject& subject, Point at, double fit) {
    if (Draw_World_Stack(cr, subject.layers, at, fit, Facing(subject))) return;
    // Without the level's art a question mark holds the place.
    Neon_Text(cr, "?", at, fit * 0.4, Side_Colour(subject.side), Plain_Line());
}

// A briefing card: dark glass, the side's colour on its rim, the subject lit from behind.
void Draw_Card(cairo_t* cr, double w, double h, const Subject& subject) {
    const Colour accent = Side_Colour(subject.side);
    const double inset = 5;
    Path_Chamfer_Rect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 14);
    Linear_Fill(cr, {0, inset}, {0, h - inset}, Mix(Hex_Colour(0x0E1E32), accent, 0.08), 0.92,
                Hex_Colour(0x04080F), 0.92);
    cairo_save(cr);
    cairo_clip(cr);
    Hex_Panel(cr, {0, 0}, 10, w, h, accent, 0.6, 0.06);
    Radial_Glow(cr, {w / 2, h / 2}, w * 0.48, accent, 0.22);
    Draw_Subject(cr, subject, {w / 2, h / 2}, w - 34);
    cairo_restore(cr);
    Path_Chamfer_Rect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 14);
    Neon_Style rim = Fine_Line();
    rim.alpha = 0.85;
    Neon_Stroke(cr, accent, rim);
    cairo_new_path(cr);
    // Brighter cut corners, as on the panels.
    const double c = 14;
    for (const auto& corner : std::vector<std::vector<Point>>{
             {{inset, inset + c + 8}, {inset, inset + c}, {inset + c, inset}, {inset + c + 8, inset}},
             {{w - inset, h - inset - c - 8},
              {w - inset, h - inset - c},
              {w - inset - c, h - inset},
              {w - inset - c - 8, h - inset}}}) {
        Path_Polygon(cr, corner, false);
        Neon_Stroke(cr, Whiten(accent, 0.3), Plain_Line());
        cairo_new_path(cr);
    }
}

// A new-item page picture: the subject alone on a soft light; the window gives it its frame.
void Draw_Page_Picture(cairo_t* cr, double w, double h, const Subject& subject) {
    const Colour accent = Side_Colour(subject.side);
    Radial_Glow(cr, {w / 2, h / 2}, w * 0.5, accent, 0.3);
    Draw_Subject(cr, subject, {w / 2, h / 2}, w - 28);
}

}  // namespace

void Build_Pictures_Sheet(Art_Book& book) {
    Picture_Sheet cards("briefing_pictures_texture", "briefing_pictures.png", 2048);
    Picture_Sheet pages("new_item_pictures_texture", "new_item_pictures.png", 2048);
    const Subject base{"base_pic", {"player_base_sprite"}, Side::Player};
    for (const Subject& subject : Units_And_Enemies()) {
        cards.Add({k_Briefing_Pics_Script}, subject.name, k_Card, k_Card, Blend::Alpha,
                  [subject](cairo_t* cr, double w, double h) { Draw_Card(cr, w, h, subject); });
    }
    cards.Add({k_Briefing_Pics_Script}, base.name, k_Card, k_Card, Blend::Alpha,
              [base](cairo_t* cr, double w, double h) { Draw_Card(cr, w, h, base); });
    std::vector<Subject> page_subjects = Units_And_Enemies();
    for (const Subject& bonus : Bonuses()) page_subjects.push_back(bonus);
    for (const Subject& subject : page_subjects) {
        pages.Add({k_New_Item_Pics_Script}, subject.name, k_Page_Picture, k_Page_Picture, Blend::Alpha,
                  [subject](cairo_t* cr, double w, double h) { Draw_Page_Picture(cr, w, h, subject); });
    }
    for (const Upgrade_Picture& upgrade : Upgrade_Pictures()) {
        pages
            .Add({k_New_Item_Pics_Script}, upgrade.name, k_Upgrade_Picture, k_Upgrade_Picture, Blend::Alpha,
                 [upgrade](cairo_t* cr, double w, double h) {
                     Draw_Upgrade_Icon(cr, upgrade.icon, w, h);
                     Draw_Tier(cr, w, h, upgrade.tier);
                 })
            .comment = "An upgrade page draws it over the item box.";
    }
    cards.Publish(book);
    pages.Publish(book);
}
