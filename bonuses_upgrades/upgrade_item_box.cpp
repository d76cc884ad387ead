/*
 * Runs one square of the upgrade screen: it shows an item, sells it to a unit and takes it back
 * for its full cost. A click only starts a press animation; the purchase or removal happens in a
 * later Update, once the square is back at full size. Install and Remove change the points, the
 * unit's list of installed upgrades and the unit's own fields together. The item is looked up
 * again by tag on each Update and Render, since entries can be hidden or unlocked while the square
 * is open.
 */
#include "bonuses_upgrades/upgrade_item_box.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bonuses_upgrades/upgrade_marker.h"
#include "core/game.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "core/world_object.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "player/base_turret.h"
#include "player/cells_bar.h"
#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_turret.h"

namespace {

constexpr float k_Box_Fade_In = 10000.0f;
// Scale regained per second: a press at 0.9 needs 0.1 / 0.5 = 0.2 seconds to reach 1, and only
// then does the box act.
constexpr float k_Press_Return = 0.5f;
constexpr float k_Full = 255.0f;
constexpr uint32_t k_Dim_Icon = 0x64FFFFFF;

// Ties an item to the turret kind handed to Base_Turret and to the base's own switch for it. The
// rows also form the exclusive group of weapons.
struct Base_Weapon {
    const char* item;
    const char* turret_kind;
    bool Player_Base::*flag;
};
constexpr Base_Weapon k_Base_Weapons[] = {
    {k_Tag_Laser_Turret_Upgrade, "<Base_Laser_Gun>", &Player_Base::laser_gun},
    {k_Tag_Beam_Turret_Upgrade, "<Base_Beam_Laser>", &Player_Base::beam_laser},
    {k_Tag_Plasma_Turret_Upgrade, "<Base_Plasma_Cannon>", &Player_Base::plasma_cannon},
    {k_Tag_Gauss_Turret_Upgrade, "<Base_Gauss_Gun>", &Player_Base::gauss_gun},
    {k_Tag_Missile_Turret_Upgrade, "<Base_Missile_Launcher>", &Player_Base::missile_launcher},
    {k_Tag_Base_Jammer_Beam_Upgrade, "<Jammer_Beam>", &Player_Base::jammer_beam},
};

// Two tiers share one launcher: drones picks drone_launcher when true and mine_launcher when
// false, and a tier's numbers overwrite what the launcher had.
struct Launcher_Tier {
    const char* item;
    bool drones;
    float Stats_Table::*capacity;
    float Stats_Table::*divisor;
};
constexpr Launcher_Tier k_Launcher_Tiers[] = {
    {k_Tag_Base_Drones_Upgrade, true, &Stats_Table::drones_upgrade_capacity,
     &Stats_Table::drones_upgrade_divisor},
    {k_Tag_Base_Drones_Upgrade_2, true, &Stats_Table::drones_upgrade_2_capacity,
     &Stats_Table::drones_upgrade_2_divisor},
    {k_Tag_Base_Magnet_Mines_Upgrade, false, &Stats_Table::magnet_mines_upgrade_capacity,
     &Stats_Table::magnet_mines_upgrade_divisor},
    {k_Tag_Base_Magnet_Mines_Upgrade_2, false, &Stats_Table::magnet_mines_upgrade_2_capacity,
     &Stats_Table::magnet_mines_upgrade_2_divisor},
};

// Hit points an HP tier adds; 0 for any other item.
int HitPointsOf(const std::string& tag, const Stats_Table& stats) {
    if (tag == k_Tag_HP_Upgrade) return stats.hp_upgrade_hp;
    if (tag == k_Tag_HP_Upgrade_2) return stats.hp_upgrade_2_hp;
    if (tag == k_Tag_HP_Upgrade_3) return stats.hp_upgrade_3_hp;
    return 0;
}
float BuildTimeOf(const std::string& tag, const Stats_Table& stats) {
    if (tag == k_Tag_Destroyer_Shipyard_Upgrade) return stats.destroyer_build_time;
    if (tag == k_Tag_Cruiser_Shipyard_Upgrade) return stats.cruiser_build_time;
    return stats.battleship_build_time;
}

// The items of the base that exclude each other, the weapons or the shipyards, that `tag` is one of;
// empty for any other item.
std::vector<const char*> ExclusiveGroupOf(const std::string& tag) {
    std::vector<const char*> weapons;
    for (const Base_Weapon& weapon : k_Base_Weapons) weapons.push_back(weapon.item);
    if (IsOneOf(tag, weapons)) return weapons;
    if (IsOneOf(tag, k_Shipyard_Upgrade_Tags)) {
        return std::vector<const char*>(k_Shipyard_Upgrade_Tags.begin(), k_Shipyard_Upgrade_Tags.end());
    }
    return {};
}

// Alpha goes in the top byte over white: 127.5 becomes 0x7FFFFFFF. The clamp matters because
// converting a negative float to unsigned is undefined, and a value over 255 would not fit the
// byte.
uint32_t White(float alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0.0f, k_Full)) << 24) | 0xFFFFFFu;
}

}  // namespace

