// The screens' own pictures: the logo, the pointer, the highlights of menu entries and dialog
// buttons, the glass panels of the menus and statistics, and the two bars of the battle screen.
// Each owner reads its own script, so each picture is a texture of its own: only the screen that is
// open has its panel loaded.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/sheet_interface_kit.h"
#include "tools/art/sheets.h"

namespace {

// Room for the rim's glow around every panel.
constexpr double k_Margin = 14;

// ---- the logo ----
constexpr const char* k_Game_Name = "Starvault";
constexpr double k_Logo_W = 900;
constexpr double k_Logo_H = 340;

// The wordmark's outline as the current path, its box centred on (cx, baseline).
void Wordmark_Path(cairo_t* cr, double cx, double baseline, double size, double tracking) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    double total = 0;
    const std::string text = k_Game_Name;
    for (size_t i = 0; i < text.size(); ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.substr(i, 1).c_str(), &extents);
        total += extents.x_advance + (i + 1 < text.size() ? tracking : 0);
    }
    double x = cx - total / 2;
    cairo_new_path(cr);
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string letter = text.substr(i, 1);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, letter.c_str(), &extents);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, letter.c_str());
        x += extents.x_advance + tracking;
    }
}

// The emblem over the name: a vault ring with a star held in it.
void Draw_Emblem(cairo_t* cr, Point c, double r) {
    Radial_Glow(cr, c, r * 2.4, Cyan(), 0.22);
    Path_Polygon(cr, Regular_Polygon(c, r, 6, k_Pi / 6));
    Solid_Fill(cr, Hex_Colour(0x06101E), 0.9);
    Neon_Stroke(cr, Cyan(), Bold_Line());
    cairo_new_path(cr);
    Path_Polygon(cr, Regular_Polygon(c, r * 0.74, 6, k_Pi / 6));
    Neon_Stroke(cr, Hex_Colour(k_Player_White), Plain_Line());
    cairo_new_path(cr);
    // The lock bolts of the vault door.
    for (int i = 0; i < 6; ++i) {
        const double a = i * k_Pi / 3;
        Path_Polygon(cr, {Polar(c, r * 0.78, a), Polar(c, r * 0.96, a)}, false);
        Neon_Stroke(cr, Pale(), Fine_Line());
        cairo_new_path(cr);
    }
    // A four-pointed star, long on the vertical.
    std::vector<Point> star;
    for (int i = 0; i < 8; ++i) {
        const double a = i * k_Pi / 4;
        const double arm = (i % 2) ? r * 0.14 : (i % 4 == 0 ? r * 0.62 : r * 0.46);
        star.push_back(Polar(c, arm, a));
    }
    Path_Polygon(cr, star);
    Solid_Fill(cr, Pale(), 0.95);
    Neon_Stroke(cr, Cyan(), Fine_Line());
    cairo_new_path(cr);
    Radial_Glow(cr, c, r * 0.5, Hex_Colour(0xFFFFFF), 0.8, 0.1);
}

