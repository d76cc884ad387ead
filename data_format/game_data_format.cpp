/*
 * Fills the stats table, the upgrade items, the unit records and the weapon records from the kept
 * lines of their sections. Fields are found by position: the line's number in the stats, or its
 * distance from the header in a block, picks the field, and the label on a field line is not
 * compared. A malformed line is logged and the reading goes on, so one pass reports the problems
 * of the whole input. Logged positions are indices into the lines the caller gave.
 */
#include "data_format/game_data_format.h"

#include <cmath>

namespace {

struct Stats_Field {
    int Stats_Table::*int_field;
    float Stats_Table::*float_field;
};

constexpr Stats_Field I(int Stats_Table::*field) {
    return {field, nullptr};
}
constexpr Stats_Field F(float Stats_Table::*field) {
    return {nullptr, field};
}

// The 69 lines in file order.
constexpr Stats_Field k_Stats_Fields[k_Stats_Line_Count] = {
    I(&Stats_Table::level_count),
    I(&Stats_Table::unused_2),
    I(&Stats_Table::max_energy_cells),
    F(&Stats_Table::energy_refill_period),
    I(&Stats_Table::full_cell_charge),
    I(&Stats_Table::asteroid_hp),
    F(&Stats_Table::wave_pause),
    F(&Stats_Table::win_delay),
    F(&Stats_Table::fail_delay),
    F(&Stats_Table::player_turret_reload),
    F(&Stats_Table::player_turret_turn_time),
    F(&Stats_Table::cell_size),
    F(&Stats_Table::bonus_hp),
    F(&Stats_Table::rof_bonus_time),
    F(&Stats_Table::double_fire_bonus_time),
    F(&Stats_Table::shield_bonus_time),
    F(&Stats_Table::weapon_bonus_time),
    F(&Stats_Table::gauss_bonus_time),
    F(&Stats_Table::bonus_lifetime),
    F(&Stats_Table::player_mine_box_scale),
    F(&Stats_Table::player_mine_damage),
    F(&Stats_Table::base_mine_damage),
    F(&Stats_Table::extra_turret_lifetime),
    F(&Stats_Table::player_magnet_mine_seek_radius),
    F(&Stats_Table::player_magnet_mine_max_speed),
    F(&Stats_Table::player_magnet_mine_acceleration),
    F(&Stats_Table::player_magnet_mine_lose_distance),
    F(&Stats_Table::base_mine_seek_radius),
    F(&Stats_Table::base_mine_max_speed),
    F(&Stats_Table::base_mine_acceleration),
    F(&Stats_Table::base_mine_lose_distance),
    F(&Stats_Table::enemy_magnet_mine_max_speed),
    F(&Stats_Table::enemy_magnet_mine_acceleration),
    F(&Stats_Table::enemy_magnet_mine_damage),
    F(&Stats_Table::attack_delay),
    F(&Stats_Table::retarget_delay),
    F(&Stats_Table::player_turret_emp_time),
    F(&Stats_Table::mine_carrier_mine_interval),
    F(&Stats_Table::carrier_drone_interval),
    F(&Stats_Table::base_drone_interval),
    F(&Stats_Table::base_first_mine_delay),
    F(&Stats_Table::unused_42),
    F(&Stats_Table::unused_43),
    F(&Stats_Table::hard_hp_multiplier),
    F(&Stats_Table::hard_damage_multiplier),
    F(&Stats_Table::generator_refill_reduction),
    F(&Stats_Table::wall_hp),
    I(&Stats_Table::hp_upgrade_hp),
    I(&Stats_Table::hp_upgrade_2_hp),
    I(&Stats_Table::hp_upgrade_3_hp),
    F(&Stats_Table::drones_upgrade_capacity),
    F(&Stats_Table::drones_upgrade_divisor),
    F(&Stats_Table::drones_upgrade_2_capacity),
    F(&Stats_Table::drones_upgrade_2_divisor),
    F(&Stats_Table::magnet_mines_upgrade_capacity),
    F(&Stats_Table::magnet_mines_upgrade_divisor),
    F(&Stats_Table::magnet_mines_upgrade_2_capacity),
    F(&Stats_Table::magnet_mines_upgrade_2_divisor),
    F(&Stats_Table::destroyer_build_time),
    F(&Stats_Table::cruiser_build_time),
    F(&Stats_Table::battleship_build_time),
    F(&Stats_Table::hack_click_progress),
    I(&Stats_Table::enemy_turret_hp),
    I(&Stats_Table::enemy_turret2_hp),
    F(&Stats_Table::hacked_turret_lifetime),
    F(&Stats_Table::boss_shield_on_time),
    F(&Stats_Table::boss_shield_off_time),
    F(&Stats_Table::boss_turret_drop_interval),
    I(&Stats_Table::survival_upgrade_points),
};

// Lines whose value some code divides by, or counts down to and restarts from.
constexpr int k_Stats_Positive_Lines[] = {4, 12, 52, 54, 56, 58};

// The log may be an empty function: the message is then dropped and the reading goes on the same.
void Log(const Data_Log& log, size_t line, const std::string& text) {
    if (log) {
        log(Data_Message{line, text});
    }
}

// All values as floats, or false (and nothing written) when one is not a number.
bool ReadFloats(const std::vector<std::string>& tokens, float* out) {
    // Parsed aside first, so a bad eighth value does not leave seven new ones in out. The size of
    // out is not known here: callers fix the token count through ReadBracketValues before they
    // call.
    std::vector<float> parsed(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!ReadFloat(tokens[i], &parsed[i])) {
            return false;
        }
    }
    for (size_t i = 0; i < parsed.size(); ++i) {
        out[i] = parsed[i];
    }
    return true;
}

