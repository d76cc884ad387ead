/*
 * Builds the boxes around a unit once, in the constructor, and from then on passes each frame to
 * them. LayOutBoxes joins a table of fixed offsets with the items the catalogue shows, and the
 * panel owns the resulting boxes. Buying and removing happen inside the boxes; the panel only
 * reads the unit's installed list to print the free slots. Closing is a countdown in Update, which
 * drops all boxes together at its end.
 */
#include "bonuses_upgrades/upgrade_panel.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "core/world_object.h"
#include "engine_toolkit/bitmap_font.h"

namespace {

struct Box_Place {
    const char* unit;
    std::vector<const char*> items;  // tiers of one chain share the place
    float dx, dy;
    float appear_delay;
};

// Offsets are in pixels from the unit's centre point. The generator has no row, because the side
// of its boxes depends on where it stands.
const Box_Place k_Places[] = {
    {k_Tag_Player_Turret, {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2, k_Tag_HP_Upgrade_3}, -110, 0, 0},
    {k_Tag_Player_Turret, {k_Tag_Turret_Agility_Upgrade}, 110, 0, 0.1f},
    {k_Tag_Player_Base, {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2, k_Tag_HP_Upgrade_3}, -150, 0, 0},
    {k_Tag_Player_Base, {k_Tag_Laser_Turret_Upgrade}, 150, 0, 0},
    {k_Tag_Player_Base, {k_Tag_Missile_Turret_Upgrade}, 0, -150, 0},
    {k_Tag_Player_Base, {k_Tag_Base_Drones_Upgrade, k_Tag_Base_Drones_Upgrade_2}, 0, 150, 0},
    {k_Tag_Player_Base, {k_Tag_Beam_Turret_Upgrade}, -130, -130, 0},
    {k_Tag_Player_Base, {k_Tag_Plasma_Turret_Upgrade}, 130, 130, 0},
    {k_Tag_Player_Base, {k_Tag_Gauss_Turret_Upgrade}, 130, -130, 0},
    {k_Tag_Player_Base, {k_Tag_Base_Magnet_Mines_Upgrade, k_Tag_Base_Magnet_Mines_Upgrade_2}, -130, 130, 0},
    {k_Tag_Player_Base, {k_Tag_Destroyer_Shipyard_Upgrade}, -280, 0, 0},
    {k_Tag_Player_Base, {k_Tag_Cruiser_Shipyard_Upgrade}, 280, 0, 0},
    {k_Tag_Player_Base, {k_Tag_Battleship_Shipyard_Upgrade}, 410, 0, 0},
    {k_Tag_Player_Base, {k_Tag_Base_Jammer_Beam_Upgrade}, -410, 0, 0},
};

}  // namespace

Upgrade_Panel::Upgrade_Panel(World_Object* unit_in, float x_in, float y_in, float appear_delay_in,
                             float close_delay_in, const std::string& tag_in, Game* game, Engine* engine)
    : Window(tag_in, appear_delay_in, close_delay_in, k_Element_Layer_Interface), x(x_in), y(y_in) {
    unit = unit_in;
    LayOutBoxes(game, engine);
}

Upgrade_Panel::~Upgrade_Panel() = default;

// The pointer belongs to the game's catalogue, which can be reloaded, so use it at once and don't
// store it for later frames.
Upgrade_Item* Upgrade_Panel::FindShownItem(const std::string& tag, Game* game, Engine*) {
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (!item->hidden && item->tag == tag) return item.get();
    }
    return nullptr;
}

// Expects boxes to be empty, since it only appends: a second call would put another set on top of
// the first. Positions are taken from the unit now and don't follow it afterwards.
void Upgrade_Panel::LayOutBoxes(Game* game, Engine* engine) {
    World_Object* owner = unit.Get();
    if (owner == nullptr) return;
    auto add_box = [&](const char* item_tag, float dx, float dy, float appear) {
        // An item that is hidden or absent from the catalogue leaves its place empty.
        if (Upgrade_Item* item = FindShownItem(item_tag, game, engine)) {
            boxes.push_back(std::make_unique<Upgrade_Item_Box>(owner->x + dx, owner->y + dy, item, owner,
                                                               appear, 0, "", game, engine));
        }
    };
    if (owner->tag == k_Tag_Generator) {
        // Away from the screen centre; a generator right on it gets none.
        const float centre = static_cast<float>(game->screen_width / 2);
        // On a screen 1280 wide the centre is 640: a generator at x 500 gets its boxes at 390, one
        // at 800 gets them at 910.
        const float dx = centre > owner->x ? -110.0f : centre < owner->x ? 110.0f : 0.0f;
        if (dx == 0) return;
        for (const char* tier : k_Hit_Point_Upgrade_Tags) add_box(tier, dx, 0, 0);
        return;
    }
    for (const Box_Place& place : k_Places) {
        if (owner->tag != place.unit) continue;
        for (const char* item_tag : place.items) add_box(item_tag, place.dx, place.dy, place.appear_delay);
    }
}

int Upgrade_Panel::FreeSlots() const {
    World_Object* owner = unit.Get();
    const std::vector<Installed_Upgrade>* upgrades = Upgrade_Item_Box::UpgradesOf(owner);
    if (upgrades == nullptr) return 0;
    // The size is cast before subtracting so the sum stays signed. With 2 slots and 3 upgrades it
    // gives -1, held at 0, where unsigned arithmetic would wrap to a huge count.
    return std::max(owner->upgrade_slots - static_cast<int>(upgrades->size()), 0);
}

void Upgrade_Panel::Render(const Frame& frame) {
    // Drawn before the unit is checked, so the boxes stay visible even if it is gone; only the
    // count needs it.
    for (const std::unique_ptr<Upgrade_Item_Box>& box : boxes) box->Render(frame);
    World_Object* owner = unit.Get();
    if (owner == nullptr) return;
    Game* game = frame.game;
    const bool base = owner->tag == k_Tag_Player_Base;
    if (!IsOneOf(owner->tag, k_Own_Unit_Tags)) return;
    Bitmap_Font* font = base ? game->fonts.font_normal : game->fonts.font_small2;
    if (font == nullptr) return;
    font->SetColor(0xFFFFFFFFu);
    // The base's count sits at the bottom middle of the screen, that of other units 70 pixels
    // below the unit.
    const float text_x = base ? static_cast<float>(game->screen_width / 2) : owner->x;
    const float text_y = base ? static_cast<float>(game->screen_height - 50) : owner->y + 70;
    Bitmap_Font::PrintFormatted(font, text_x, text_y, k_Text_Centre, "upgrAde slots: %d", FreeSlots());
}

bool Upgrade_Panel::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt)) appearing = false;
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        // The boxes go without a last update, so a press still pending buys nothing.
        boxes.clear();
        return false;
    }
    // Boxes get no update in these states, so they take no clicks and a press under way stands
    // still.
    if (appearing || closing || hidden || hide_request || show_request) return true;
    // The result is ignored: a box leaves only together with the whole set.
    for (const std::unique_ptr<Upgrade_Item_Box>& box : boxes) box->Update(frame);
    return true;
}

// Doesn't call Close on the boxes; they stay until the countdown in Update clears them.
void Upgrade_Panel::Close(Game*) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
}