void Draw_Logo(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    const double baseline = h - 70;
    const double size = 132;
    const double tracking = 6;
    Oval_Glow(cr, {cx, baseline - 45}, w * 0.48, 90, Cyan(), 0.16);
    // A glint across the emblem, and wings reaching out from it over the name.
    Beam(cr, {cx - 330, 72}, {cx + 330, 72}, 4, Pale(), 0.55, 260, 260);
    for (const double side : {-1.0, 1.0}) {
        Path_Polygon(cr, {{cx + side * 78, 58}, {cx + side * 250, 58}, {cx + side * 270, 72}}, false);
        Neon_Stroke(cr, Cyan(), Fine_Line());
        cairo_new_path(cr);
        Path_Polygon(cr, {{cx + side * 78, 86}, {cx + side * 200, 86}, {cx + side * 214, 72}}, false);
        Neon_Stroke(cr, Cyan(), Fine_Line());
        cairo_new_path(cr);
    }
    Draw_Emblem(cr, {cx, 72}, 54);
    // Wide soft glow, then the letters' dark glass, a sheen, and the neon outline on top.
    Wordmark_Path(cr, cx, baseline, size, tracking);
    Line_Stroke(cr, Cyan(), 22, 0.08);
    Line_Stroke(cr, Cyan(), 12, 0.12);
    Linear_Fill(cr, {0, baseline - size * 0.75}, {0, baseline}, Hex_Colour(0x3FA8D0), 0.95,
                Hex_Colour(0x06142A), 0.95);
    cairo_save(cr);
    cairo_clip(cr);
    Oval_Glow(cr, {cx, baseline - size * 0.72}, w * 0.45, size * 0.28, Pale(), 0.22);
    cairo_restore(cr);
    Wordmark_Path(cr, cx, baseline, size, tracking);
    Neon_Style outline = Plain_Line();
    outline.core_width = 2.0;
    outline.glow_width = 9;
    outline.whiten = 0.6;
    Neon_Stroke(cr, Cyan(), outline);
    cairo_new_path(cr);
    // A light rule under the name with a glint where it meets the middle.
    Draw_Rule(cr, cx - 360, cx + 360, baseline + 30, Cyan(), 0.55);
    Oval_Glow(cr, {cx, baseline + 30}, 90, 6, Pale(), 0.7);
    Radial_Glow(cr, {cx, baseline + 30}, 5, Hex_Colour(0xFFFFFF), 1.0);
}

// ---- the pointer ----
void Draw_Arrow_Pointer(cairo_t* cr, double, double) {
    const std::vector<Point> arrow = {{3, 3},     {3, 25},    {9, 19.5}, {13.5, 29},
                                      {17.5, 27}, {13, 17.5}, {21, 17.5}};
    // A dark rim keeps the pointer readable over light.
    Path_Polygon(cr, arrow);
    Line_Stroke(cr, Hex_Colour(0x000000), 3.2, 0.55);
    Linear_Fill(cr, {3, 3}, {14, 28}, Hex_Colour(0x1C5A78), 0.95, Hex_Colour(0x07162A), 0.95);
    Neon_Stroke(cr, Cyan(), Fine_Line());
    cairo_new_path(cr);
    Path_Polygon(cr, {{4.5, 6}, {4.5, 14}, {10, 11.5}}, true);
    Solid_Fill(cr, Pale(), 0.35);
    cairo_new_path(cr);
}

// Corner brackets about the centre: the hover marker, tinted red over a turret to hack.
void Draw_Hover_Marker(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const double r = w * 0.36;
    const double arm = w * 0.16;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sy = -1; sy <= 1; sy += 2) {
            const Point corner{c.x + sx * r, c.y + sy * r};
            Path_Polygon(cr, {{corner.x, corner.y - sy * arm}, corner, {corner.x - sx * arm, corner.y}},
                         false);
            Line_Stroke(cr, Hex_Colour(0x000000), 3.5, 0.45);
            Neon_Stroke(cr, Hex_Colour(0xF4FCFF), Plain_Line());
            cairo_new_path(cr);
        }
    }
    Path_Circle(cr, c, 2.2);
    Solid_Fill(cr, Hex_Colour(0xFFFFFF), 1.0);
    cairo_new_path(cr);
}

void Draw_Crosshair(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const double r = w * 0.27;
    for (int i = 0; i < 4; ++i) {
        const double a = i * k_Pi / 2 + k_Pi / 4;
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, r, a - 0.55, a + 0.55);
        Line_Stroke(cr, Hex_Colour(0x000000), 3.2, 0.45);
        Neon_Stroke(cr, Cyan(), Fine_Line());
        cairo_new_path(cr);
        const double t = i * k_Pi / 2;
        Path_Polygon(cr, {Polar(c, r - 4, t), Polar(c, r + 8, t)}, false);
        Line_Stroke(cr, Hex_Colour(0x000000), 3.2, 0.45);
        Neon_Stroke(cr, Pale(), Fine_Line());
        cairo_new_path(cr);
    }
    Path_Circle(cr, c, 1.6);
    Solid_Fill(cr, Hex_Colour(0xFFFFFF), 1.0);
    cairo_new_path(cr);
}