// A dynamic_cast of null gives null, so a null unit falls through to the null result, like a unit
// of another class. IsAvailable and CheckInstalled rely on this instead of testing the unit
// themselves.
std::vector<Installed_Upgrade>* Upgrade_Item_Box::UpgradesOf(World_Object* unit) {
    if (auto* base = dynamic_cast<Player_Base*>(unit)) return &base->upgrades;
    if (auto* turret = dynamic_cast<Player_Turret*>(unit)) return &turret->upgrades;
    if (auto* generator = dynamic_cast<Generator*>(unit)) return &generator->upgrades;
    return nullptr;
}

// The tag is copied from the item because the pointer is replaced on each refresh. The unit and
// the sprites are set before the calls that read them: UpdateMouseRect needs the sprite,
// CheckInstalled the unit.
Upgrade_Item_Box::Upgrade_Item_Box(float x_in, float y_in, Upgrade_Item* item_in, World_Object* unit_in,
                                   float appear_delay_in, float close_delay_in, const std::string& tag_in,
                                   Game* game, Engine* engine)
    : Window(tag_in, appear_delay_in, close_delay_in, k_Element_Layer_Interface),
      x(x_in),
      y(y_in),
      item(item_in),
      item_tag_(item_in != nullptr ? item_in->tag : std::string()) {
    unit = unit_in;
    sprite = game->interface_sprites.upgrade_item_box_sprite;
    second_sprite = game->interface_sprites.upgrade_item_box_mouseover_sprite;
    installed_sprite = game->interface_sprites.upgrade_item_box_installed_sprite;
    locked_sprite = game->interface_sprites.upgrade_item_box_locked_sprite;
    UpdateMouseRect();
    if (item != nullptr && !item->locked) {
        icon = Upgrade_Marker::IconOf(item->tag, *game);
        CheckInstalled(engine, game);
    }
}

void Upgrade_Item_Box::UpdateMouseRect() {
    if (sprite != nullptr) sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
}

void Upgrade_Item_Box::CheckInstalled(Engine*, Game*) {
    const std::vector<Installed_Upgrade>* upgrades = UpgradesOf(unit.Get());
    if (upgrades == nullptr || item == nullptr) return;
    for (const Installed_Upgrade& upgrade : *upgrades) {
        if (upgrade.item_tag == item->tag) installed = true;
    }
}

bool Upgrade_Item_Box::IsInstalledOnBase(const std::string& item_tag, Engine*, Game*) const {
    auto* base = dynamic_cast<Player_Base*>(unit.Get());
    if (base == nullptr) return false;
    return std::any_of(
        base->upgrades.begin(), base->upgrades.end(),
        [&item_tag](const Installed_Upgrade& upgrade) { return upgrade.item_tag == item_tag; });
}