std::string Bounded(const std::string& word, size_t width) {
    return word.substr(0, width);
}

// Reads one field line of a unit block; field counts from 0 at the line after the opening one.
// False means a wrong shape or a bad number, and that line's fields then stay as they were in the
// record.
bool ReadNpcField(int field, const std::string& line, Npc_Data* record) {
    std::vector<std::string> v;
    switch (field) {
        case 0:
            return ReadBracketValues(line, 1, &v) && ReadFloat(v[0], &record->hit_points);
        case 1:
            return ReadBracketValues(line, 1, &v) && ReadInt(v[0], &record->score);
        case 2:
            // The chance is checked before the kind is stored, so a bad chance leaves both values
            // of the line unset.
            if (!ReadBracketValues(line, 2, &v) || !ReadInt(v[0], &record->drop_chance)) {
                return false;
            }
            record->bonus_kind = Bounded(v[1], k_Bonus_Kind_Length);
            return true;
        case 3: {
            float motion[4] = {};
            if (!ReadBracketValues(line, 4, &v) || !ReadFloats(v, motion)) {
                return false;
            }
            record->speed_min = motion[0];
            record->speed_max = motion[1];
            record->turn_time_min = motion[2];
            record->turn_time_max = motion[3];
            return true;
        }
        case 4:
            return ReadBracketValues(line, 8, &v) && ReadFloats(v, record->gun_mounts);
        case 5:
            return ReadBracketValues(line, 8, &v) && ReadFloats(v, record->trail_mounts);
        default:
            if (!ReadBracketValues(line, 1, &v)) {
                return false;
            }
            // Fields 6 to 9 go to slots 0 to 3. The default case takes whatever number is left, so
            // raising k_Npc_Field_Lines without more slots would index past them.
            record->weapon_keys[field - 6] = Bounded(v[0], k_Name_Length);
            return true;
    }
}

// Field lines in a block, without the header and the opening line. They bound the field number
// given to the two switch readers, so each must change together with its switch.
constexpr int k_Npc_Field_Lines = 10;
constexpr int k_Weapon_Field_Lines = 6;

// The weapon block's counterpart of ReadNpcField, with the same result on failure. The three words
// of field 0 are stored without being compared with the known kinds; field 5 falls to the default
// case.
bool ReadWeaponField(int field, const std::string& line, Weapon_Data* record) {
    std::vector<std::string> v;
    switch (field) {
        case 0:
            if (!ReadBracketValues(line, 3, &v)) {
                return false;
            }
            record->projectile_kind = Bounded(v[0], k_Name_Length);
            record->weapon_type = Bounded(v[1], k_Name_Length);
            record->aim_mode = Bounded(v[2], k_Name_Length);
            return true;
        case 1:
            return ReadBracketValues(line, 1, &v) && ReadFloat(v[0], &record->damage);
        case 2:
            return ReadBracketValues(line, 1, &v) && ReadFloat(v[0], &record->reload);
        case 3:
            return ReadBracketValues(line, 1, &v) && ReadFloat(v[0], &record->speed);
        case 4:
            return ReadBracketValues(line, 1, &v) && ReadInt(v[0], &record->burst_count);
        default:
            return ReadBracketValues(line, 1, &v) && ReadFloat(v[0], &record->burst_delay);
    }
}

}  // namespace

