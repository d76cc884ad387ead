#pragma once
// Hulls of ships, bases and bosses, and their damaged looks, built on draw.h.
//
// A hull is described in its own coordinates: x to the right, y along the facing (+y, the nose), the
// origin at the hotspot. Mounts in the game data are pairs (a, b), b to the right and a towards the
// tail, so a mount (a, b) is the hull point (b, -a); Hull_Point converts.

#include <string>
#include <vector>

#include "tools/art/draw.h"

struct Side_Style {
    Colour line;    // outline
    Colour detail;  // inner lines and sockets
    Colour fill;    // body
    double fill_alpha = 0.86;
    Colour hot;   // engines, cracks, embers
    Colour core;  // cockpit, reactor
    Neon_Style outline;
};

Side_Style Player_Style();
// Variant 1 red, variant 2 orange.
Side_Style Enemy_Style(int variant);
Side_Style Boss_Style();

struct Hull {
    std::vector<Point> outline;               // closed
    std::vector<std::vector<Point>> plates;   // closed inner panels
    std::vector<std::vector<Point>> details;  // open inner lines
    std::vector<Point> sockets;               // turret rings
    double socket_radius = 0;
    std::vector<Point> engines;  // nozzles at the tail
    double engine_radius = 0;
    std::vector<Point> cores;  // cockpits and reactors
    double core_radius = 0;
    std::vector<Point> eyes;  // bosses: glowing ports in the hot colour
    double eye_radius = 0;
    std::vector<Point> lights;  // small running lights
    double panel_cell = 7;      // hexagon size of the armour texture
};

// A hull mirrored about x = 0: the outline from its right half (nose to tail), every plate and detail
// and every off-axis point twice.
Hull Mirrored_Hull(const Hull& right_half);

// Mount (a, b) of the game data as a hull point.
Point Hull_Point(double a, double b);

// A burn of the damaged looks: where and how large.
struct Damage_Mark {
    Point at;
    double size = 10;
};

// The hull at centre. stage 0 is the intact look; 1 to 3 the looks below 80, 50 and 30 %: the outline
// dims, and every mark gets a scorch, cracks and embers, from stage 2 on a breach through the hull.
void Draw_Hull(cairo_t* cr, Point centre, const Hull& hull, const Side_Style& style, int stage,
               const std::vector<Damage_Mark>& marks, const std::string& seed_name);

// A soft halo in the hull's shape, for hover glows drawn under a unit.
void Draw_Halo(cairo_t* cr, Point centre, const std::vector<Point>& outline, Colour colour, double width);

// The (a, b) mount list of hull points, for the comments of the script.
std::string Mount_List(const std::vector<Point>& points);
