// What each kind of bonus does once it is collected.

#include <algorithm>
#include <memory>
#include <vector>

#include "bonuses_upgrades/bonus.h"
#include "bonuses_upgrades/bonus_bar.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "interface/energy_cell.h"
#include "interface/unit_bar.h"
#include "player/player_base.h"
#include "player/player_mines.h"
#include "weapons_effects/shock_waves.h"

namespace {

constexpr int k_Mine_Field_Size = 10;
constexpr const char* k_Slots_Message = "no more unit slots!";

// Pairs a pickup with the unit its button places. GiveUnitButton reads only the unit half, so
// RandomBonus can pass entries that belong to no pickup.
struct Unit_Kind {
    const char* bonus;
    const char* unit;  // null: a wall, A or B by a draw
};
constexpr Unit_Kind k_Unit_Kinds[] = {
    {k_Tag_Bonus_Destroyer, k_Tag_Friendly_Destroyer},
    {k_Tag_Bonus_Cruiser, k_Tag_Friendly_Cruiser},
    {k_Tag_Bonus_Battleship, k_Tag_Friendly_Battleship},
    {k_Tag_Bonus_Mine, k_Tag_Player_Mine},
    {k_Tag_Bonus_Extra_Turret, k_Tag_Extra_Turret},
    {k_Tag_Bonus_Asteroid, k_Tag_Asteroid},
    {k_Tag_Bonus_Wall, nullptr},
};

// Holds a pointer to a member rather than a sound handle, because the table is built at compile
// time, before a Game_Sounds object exists. TakeEffect resolves it against game->sounds when a
// pickup is collected.
struct Timed_Sound {
    const char* kind;
    HEFFECT Game_Sounds::*sound;
};
constexpr Timed_Sound k_Timed_Sounds[] = {
    {k_Tag_Bonus_ROF, &Game_Sounds::bonus_rof},
    {k_Tag_Bonus_DF, &Game_Sounds::bonus_double_fire},
    {k_Tag_Bonus_Shield, &Game_Sounds::shield},
    {k_Tag_Bonus_Reflect_Shield, &Game_Sounds::shield2},
    {k_Tag_Bonus_Plasma, &Game_Sounds::plasma_load},
    {k_Tag_Bonus_Missile, &Game_Sounds::missile_load},
    {k_Tag_Bonus_Beam, &Game_Sounds::plasma_load},
    {k_Tag_Bonus_Gauss_Gun, &Game_Sounds::gauss_gun_load},
    {k_Tag_Bonus_Superweapon, &Game_Sounds::superweapon},
    {k_Tag_Bonus_Hack_Device, &Game_Sounds::hack_device},
};

// Unlocking the item also hides the lower tiers named in hides, so the panel does not offer them
// next to it. An empty list hides nothing.
struct Unlock_Kind {
    const char* bonus;
    std::vector<const char*> hides;
    const char* item;
};
// A higher tier names all the tiers below it, not just the previous one, so the result does not
// depend on which were unlocked before: the third HP unlock hides the first and second HP items.
// The table is const rather than constexpr since its vectors allocate.
const Unlock_Kind k_Unlock_Kinds[] = {
    {k_Tag_Bonus_HP_Upgrade_Unlock, {}, k_Tag_HP_Upgrade},
    {k_Tag_Bonus_HP_Upgrade_2_Unlock, {k_Tag_HP_Upgrade}, k_Tag_HP_Upgrade_2},
    {k_Tag_Bonus_HP_Upgrade_3_Unlock, {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2}, k_Tag_HP_Upgrade_3},
    {k_Tag_Bonus_Base_Drones_Upgrade_Unlock, {}, k_Tag_Base_Drones_Upgrade},
    {k_Tag_Bonus_Base_Drones_2_Upgrade_Unlock, {k_Tag_Base_Drones_Upgrade}, k_Tag_Base_Drones_Upgrade_2},
    {k_Tag_Bonus_Turret_Agility_Upgrade_Unlock, {}, k_Tag_Turret_Agility_Upgrade},
    {k_Tag_Bonus_Laser_Turret_Upgrade_Unlock, {}, k_Tag_Laser_Turret_Upgrade},
    {k_Tag_Bonus_Beam_Turret_Upgrade_Unlock, {}, k_Tag_Beam_Turret_Upgrade},
    {k_Tag_Bonus_Missile_Turret_Upgrade_Unlock, {}, k_Tag_Missile_Turret_Upgrade},
    {k_Tag_Bonus_Plasma_Turret_Upgrade_Unlock, {}, k_Tag_Plasma_Turret_Upgrade},
    {k_Tag_Bonus_Gauss_Turret_Upgrade_Unlock, {}, k_Tag_Gauss_Turret_Upgrade},
    {k_Tag_Base_Magnet_Mines_Upgrade_Unlock, {}, k_Tag_Base_Magnet_Mines_Upgrade},
    {k_Tag_Base_Magnet_Mines_2_Upgrade_Unlock,
     {k_Tag_Base_Magnet_Mines_Upgrade},
     k_Tag_Base_Magnet_Mines_Upgrade_2},
    {k_Tag_Destroyer_Shipyard_Upgrade_Unlock, {}, k_Tag_Destroyer_Shipyard_Upgrade},
    {k_Tag_Cruiser_Shipyard_Upgrade_Unlock, {}, k_Tag_Cruiser_Shipyard_Upgrade},
    {k_Tag_Battleship_Shipyard_Upgrade_Unlock, {}, k_Tag_Battleship_Shipyard_Upgrade},
    {k_Tag_Base_Jammer_Beam_Upgrade_Unlock, {}, k_Tag_Base_Jammer_Beam_Upgrade},
};

// Returns the first match in list order, so a second item with the same tag is left as it is. The
// pointer stays owned by game->upgrade_items; null means the tag is not in the list.
Upgrade_Item* FirstItem(const std::string& item_tag, Game* game) {
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (item->tag == item_tag) return item.get();
    }
    return nullptr;
}