// n counts from 1, as in the log messages; the range test must come first because it guards the
// table index.
bool IsWholeStatsLine(int n) {
    return n >= 1 && n <= k_Stats_Line_Count && k_Stats_Fields[n - 1].int_field != nullptr;
}

// A double holds any 32-bit whole number exactly, so one return type serves both kinds of field. A
// number outside the table gives 0.
double Stats_Table::Line(int n) const {
    if (n < 1 || n > k_Stats_Line_Count) {
        return 0.0;
    }
    const Stats_Field& field = k_Stats_Fields[n - 1];
    return field.int_field != nullptr ? static_cast<double>(this->*field.int_field)
                                      : this->*field.float_field;
}

// The names are cut here as the readers cut the words they store, so the record keeps one length
// limit throughout.
Npc_Data::Npc_Data(const std::string& type_name_in, const std::string& key_in)
    : type_name(Bounded(type_name_in, k_Name_Length)), key(Bounded(key_in, k_Name_Length)) {}

Weapon_Data::Weapon_Data(const std::string& key_in) : key(Bounded(key_in, k_Name_Length)) {}

// Overwrites every listed field, whatever the table held before. False when a line is malformed or
// missing, or when a line that must be positive is not; the table is filled even then. Lines past
// k_Stats_Line_Count are ignored.
bool ReadStatsLines(const std::vector<std::string>& lines, Stats_Table* stats, const Data_Log& log) {
    bool good = true;
    for (int n = 1; n <= k_Stats_Line_Count; ++n) {
        const Stats_Field& field = k_Stats_Fields[n - 1];
        // ReadInt and ReadFloat write nothing on failure, so the field is zeroed first; otherwise
        // a reused table would keep its old value where the log says 0.
        if (field.int_field != nullptr) {
            stats->*field.int_field = 0;
        } else {
            stats->*field.float_field = 0.0f;
        }
        if (static_cast<size_t>(n) > lines.size()) {
            continue;
        }
        const std::string& line = lines[n - 1];
        std::vector<std::string> v;
        // The field's type decides what is accepted: "12.5" fails on a whole-number line because
        // ReadInt stops at the point, while "12" is good on either.
        bool read = ReadBracketValues(line, 1, &v) &&
                    (field.int_field != nullptr ? ReadInt(v[0], &(stats->*field.int_field))
                                                : ReadFloat(v[0], &(stats->*field.float_field)));
        if (!read) {
            good = false;
            Log(log, n - 1,
                "Game data: stats line " + std::to_string(n) + " is not '" +
                    (field.int_field != nullptr ? "label ( whole number )" : "label ( number )") +
                    "': " + QuoteForLog(line) + "; it reads as 0.");
        }
    }
    if (lines.size() < static_cast<size_t>(k_Stats_Line_Count)) {
        good = false;
        Log(log, k_No_Line,
            "Game data: stats has " + std::to_string(lines.size()) + " lines of " +
                std::to_string(k_Stats_Line_Count) + "; the missing values read as 0.");
    }
    for (int n : k_Stats_Positive_Lines) {
        if (stats->Line(n) <= 0.0) {
            good = false;
            Log(log, static_cast<size_t>(n) <= lines.size() ? static_cast<size_t>(n - 1) : k_No_Line,
                "Game data: stats line " + std::to_string(n) + " must be above 0.");
        }
    }
    // The countdown has no line of its own in the field list; it is copied from the pause, so this
    // must come after the reading.
    stats->wave_pause_countdown = stats->wave_pause;
    return good;
}

// Appends to items in file order, without clearing it or looking for duplicate tags. An item is
// added only when its whole line has parsed, so a bad line leaves no half-filled entry.
void ReadUpgradeItemLines(const std::vector<std::string>& lines, std::vector<Upgrade_Item_Line>* items,
                          const Data_Log& log) {
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        std::vector<std::string> v;
        Upgrade_Item_Line item;
        int locked = 0, hidden = 0;
        // Values are split at blanks, so none can contain one: a name of two words makes nine
        // values and the line is skipped.
        if (!ReadBracketValues(line, 8, &v) || !ReadInt(v[5], &item.cost) || !ReadInt(v[6], &locked) ||
            !ReadInt(v[7], &hidden)) {
            Log(log, index,
                "Game data: upgrade item line " + QuoteForLog(line) +
                    " is not 'label ( kind tag name description picture cost locked hidden )'; skipped.");
            continue;
        }
        item.kind = Bounded(v[0], k_Name_Length);
        item.tag = Bounded(v[1], k_Name_Length);
        item.name = Bounded(v[2], k_Name_Length);
        item.description = Bounded(v[3], k_Description_Length);
        item.picture = Bounded(v[4], k_Name_Length);
        // Any whole number other than 0 counts as true, here and for hidden.
        item.locked = locked != 0;
        item.hidden = hidden != 0;
        items->push_back(std::move(item));
    }
}