// ---- highlights of menu entries and dialog buttons ----
// Behind a right-aligned caption: lit at the right end, where the caption ends, fading to the left.
void Draw_Menu_Highlight(cairo_t* cr, double w, double h) {
    const double right = w - 7;
    const double mid = h / 2;
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, right, 0);
    cairo_pattern_add_color_stop_rgba(band, 0, 0.2, 0.8, 0.95, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.7, 0.2, 0.8, 0.95, 0.16);
    cairo_pattern_add_color_stop_rgba(band, 1, 0.35, 0.9, 1, 0.32);
    cairo_set_source(cr, band);
    Path_Rounded_Rect(cr, 0, mid - 17, right, 34, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    Draw_Rule(cr, w * 0.15, right, mid + 17, Cyan(), 0.5);
    Oval_Glow(cr, {right - 40, mid}, 70, 16, Cyan(), 0.25);
    // The marker bar and a chevron at the caption's end.
    Path_Polygon(cr, {{right - 2, mid - 15}, {right - 2, mid + 15}}, false);
    Neon_Stroke(cr, Pale(), Bold_Line());
    cairo_new_path(cr);
    Path_Polygon(cr, {{right + 6, mid - 6}, {right + 1, mid}, {right + 6, mid + 6}}, false);
    Neon_Stroke(cr, Pale(), Fine_Line());
    cairo_new_path(cr);
}

void Draw_Button_Plate(cairo_t* cr, double w, double h) {
    Draw_Plate(cr, 8, 6, w - 16, h - 12, Cyan(), 1.0);
}

// ---- panels ----
struct Panel_Art {
    const char* script;
    // The panel relative to the point the owner draws it at.
    double left, top, right, bottom;
    Colour accent;
    double header;              // y of the header rule relative to that point, 0 for none
    std::vector<double> rows;   // faint row lines, relative y
    bool picture_tray = false;  // briefing: the row of pictures
    bool picture_well = false;  // new items: the picture's place
};

void Draw_Panel(cairo_t* cr, const Panel_Art& art) {
    const double ox = k_Margin - art.left;
    const double oy = k_Margin - art.top;
    Panel_Style style;
    style.accent = art.accent;
    style.header = art.header != 0 ? art.header - art.top : 0;
    Draw_Glass_Panel(cr, k_Margin, k_Margin, art.right - art.left, art.bottom - art.top, style);
    const double x1 = ox + art.left + 40;
    const double x2 = ox + art.right - 40;
    for (const double row : art.rows) Draw_Rule(cr, x1, x2, oy + row, art.accent, 0.12);
    if (art.picture_tray) {
        // Behind the pictures and their captions, 152 px apart; the captions' line lies near y + 220.
        Path_Rounded_Rect(cr, ox - 350, oy + 28, 700, 218, 12);
        Solid_Fill(cr, Hex_Colour(0x020610), 0.45);
        Line_Stroke(cr, art.accent, 1.0, 0.25);
        cairo_new_path(cr);
        Draw_Rule(cr, ox - 330, ox + 330, oy + 28, art.accent, 0.4);
    }
    if (art.picture_well) {
        const Point c{ox, oy - 90};
        Radial_Glow(cr, c, 95, art.accent, 0.12);
        Path_Circle(cr, c, 74);
        Solid_Fill(cr, Hex_Colour(0x020610), 0.5);
        Neon_Style ring = Fine_Line();
        ring.alpha = 0.5;
        Neon_Stroke(cr, art.accent, ring);
        cairo_new_path(cr);
        for (int i = 0; i < 4; ++i) {
            const double a = i * k_Pi / 2 + k_Pi / 4;
            cairo_new_path(cr);
            cairo_arc(cr, c.x, c.y, 82, a - 0.3, a + 0.3);
            Neon_Stroke(cr, art.accent, Fine_Line());
            cairo_new_path(cr);
        }
    }
}