void AddTimed(const std::string& kind, Engine* engine, Game* game) {
    if (Bonus_Bar* bar = game->bonus_bar.Get()) bar->AddBonus(kind, game, engine);
}

// A unit button on the bar while it has room; at exactly seven the player is told, once at a time.
// True when a button was added.
bool GiveUnitButton(const Unit_Kind& unit, float popup_x, float popup_y, Engine* engine, Game* game) {
    Unit_Bar* bar = game->unit_bar.Get();
    if (bar == nullptr) return false;
    const int count = bar->Count();
    if (count == Unit_Bar::k_Button_Limit) {
        const Screen_Hooks& hooks = Screen_Table();
        // The hint carries k_Tag_Hint_Message and is looked up by that tag first, so a second
        // pickup does not stack another text on it. The hook may be unset, and then the refusal is
        // silent.
        if (game->settings.english_flag && !game->HasElement(k_Tag_Hint_Message) && hooks.popup_message) {
            game->AddElement(hooks.popup_message(popup_x, popup_y, k_Slots_Message, "font_normal", 4.0f, 255,
                                                 255, 255, 0, 0, k_Tag_Hint_Message, game, engine));
        }
        return false;
    }
    if (count > Unit_Bar::k_Button_Limit) return false;
    const char* unit_tag = unit.unit;
    // The wall is chosen here rather than in the table, so each wall pickup gets a fresh draw.
    if (unit_tag == nullptr) unit_tag = engine->Random_Int(1, 2) == 1 ? k_Tag_Wall_A : k_Tag_Wall_B;
    bar->AppendButton(std::make_unique<Unit_Button>(bar->x, bar->y, unit_tag, 0, 0, "", game, engine));
    return true;
}

const Unit_Kind* FindUnitKind(const std::string& kind) {
    for (const Unit_Kind& unit : k_Unit_Kinds) {
        if (kind == unit.bonus) return &unit;
    }
    return nullptr;
}

int CountFreeCells(const Game& game) {
    int free = 0;
    for (const std::unique_ptr<Place_Point>& cell : game.placement_grid) free += cell->taken ? 0 : 1;
    return free;
}