// Returns the first block whose header names the key, so a later block with the same key is never
// reached. Null, with no message, when there is none; telling that is up to the caller. The
// header's label is not compared with type_name, which only goes into the record.
std::unique_ptr<Npc_Data> ReadNpcLines(const std::vector<std::string>& lines, const std::string& type_name,
                                       const std::string& key, const Data_Log& log) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> words = SplitWords(lines[i]);
        if (words.size() < 3 || words[1] != "(" || words[2] != key) {
            continue;
        }
        // The search above compares the full key, while the record keeps it cut to k_Name_Length.
        auto record = std::make_unique<Npc_Data>(type_name, key);
        // Lines 3 to 12 of the block; a block cut short stops at its closing line.
        for (int field = 0; field < k_Npc_Field_Lines; ++field) {
            // The header is at i and the line at i + 1 is taken as the opening one without a
            // check, so field 0 is at i + 2, the block's third line; hence field + 3 in the
            // message.
            size_t index = i + 2 + field;
            if (index >= lines.size() || IsClosingLine(lines[index])) {
                // Logged at the header, since index may already be past the last line.
                Log(log, i, "Game data: npc block " + key + " is cut short; its last fields read as 0.");
                break;
            }
            if (!ReadNpcField(field, lines[index], record.get())) {
                Log(log, index,
                    "Game data: npc block " + key + ", line " + std::to_string(field + 3) + " " +
                        QuoteForLog(lines[index]) + " is malformed; it reads as 0.");
            }
        }
        // Only reported: the record is returned with these values.
        if (record->turn_time_min <= 0.0f || record->turn_time_max <= 0.0f) {
            Log(log, i, "Game data: npc block " + key + ": turn times must be above 0.");
        }
        return record;
    }
    return nullptr;
}

// Appends one record for each "Weapon" line in file order, two records for a repeated key. Lines
// between blocks are passed over one at a time.
void ReadWeaponLines(const std::vector<std::string>& lines,
                     std::vector<std::unique_ptr<Weapon_Data>>* records, const Data_Log& log) {
    size_t i = 0;
    while (i < lines.size()) {
        if (FirstWord(lines[i]) != "Weapon") {
            ++i;
            continue;
        }
        std::vector<std::string> v;
        if (!ReadBracketValues(lines[i], 1, &v)) {
            Log(log, i, "Game data: weapon line " + QuoteForLog(lines[i]) + " is not 'Weapon ( key )'.");
            // A failed read leaves v empty, and v[0] is used below. The block still gets a record,
            // with an empty key, and its field lines are read as usual.
            v.assign(1, std::string());
        }
        auto record = std::make_unique<Weapon_Data>(v[0]);
        // Lines 3 to 8; a block cut short ends at its closing line or where the next block starts.
        size_t next = i + 2 + k_Weapon_Field_Lines;
        for (int field = 0; field < k_Weapon_Field_Lines; ++field) {
            size_t index = i + 2 + field;
            // The size test comes first because it guards the two reads of the line. Stopping at a
            // "Weapon" line keeps the next block's header from being taken as a field of this one.
            if (index >= lines.size() || IsClosingLine(lines[index]) || FirstWord(lines[index]) == "Weapon") {
                Log(log, i,
                    "Game data: weapon block " + record->key + " is cut short; its last fields read as 0.");
                // The scan resumes where the block broke off: with a header at 10 and the next
                // "Weapon" at 15, next becomes 15 instead of 18. It is at least i + 2, so the
                // outer loop always moves on.
                next = index;
                break;
            }
            if (!ReadWeaponField(field, lines[index], record.get())) {
                Log(log, index,
                    "Game data: weapon block " + record->key + ", line " + std::to_string(field + 3) + " " +
                        QuoteForLog(lines[index]) + " is malformed; it reads as 0.");
            }
        }
        // After a full block or a cut one, next may stand on the closing line; it belongs to this
        // block and is stepped over.
        if (next < lines.size() && IsClosingLine(lines[next])) {
            ++next;
        }
        records->push_back(std::move(record));
        i = next;
    }
}
