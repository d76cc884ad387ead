#include "core/place_point.h"

#include "core/game.h"
#include "core/world_object.h"

Place_Point::Place_Point(int x_in, int y_in, int extra_a, int extra_b, std::string tag_in, Engine* engine,
                         Game* game)
    : Window(std::move(tag_in), 0.0f, 0.0f), x(static_cast<float>(x_in)), y(static_cast<float>(y_in)) {
    (void)extra_a;
    (void)extra_b;
    (void)engine;
    alpha = 255.0f;
    highlight = 0.0f;
    if (game == nullptr) {
        return;
    }
    sprite = game->interface_sprites.place_point_sprite;
    second_sprite = game->interface_sprites.place_point_mouseover_sprite;
    const int centre_x = game->screen_width / 2;
    const int centre_y = game->screen_height / 2;
    taken = centre_x - k_Place_Point_Base_Clearance < x_in &&
            x_in < centre_x + k_Place_Point_Base_Clearance &&
            centre_y - k_Place_Point_Base_Clearance < y_in && y_in < centre_y + k_Place_Point_Base_Clearance;
}

bool ClaimPlacePoint(World_Object* object, Place_Point* cell) {
    if (object == nullptr || cell == nullptr || cell->taken) {
        return false;
    }
    ReleasePlacePoint(object);
    cell->taken = true;
    cell->user = object;
    object->place_point = cell;
    return true;
}

void ReleasePlacePoint(World_Object* object) {
    if (object == nullptr) {
        return;
    }
    Place_Point* cell = object->place_point.Get();
    object->place_point.Clear();
    if (cell == nullptr) {
        return;
    }
    World_Object* holder = cell->user.Get();
    if (holder != nullptr && holder != object) {
        return;
    }
    cell->taken = false;
    cell->user.Clear();
}