// An installed upgrade counts as available whatever the points, since a click then removes it.
// Otherwise three things must hold: no rival installed, a free slot and enough points. With 3
// slots and 2 upgrades, 2 < 3 lets one more in; with 3 upgrades it does not. The unit needs no
// null test here, as a list was found on it.
bool Upgrade_Item_Box::IsAvailable(const Game& game) const {
    const std::vector<Installed_Upgrade>* upgrades = UpgradesOf(unit.Get());
    if (upgrades == nullptr || item == nullptr) return false;
    if (installed) return true;
    return !IsExcluded() && static_cast<int>(upgrades->size()) < unit.Get()->upgrade_slots &&
           game.upgrade_points >= item->cost;
}

// Keeps two upgrades of one group off the same base; the item does not count as its own rival.
// Units other than the base are not affected, as IsInstalledOnBase answers false for them. Once
// Buy sets installed the answer is false, so it has to be asked before buying.
bool Upgrade_Item_Box::IsExcluded() const {
    if (item == nullptr || installed) return false;
    const std::vector<const char*> group = ExclusiveGroupOf(item->tag);
    return std::any_of(group.begin(), group.end(), [this](const char* other) {
        return other != item->tag && IsInstalledOnBase(other, nullptr, nullptr);
    });
}

// Decides the look only: a generator with exactly one upgrade shows its unlocked boxes bright, but
// Update still asks IsAvailable before taking a click.
bool Upgrade_Item_Box::IsAvailableForDrawing(const Game& game) const {
    if (IsAvailable(game) && !installed) return true;
    const auto* generator = dynamic_cast<const Generator*>(unit.Get());
    return generator != nullptr && generator->upgrades.size() == 1;
}

// Leaves item null when the entry is gone or hidden, and Update and Render treat null like a
// locked item. Code that dereferences item must run after such a test.
void Upgrade_Item_Box::RefreshItem(const Game& game) {
    item = nullptr;
    for (const std::unique_ptr<Upgrade_Item>& held : game.upgrade_items) {
        if (!held->hidden && held->tag == item_tag_) {
            item = held.get();
            return;
        }
    }
}

bool Upgrade_Item_Box::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    const float dt = frame.dt;
    RefreshItem(*game);
    if (!UpdateSquareFades(this, dt, k_Box_Fade_In)) return false;
    if (appearing || closing) return true;
    // fmin stops at exactly 1, which the equality test below depends on: from 0.98 a step of 0.05
    // gives 1, not 1.03.
    if (press_scale < 1.0f) press_scale = std::fmin(press_scale + k_Press_Return * dt, 1.0f);
    // While a pressed box grows back the pointer is still followed; the else branch runs on the
    // one update where the scale is full and the press is pending.
    if (!pressed || press_scale != 1.0f) {
        UpdateMouseRect();
        if (!IsMouseOver(engine) || item == nullptr || item->locked) {
            hovered = false;
            if (game->audio.On(engine)) hover_sound_played = false;
        } else {
            if (IsAvailable(*game)) {
                hovered = true;
                if (engine->Input_KeyDown(KEY_LBUTTON)) {
                    press_scale = 0.9f;
                    pressed = true;
                    game->audio.PlayOnIdle(engine, game->sounds.menu_click, channel);
                }
            }
            if (frame.pointer_over_ui != nullptr) *frame.pointer_over_ui = true;
            if (!hover_sound_played && game->audio.On(engine)) {
                game->audio.PlayOnIdle(engine, game->sounds.unit_button_mouseover, channel);
                hover_sound_played = true;
            }
        }
    } else {
        // Cleared first, so one press acts once even when nothing can be done.
        pressed = false;
        if (item == nullptr || unit.Get() == nullptr) {
            // Nothing left to act on.
        } else if (installed) {
            Remove(engine, game);
        } else if (IsAvailable(*game)) {
            // Asked again: another box may have spent the points or filled the slot since the press.
            Install(engine, game);
        }
    }
    return true;
}