// Puts one mine on each of up to ten free cells, picked at random. With 4 free cells, min(4, 10)
// gives 4 mines and the field is full; with none the loop does not run.
void LayMineField(Engine* engine, Game* game) {
    if (game->level == nullptr) return;
    const int mines = std::min(CountFreeCells(*game), k_Mine_Field_Size);
    for (int i = 0; i < mines; ++i) {
        // Counted again for each mine, because the one laid before has claimed a cell. k then
        // ranks among the cells still free, so it cannot point past the last of them.
        int k = engine->Random_Int(1, CountFreeCells(*game));
        for (const std::unique_ptr<Place_Point>& cell : game->placement_grid) {
            // Taken cells are skipped before k is touched, so only free ones count down. With k =
            // 2, the first free cell lowers it to 1 and is passed over; the second lowers it to 0
            // and gets the mine.
            if (cell->taken || --k > 0) continue;
            auto mine = std::make_unique<Player_Mine>(cell->x, cell->y, game, engine);
            ClaimPlacePoint(mine.get(), cell.get());
            game->level->AddObject(std::move(mine));
            break;
        }
    }
}

bool IsRepairable(const World_Object& object) {
    return IsOneOf(object.tag, k_Own_Unit_Tags) && !object.IsDead();
}

// The hit points and the energy of the last cell are separate values, so both must be set to full.
void Repair(World_Object& unit, const Game& game) {
    unit.hit_points = unit.max_hit_points;
    // A unit whose row is empty has no last cell to fill.
    if (Energy_Cell* cell = unit.last_cell.Get()) cell->energy = game.stats.full_cell_charge;
}

void FullRepair(Game* game) {
    if (game->level == nullptr) return;
    for (const std::unique_ptr<World_Object>& object : game->level->world) {
        if (IsRepairable(*object)) Repair(*object, *game);
    }
}

// Gathers the candidates first so that the draw falls only on repairable units, and returns before
// drawing when there are none. Damage is not asked about, so a unit already at full hit points can
// be the one drawn.
void RandomRepair(Engine* engine, Game* game) {
    if (game->level == nullptr) return;
    std::vector<World_Object*> units;
    for (const std::unique_ptr<World_Object>& object : game->level->world) {
        if (IsRepairable(*object)) units.push_back(object.get());
    }
    if (units.empty()) return;
    // The draw runs from 1 to the count but the index starts at 0, hence the minus one: 3 units
    // give a draw of 1 to 3 and indexes 0 to 2.
    Repair(*units[static_cast<size_t>(engine->Random_Int(1, static_cast<int>(units.size())) - 1)], *game);
}

// Plays its own sound, so the battery pickup and the seventh random outcome need not.
void FillEnergy(Engine* engine, Game* game) {
    game->stats.energy_cells = game->stats.max_energy_cells;
    game->audio.Play(engine, game->sounds.energy);
}

// The random bonus: one of seventeen outcomes, most of them silent.
void RandomBonus(float x, float y, Engine* engine, Game* game) {
    // Moves only the refusal hint, which the random outcomes show left of centre: a screen 1024
    // wide gives 512 - 440 = 72.
    const float popup_x = static_cast<float>(game->screen_width / 2 - 440);
    // Timed outcomes go straight to AddTimed and bypass the sound table in TakeEffect, so the
    // bonus's own pickup sound is not played here.
    switch (engine->Random_Int(1, 17)) {
        case 1:
            AddTimed(k_Tag_Bonus_ROF, engine, game);
            break;
        case 2:
            AddTimed(k_Tag_Bonus_Shield, engine, game);
            break;
        case 3:
            AddTimed(k_Tag_Bonus_Plasma, engine, game);
            break;
        case 4:
            AddTimed(k_Tag_Bonus_Missile, engine, game);
            break;
        case 5:
            AddTimed(k_Tag_Bonus_Beam, engine, game);
            break;
        case 6:
            AddTimed(k_Tag_Bonus_Superweapon, engine, game);
            break;
        case 7:
            AddTimed(k_Tag_Bonus_Gauss_Gun, engine, game);
            FillEnergy(engine, game);
            break;
        case 8:
            FullRepair(game);
            game->audio.Play(engine, game->sounds.repair);
            break;
        case 9:
            game->AddToWorld(std::make_unique<Ring_Wave>(x, y, game));
            game->audio.Play(engine, game->sounds.superexplosion);
            break;
        case 10:
            game->AddToWorld(std::make_unique<Emp_Wave>(x, y, game));
            game->audio.Play(engine, game->sounds.emp_strike);
            break;
        case 11:
            GiveUnitButton({"", k_Tag_Player_Mine}, popup_x, 65, engine, game);
            break;
        case 12:
            GiveUnitButton({"", k_Tag_Extra_Turret}, popup_x, 65, engine, game);
            break;
        case 13:
            GiveUnitButton({"", k_Tag_Asteroid}, popup_x, 65, engine, game);
            break;
        case 14:
            game->AddToWorld(std::make_unique<Player_Magnet_Mine>(x, y, game, engine));
            game->audio.Play(engine, game->sounds.mine);
            break;
        case 15:
            LayMineField(engine, game);
            break;
        case 16:
            GiveUnitButton({"", nullptr}, popup_x, 65, engine, game);
            break;
        default:
            break;  // 17: the message and the flash are all
    }
}

}  // namespace