// The congratulation picture: a burst of light behind the texts.
void Draw_Congratulation(cairo_t* cr, const Panel_Art& art) {
    const double ox = k_Margin - art.left;
    const double oy = k_Margin - art.top;
    Draw_Panel(cr, art);
    const Point c{ox, oy - 20};
    cairo_save(cr);
    Path_Chamfer_Rect(cr, k_Margin, k_Margin, art.right - art.left, art.bottom - art.top, 22);
    cairo_clip(cr);
    Random_Stream random("congratulation.txt");
    for (int i = 0; i < 36; ++i) {
        const double a = i * 2 * k_Pi / 36 + random.Uniform(-0.04, 0.04);
        const double length = random.Uniform(260, 420);
        Streak(cr, Polar(c, 60, a), Polar(c, length, a), art.accent, random.Uniform(1.0, 2.4),
               random.Uniform(0.08, 0.2));
    }
    Radial_Glow(cr, c, 260, art.accent, 0.16);
    Radial_Glow(cr, c, 110, Whiten(art.accent, 0.3), 0.2);
    for (int i = 0; i < 40; ++i) {
        const Point p{ox + random.Uniform(-380, 380), oy + random.Uniform(-220, 210)};
        Radial_Glow(cr, p, random.Uniform(2, 5), Whiten(art.accent, 0.6), random.Uniform(0.3, 0.8));
    }
    cairo_restore(cr);
}

std::vector<Panel_Art> Panels() {
    const Colour cyan = Cyan();
    const Colour green = Hex_Colour(k_Bonus_Green);
    const Colour red = Hex_Colour(k_Enemy_Red);
    const Colour gold = Hex_Colour(k_Bonus_Gold);
    // Its buttons stand right-aligned at (W - 40, H - 110) and (W - 40, H - 60): on a 1024 x 768 screen the
    // panel's foot must end, glow and all, above the first one's caption.
    Panel_Art briefing{"briefing.txt", -380, -305, 380, 262, cyan, -218, {}};
    briefing.picture_tray = true;
    Panel_Art new_items{"new_item_info.txt", -370, -305, 370, 245, cyan, -222, {}};
    new_items.picture_well = true;
    return {
        {"new_game_confirmation.txt", -300, -140, 300, 140, cyan, 0, {}},
        {"options_window.txt", -330, -235, 330, 215, cyan, -150, {-100, -50, 0, 50, 100, 150}},
        {"ingame_options.txt", -330, -155, 330, 135, cyan, -70, {-30, 20, 70}},
        briefing,
        new_items,
        {"level_complete_stats.txt", -290, -195, 290, 170, green, -110, {-60, -10, 40, 100}},
        {"level_fail_stats.txt", -290, -195, 290, 170, red, -110, {-60, -10, 40, 95}},
        {"game_complete_stats.txt", -290, -135, 290, 120, gold, -50, {0, 50}},
    };
}

void Add_Panel(Art_Book& book, const Panel_Art& art, bool congratulation) {
    const int w = static_cast<int>(art.right - art.left + 2 * k_Margin);
    const int h = static_cast<int>(art.bottom - art.top + 2 * k_Margin);
    std::string file = art.script;
    file = "panel_" + file.substr(0, file.size() - 4) + ".png";
    Picture_Sheet sheet("panel_texture", file, w);
    Picture& picture = sheet.Add({art.script}, "object_sprite", w, h, Blend::Alpha,
                                 [art, congratulation](cairo_t* cr, double, double) {
                                     if (congratulation) {
                                         Draw_Congratulation(cr, art);
                                     } else {
                                         Draw_Panel(cr, art);
                                     }
                                 });
    picture.x = 0;
    picture.y = 0;
    picture.pinned = true;
    picture.hotspot_x = k_Margin - art.left;
    picture.hotspot_y = k_Margin - art.top;
    picture.comment = "Drawn at the panel's centre; the texts and buttons of the screen lie over it.";
    sheet.Publish(book);
}