// Expects that IsAvailable has just passed: it checks neither the points nor the slots, and it
// dereferences the unit's list without a test.
void Upgrade_Item_Box::Buy(Engine* engine, Game* game) {
    World_Object* owner = unit.Get();
    game->upgrade_points -= item->cost;
    installed = true;
    UpgradesOf(owner)->push_back(Installed_Upgrade{
        std::make_unique<Upgrade_Marker>(owner->x + 100, owner->y - 50, item, owner, 0, 0, "", game, engine),
        item->tag});
}

// Must run after max_hit_points has changed, since it fills the hit points up to that value. A
// removal therefore also heals: 40 of 150, with a tier of 50 taken off, becomes 100 of 100.
void Upgrade_Item_Box::Rebuild(Engine* engine, Game* game) {
    World_Object* owner = unit.Get();
    owner->hit_points = owner->max_hit_points;
    if (Cells_Bar* cells = owner->cells_bar.Get()) cells->RebuildCells(Cells_Bar::k_Spacing, engine, game);
}

// Chooses by tag and by the unit's class. HP items fit any unit that holds upgrades; agility needs
// a turret; launchers, weapons and shipyards need the base.
void Upgrade_Item_Box::Install(Engine* engine, Game* game) {
    World_Object* owner = unit.Get();
    const std::string& tag = item->tag;
    auto* base = dynamic_cast<Player_Base*>(owner);
    auto* turret = dynamic_cast<Player_Turret*>(owner);
    if (IsOneOf(tag, k_Hit_Point_Upgrade_Tags)) {
        Buy(engine, game);
        owner->max_hit_points += static_cast<float>(HitPointsOf(tag, game->stats));
        Rebuild(engine, game);
    } else if (turret != nullptr && tag == k_Tag_Turret_Agility_Upgrade) {
        Buy(engine, game);
        turret->agility = true;
    } else if (base != nullptr) {
        for (const Launcher_Tier& tier : k_Launcher_Tiers) {
            if (tag != tier.item) continue;
            Buy(engine, game);
            Base_Launcher& launcher = tier.drones ? base->drone_launcher : base->mine_launcher;
            launcher.capacity = launcher.charge = game->stats.*(tier.capacity);
            launcher.divisor = game->stats.*(tier.divisor);
            launcher.ready = true;
        }
        for (const Base_Weapon& weapon : k_Base_Weapons) {
            if (tag != weapon.item || IsExcluded()) continue;
            Buy(engine, game);
            base->base_turret = std::make_unique<Base_Turret>(weapon.turret_kind, base, game, engine);
            base->*(weapon.flag) = true;
        }
        for (const char* yard : k_Shipyard_Upgrade_Tags) {
            if (tag != yard || IsExcluded()) continue;
            Buy(engine, game);
            // One countdown for all three ships: it starts at this ship's time.
            base->shipyard_build_time = base->shipyard_countdown = BuildTimeOf(tag, game->stats);
        }
    }
    game->audio.Play(engine, game->sounds.install);
}

void Upgrade_Item_Box::RemoveFromUnit(Engine* engine, Game* game) {
    World_Object* owner = unit.Get();
    if (auto* base = dynamic_cast<Player_Base*>(owner)) base->RemoveUpgrade(item->tag, engine, game);
    if (auto* turret = dynamic_cast<Player_Turret*>(owner)) turret->RemoveUpgrade(item->tag, engine, game);
    if (auto* generator = dynamic_cast<Generator*>(owner)) generator->RemoveUpgrade(item->tag, engine, game);
}