// Clears hidden as well as locked, because the upgrade box skips hidden items and an item that
// stayed hidden could not be bought. An unknown tag changes nothing.
void Bonus::UnlockUpgradeItem(const std::string& item_tag, Engine*, Game* game) {
    if (Upgrade_Item* item = FirstItem(item_tag, game)) {
        item->locked = false;
        item->hidden = false;
        item->is_new = true;
    }
}

// Leaves the locked flag and installed copies alone. A box showing the item no longer finds it on
// its next RefreshItem and, unless the upgrade is installed, is drawn as locked.
void Bonus::HideUpgradeItem(const std::string& item_tag, Engine*, Game* game) {
    if (Upgrade_Item* item = FirstItem(item_tag, game)) item->hidden = true;
}

// Tries the three tables first and then the single kinds, and stops at the first match, so a kind
// listed in two places would only get the earlier effect. A kind found nowhere does nothing.
void Bonus::TakeEffect(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    for (const Timed_Sound& timed : k_Timed_Sounds) {
        if (kind != timed.kind) continue;
        AddTimed(kind, engine, game);
        // Started, refreshed or refused, the pickup is heard.
        game->audio.Play(engine, game->sounds.*(timed.sound));
        return;
    }
    if (const Unit_Kind* unit = FindUnitKind(kind)) {
        if (GiveUnitButton(*unit, static_cast<float>(game->screen_width / 2), 200, engine, game)) {
            game->audio.Play(engine, game->sounds.bonus_wall);
        }
        return;
    }
    for (const Unlock_Kind& unlock : k_Unlock_Kinds) {
        if (kind != unlock.bonus) continue;
        for (const char* lower : unlock.hides) HideUpgradeItem(lower, engine, game);
        UnlockUpgradeItem(unlock.item, engine, game);
        game->audio.Play(engine, game->sounds.unlock_collect);
        return;
    }
    if (kind == k_Tag_Bonus_Mine_Field) {
        LayMineField(engine, game);
        game->audio.Play(engine, game->sounds.bonus_wall);
    } else if (kind == k_Tag_Bonus_Magnet_Mine) {
        game->AddToWorld(std::make_unique<Player_Magnet_Mine>(x, y, game, engine));
        game->audio.Play(engine, game->sounds.mine);
    } else if (kind == k_Tag_Bonus_Superbomb) {
        game->AddToWorld(std::make_unique<Ring_Wave>(x, y, game));
        game->audio.Play(engine, game->sounds.superexplosion);
    } else if (kind == k_Tag_Bonus_Emp_Strike) {
        game->AddToWorld(std::make_unique<Emp_Wave>(x, y, game));
        game->audio.Play(engine, game->sounds.emp_strike);
    } else if (kind == k_Tag_Bonus_Repair) {
        FullRepair(game);
        game->audio.Play(engine, game->sounds.repair);
    } else if (kind == k_Tag_Bonus_Unit_Repair) {
        RandomRepair(engine, game);
        game->audio.Play(engine, game->sounds.repair);
    } else if (kind == k_Tag_Bonus_Battery) {
        FillEnergy(engine, game);
    } else if (kind == k_Tag_Bonus_10_Upgrade_Points || kind == k_Tag_Bonus_50_Upgrade_Points ||
               kind == k_Tag_Bonus_100_Upgrade_Points) {
        // The condition above already limits kind to three values, so the last branch can only
        // mean 100.
        game->upgrade_points += kind == k_Tag_Bonus_10_Upgrade_Points   ? 10
                                : kind == k_Tag_Bonus_50_Upgrade_Points ? 50
                                                                        : 100;
        game->audio.Play(engine, game->sounds.upgrade_points_collect);
    } else if (kind == k_Tag_Bonus_Unknown) {
        RandomBonus(x, y, engine, game);
    }
}