// ---- the battle screen's bars ----
// The top bar slides down by its height + 20 from y = -36, so a hotspot 16 px above its bottom brings
// its top edge to the screen's top. Its halves hold the unit keys (56 px apart from x - 460) and the
// energy cells (18 px apart from x + 130), both on y = 33; the score sits between them.
constexpr double k_Bar_W = 1016;
constexpr double k_Bar_H = 76;
constexpr double k_Bar_Side = 58;    // bottom edge under the unit keys and the cells
constexpr double k_Bar_Middle = 68;  // the tab under the score hangs lower

void Draw_Game_Bar(cairo_t* cr, double w, double) {
    const double cx = w / 2;
    const double x1 = 4, x2 = w - 4;
    const std::vector<Point> body = {{x1, -10},
                                     {x2, -10},
                                     {x2, k_Bar_Side - 16},
                                     {x2 - 16, k_Bar_Side},
                                     {cx + 140, k_Bar_Side},
                                     {cx + 130, k_Bar_Middle},
                                     {cx - 130, k_Bar_Middle},
                                     {cx - 140, k_Bar_Side},
                                     {x1 + 16, k_Bar_Side},
                                     {x1, k_Bar_Side - 16}};
    Path_Polygon(cr, body);
    Linear_Fill(cr, {0, 0}, {0, k_Bar_Middle}, Hex_Colour(0x040912), 0.94, Hex_Colour(0x0D1D31), 0.94);
    cairo_save(cr);
    cairo_clip(cr);
    Hex_Panel(cr, {0, 0}, 14, w, k_Bar_H, Cyan(), 0.7, 0.045);
    Oval_Glow(cr, {cx, k_Bar_Middle}, w * 0.5, 26, Cyan(), 0.10);
    cairo_restore(cr);
    // Trays: the unit keys on the left, the energy cells on the right, the score plate between.
    const double key_left = cx - 460 - 31, key_right = cx - 124 + 31;
    Path_Rounded_Rect(cr, key_left, 4, key_right - key_left, 58, 10);
    Solid_Fill(cr, Hex_Colour(0x02060E), 0.55);
    Line_Stroke(cr, Cyan(), 1.0, 0.28);
    cairo_new_path(cr);
    const double cell_left = cx + 130 - 14, cell_right = cx + 130 + 19 * 18 + 14;
    Path_Rounded_Rect(cr, cell_left, 16, cell_right - cell_left, 34, 8);
    Solid_Fill(cr, Hex_Colour(0x02060E), 0.55);
    Line_Stroke(cr, Cyan(), 1.0, 0.28);
    cairo_new_path(cr);
    Path_Polygon(cr, {{cx - 80, 5},
                      {cx + 80, 5},
                      {cx + 88, 13},
                      {cx + 88, 40},
                      {cx + 80, 48},
                      {cx - 80, 48},
                      {cx - 88, 40},
                      {cx - 88, 13}});
    Solid_Fill(cr, Hex_Colour(0x0E2A40), 0.5);
    Neon_Style plate = Fine_Line();
    plate.alpha = 0.6;
    Neon_Stroke(cr, Cyan(), plate);
    cairo_new_path(cr);
    Draw_Rule(cr, cx - 110, cx + 110, 58, Cyan(), 0.35);
    // The lit lower edge.
    Path_Polygon(cr, std::vector<Point>(body.begin() + 2, body.end()), false);
    Neon_Stroke(cr, Cyan(), Plain_Line());
    cairo_new_path(cr);
    for (const double x : {cx - 130, cx + 130}) Radial_Glow(cr, {x, k_Bar_Middle}, 6, Pale(), 0.8);
}

// The progress bar: the code draws the fill (cut from the texture's top left, up to 782 px) from
// x - 280 on the bar's middle line, then this frame over it; "level progress" is printed at
// (x - 490, y - 16) before the frame is drawn, so the glass leaves a clear bay there.
constexpr double k_Fill_Length = 782;
constexpr double k_Fill_Height = 14;
// The left end reaches far enough past the label that the cut corner's rim keeps off its first letter.
constexpr double k_Frame_Left = -506, k_Frame_Right = 508, k_Frame_Half = 20;
constexpr double k_Frame_Pad = 4;
// The label's bay: the small font's line is 19 px high and the label some 112 px long.
constexpr double k_Bay_Left = -494, k_Bay_Right = -368, k_Bay_Top = -18, k_Bay_Bottom = 6;
constexpr double k_Bay_Soft_Edge = 3;