void Upgrade_Item_Box::Remove(Engine* engine, Game* game) {
    World_Object* owner = unit.Get();
    if (owner == nullptr) return;
    // Copied, so the tests below do not depend on item after the upgrade has been removed from the
    // unit.
    const std::string tag = item->tag;
    game->upgrade_points += item->cost;
    installed = false;
    RemoveFromUnit(engine, game);
    if (IsOneOf(tag, k_Hit_Point_Upgrade_Tags)) {
        // Takes off the amount Install added, read from the same stats, so the two cancel out as
        // long as those stats stay the same.
        owner->max_hit_points -= static_cast<float>(HitPointsOf(tag, game->stats));
        Rebuild(engine, game);
    } else if (auto* turret = dynamic_cast<Player_Turret*>(owner);
               turret && tag == k_Tag_Turret_Agility_Upgrade) {
        turret->agility = false;
    } else if (auto* base = dynamic_cast<Player_Base*>(owner)) {
        for (const Base_Weapon& weapon : k_Base_Weapons) {
            if (tag != weapon.item) continue;
            base->base_turret.reset();
            base->*(weapon.flag) = false;
        }
        if (IsOneOf(tag, k_Shipyard_Upgrade_Tags)) {
            base->shipyard_build_time = 0;
        }
    }
    game->audio.Play(engine, game->sounds.remove);
}

void Upgrade_Item_Box::Render(const Frame& frame) {
    Game* game = frame.game;
    RefreshItem(*game);
    const uint32_t color = White(alpha);
    // The box sprites are shared through the game's sprite set, so each draw sets its colour anew;
    // otherwise it would keep the tint of the last box drawn.
    auto draw = [this](Sprite* look, uint32_t tint, float scale) {
        if (look == nullptr) return;
        look->SetColor(tint);
        look->RenderTransformed(x, y, 0.0f, scale, scale);
    };
    const bool locked = item == nullptr || item->locked;
    if (installed) {
        draw(sprite, color, press_scale);
        draw(installed_sprite, color, press_scale);
        draw(icon, color, press_scale);
    } else if (!locked && IsAvailableForDrawing(*game)) {
        draw(sprite, color, press_scale);
        draw(second_sprite, White(highlight), press_scale);
        draw(icon, color, press_scale);
    } else if (!locked) {
        draw(sprite, color, press_scale);
        draw(icon, k_Dim_Icon, 1.0f);
    } else {
        draw(locked_sprite, color, 1.0f);
    }
    // Past this line item is known to be non-null, which the text below relies on.
    if (locked || !IsMouseOver(frame.engine)) return;
    const float centre = static_cast<float>(game->screen_width / 2);
    if (Bitmap_Font* small = game->fonts.font_small2) {
        small->SetColor(0xFFFFFFFFu);
        if (!installed && game->upgrade_points >= item->cost && !IsExcluded()) {
            Bitmap_Font::PrintFormatted(small, centre, 133, k_Text_Centre, "left click to instAll upgrAde");
        } else if (installed) {
            Bitmap_Font::PrintFormatted(small, centre, 133, k_Text_Centre, "left click to remove upgrAde");
        }
    }
    if (Bitmap_Font* normal = game->fonts.font_normal) {
        normal->SetColor(color);
        Bitmap_Font::PrintFormatted(normal, centre, 70, k_Text_Centre, "%s", item->name.c_str());
        // An item its group's installed one keeps out reads as one the points do not cover.
        const uint32_t cost_colour =
            game->upgrade_points < item->cost || IsExcluded() ? 0xFF9B9Bu : 0x9BFFFFu;
        // Takes the fade from the top byte of color and the tint from cost_colour: at alpha 0x80 a
        // cost out of reach gives 0x80FF9B9B.
        normal->SetColor((color & 0xFF000000u) | cost_colour);
        Bitmap_Font::PrintFormatted(normal, centre, 100, k_Text_Centre, "%d points", item->cost);
    }
}

void Upgrade_Item_Box::Close(Game*) {
    CloseSquare(this);
}