// Wipes the glass out of the label's bay, fading back in over a few pixels so the bay has no hard cut.
void Clear_Label_Bay(cairo_t* cr, double ox, double oy) {
    const double x = ox + k_Bay_Left, y = oy + k_Bay_Top;
    const double w = k_Bay_Right - k_Bay_Left, h = k_Bay_Bottom - k_Bay_Top;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (double grow = k_Bay_Soft_Edge; grow >= 1; --grow) {
        Path_Rounded_Rect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, 4 + grow);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
    }
    Path_Rounded_Rect(cr, x, y, w, h, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Draw_Progress_Frame(cairo_t* cr, double, double) {
    const double ox = k_Frame_Pad - k_Frame_Left;
    const double oy = k_Frame_Pad + k_Frame_Half;
    const double x1 = ox + k_Frame_Left, x2 = ox + k_Frame_Right;
    const double y1 = oy - k_Frame_Half, y2 = oy + k_Frame_Half;
    const double track1 = ox - 283, track2 = ox - 280 + k_Fill_Length + 3;
    const double t1 = oy - k_Fill_Height / 2 - 3, t2 = oy + k_Fill_Height / 2 + 3;
    // Glass everywhere but the track, which stays clear for the fill under it.
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Path_Chamfer_Rect(cr, x1, y1, x2 - x1, y2 - y1, 12);
    cairo_rectangle(cr, track1, t1, track2 - track1, t2 - t1);
    Linear_Fill(cr, {0, y1}, {0, y2}, Hex_Colour(0x0D1D31), 0.9, Hex_Colour(0x050B16), 0.9);
    cairo_restore(cr);
    cairo_new_path(cr);
    Clear_Label_Bay(cr, ox, oy);
    Path_Chamfer_Rect(cr, x1, y1, x2 - x1, y2 - y1, 12);
    Neon_Stroke(cr, Cyan(), Plain_Line());
    cairo_new_path(cr);
    Path_Rounded_Rect(cr, track1, t1, track2 - track1, t2 - t1, 4);
    Neon_Style track = Fine_Line();
    track.alpha = 0.7;
    Neon_Stroke(cr, Cyan(), track);
    cairo_new_path(cr);
    // Tenths of the level.
    for (int i = 1; i < 10; ++i) {
        const double x = ox - 280 + k_Fill_Length * i / 10.0;
        cairo_rectangle(cr, x - 0.5, t1 + 3, 1, t2 - t1 - 6);
    }
    cairo_set_source_rgba(cr, 0.02, 0.05, 0.1, 0.45);
    cairo_fill(cr);
    // Under the label.
    Draw_Rule(cr, ox - 495, ox - 300, oy + 10, Cyan(), 0.35);
}

void Draw_Progress_Fill(cairo_t* cr, double w, double h) {
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(along, 0, 0.05, 0.45, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgba(along, 0.7, 0.2, 0.82, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgba(along, 1, 0.75, 0.97, 1, 1.0);
    cairo_set_source(cr, along);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(along);
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(across, 0.35, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(across, 0.55, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(across, 1, 0, 0, 0, 0.25);
    cairo_set_source(cr, across);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
}

void Add_Single(Art_Book& book, const char* script, const char* name, const std::string& file, int w, int h,
                double hotspot_x, double hotspot_y, Blend blend, Draw_Function draw,
                const std::string& comment) {
    Picture_Sheet sheet(std::string(script).substr(0, std::string(script).size() - 4) + "_texture", file, w);
    Picture& picture = sheet.Add_At({script}, name, 0, 0, w, h, blend, std::move(draw));
    picture.hotspot_x = hotspot_x;
    picture.hotspot_y = hotspot_y;
    picture.comment = comment;
    sheet.Publish(book);
}

}  // namespace

void Build_Screens_Sheet(Art_Book& book) {
    Add_Single(book, "logo.txt", "object_sprite", "logo.png", static_cast<int>(k_Logo_W),
               static_cast<int>(k_Logo_H), k_Logo_W / 2, k_Logo_H / 2, Blend::Alpha, Draw_Logo,
               "Shown at the screen centre.");

    Picture_Sheet cursor("cursor_texture", "cursor.png", 128);
    Picture& arrow = cursor.Add({"cursor.txt"}, "object_sprite", 32, 32, Blend::Alpha, Draw_Arrow_Pointer);
    arrow.hotspot_x = 3;
    arrow.hotspot_y = 3;
    arrow.comment = "The hotspot is the arrow's tip.";
    cursor.Add({"cursor.txt"}, "object_mouseover_sprite", 48, 48, Blend::Alpha, Draw_Hover_Marker).comment =
        "Near white: drawn red over a turret that can be hacked.";
    cursor.Add({"cursor.txt"}, "object_cross_sprite", 48, 48, Blend::Alpha, Draw_Crosshair);
    cursor.Publish(book);

    Add_Single(book, "menu_item_art.txt", "object_mouseover_sprite", "menu_highlight.png", 380, 48, 190, 24,
               Blend::Additive, Draw_Menu_Highlight,
               "Drawn at (x - width / 2 + 20, y + 18): its lit end lies just right of the caption.");

    Picture_Sheet plates("window_button_texture", "button_plates.png", 512);
    plates.Add({"window_button_art.txt"}, "object_sprite", 300, 62, Blend::Alpha, Draw_Button_Plate).comment =
        "Behind the language buttons, at (x, y + 17).";
    plates.Add({"window_button_art.txt"}, "object_mouseover_sprite", 176, 56, Blend::Alpha, Draw_Button_Plate)
        .comment = "Behind the dialog buttons, at (x, y + 17).";
    plates.Publish(book);

    for (const Panel_Art& art : Panels()) Add_Panel(book, art, false);
    Add_Panel(book, {"congratulation.txt", -400, -240, 400, 230, Hex_Colour(k_Bonus_Gold), 0, {}}, true);

    Add_Single(book, "game_bar.txt", "object_sprite", "game_bar.png", static_cast<int>(k_Bar_W),
               static_cast<int>(k_Bar_H), k_Bar_W / 2, k_Bar_H - 16, Blend::Alpha, Draw_Game_Bar,
               "Slides down by its height + 20 from y = -36: the hotspot 16 px above the bottom brings the\n"
               "top edge to the top of the screen. Its bounds are the bar's mouse area.");

    const int frame_w = static_cast<int>(k_Frame_Right - k_Frame_Left + 2 * k_Frame_Pad);
    const int frame_h = static_cast<int>(2 * (k_Frame_Half + k_Frame_Pad));
    Picture_Sheet progress("level_progress_texture", "level_progress.png", 1024);
    Picture& fill = progress.Add_At({"level_progress_panel.txt"}, "object_mouseover_sprite", 0, 0,
                                    static_cast<int>(k_Fill_Length), static_cast<int>(k_Fill_Height),
                                    Blend::Alpha, Draw_Progress_Fill);
    fill.hotspot_x = 0;
    fill.hotspot_y = k_Fill_Height / 2;
    fill.comment = "The fill: the code cuts (0, 0, w, 14) from the top left and draws it from x - 280.";
    Picture& frame = progress.Add_At({"level_progress_panel.txt"}, "object_sprite", 0, 16, frame_w, frame_h,
                                     Blend::Alpha, Draw_Progress_Frame);
    frame.hotspot_x = k_Frame_Pad - k_Frame_Left;
    frame.hotspot_y = k_Frame_Pad + k_Frame_Half;
    frame.comment = "The frame, drawn over the fill; clear where the fill shows.";
    progress.Publish(book);
}
