#include "core/game.h"

#include <cstdio>
#include <utility>

#include "core/level.h"
#include "core/screen_hooks.h"
#include "core/settings.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"

#ifndef STARVAULT_PACK_PASSWORD
#error "STARVAULT_PACK_PASSWORD comes from the core's build settings"
#endif

namespace {

constexpr float k_Snapshot_Message_Y = 110.0f;
constexpr float k_Snapshot_Message_Seconds = 5.0f;
constexpr float k_Save_Message_Above_Bottom = 45.0f;
constexpr float k_Save_Message_Seconds = 6.0f;

struct Font_Slot {
    const char* name;
    Bitmap_Font* Game_Fonts::*member;
};

constexpr Font_Slot k_Font_Slots[] = {
    {"font_big", &Game_Fonts::font_big},
    {"font_normal", &Game_Fonts::font_normal},
    {"font_small", &Game_Fonts::font_small},
    {"font_small2", &Game_Fonts::font_small2},
    {"font_score_big", &Game_Fonts::font_score_big},
    {"font_score_normal", &Game_Fonts::font_score_normal},
};

struct Sprite_Slot {
    const char* name;
    Sprite* Interface_Sprites::*member;
};

#define STARVAULT_SPRITE_SLOT(name) \
    { #name, &Interface_Sprites::name }
constexpr Sprite_Slot k_Sprite_Slots[] = {
    STARVAULT_SPRITE_SLOT(pulse_effect_sprite),
    STARVAULT_SPRITE_SLOT(arrow_sprite),
    STARVAULT_SPRITE_SLOT(u_arrow_sprite),
    STARVAULT_SPRITE_SLOT(place_point_sprite),
    STARVAULT_SPRITE_SLOT(place_point_mouseover_sprite),
    STARVAULT_SPRITE_SLOT(unit_place_effect_sprite),
    STARVAULT_SPRITE_SLOT(energy_cell_sprite),
    STARVAULT_SPRITE_SLOT(energy_cell_empty_sprite),
    STARVAULT_SPRITE_SLOT(energy_cell_template_sprite),
    STARVAULT_SPRITE_SLOT(base_beam_turret_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_drones_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_gauss_turret_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_jammer_beam_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_laser_turret_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_magnet_mines_module_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_missile_turret_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_plasma_gun_turret_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(destroyer_shipyard_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(cruiser_shipyard_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(battleship_shipyard_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(base_stasis_beams_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(turret_agility_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(hp_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(generator_power_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(full_unit_repair_upgrade_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_item_box_locked_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_item_box_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_item_box_mouseover_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_item_box_installed_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_slot_box_sprite),
    STARVAULT_SPRITE_SLOT(upgrade_slot_box_mouseover_sprite),
    STARVAULT_SPRITE_SLOT(small_progress_bar_sprite),
    STARVAULT_SPRITE_SLOT(small_progress_line_sprite),
    STARVAULT_SPRITE_SLOT(slot_progress_bar_sprite),
};
#undef STARVAULT_SPRITE_SLOT
static_assert(std::size(k_Sprite_Slots) == k_Interface_Sprite_Count);

// The pictures the interface shows in every level, beyond the ones of this manager's own script:
// the menu items, window buttons, head-up panels and unit buttons come and go with the screens,
// each with handles of its own, and without the Game's handle each picture would be decoded again
// after the last of them went. The first screens show some of them; the others first show in the
// first level's arrange phase (and the pause menu's panel in its play), so they are decoded ahead.
constexpr const char* k_Kept_Pictures[] = {
    "TResources/Fonts/font_menu.png",
    "TResources/Textures/menu_highlight.png",
    "TResources/Textures/cursor.png",
};
constexpr const char* k_Kept_Level_Pictures[] = {
    "TResources/Fonts/font_normal_sh.png",    "TResources/Textures/button_plates.png",
    "TResources/Textures/unit_buttons.png",   "TResources/Textures/game_bar.png",
    "TResources/Textures/level_progress.png", "TResources/Textures/panel_ingame_options.png",
};

struct Sound_Slot {
    std::string name;
    HEFFECT* effect;
};

// "name", "name2", "name3" ... into the array.
void Add_Family(std::vector<Sound_Slot>* slots, const std::string& name, HEFFECT* family, int count) {
    slots->push_back({name, &family[0]});
    for (int i = 1; i < count; ++i) {
        slots->push_back({name + std::to_string(i + 1), &family[i]});
    }
}

// Every effect of the table, in the order they are loaded.
std::vector<Sound_Slot> Sound_Load_Order(Game_Sounds* s) {
    std::vector<Sound_Slot> slots;
    Add_Family(&slots, "small_explosion", s->small_explosion, 11);
    Add_Family(&slots, "medium_explosion", s->medium_explosion, 6);
    Add_Family(&slots, "large_explosion", s->large_explosion, 7);
    const std::pair<const char*, HEFFECT*> middle[] = {
        {"laser", &s->laser},
        {"enemy_missile", &s->enemy_missile},
        {"player_laser", &s->player_laser},
        {"player_plasma", &s->player_plasma},
        {"player_missile", &s->player_missile},
        {"bonus_wall", &s->bonus_wall},
        {"bonus_rof", &s->bonus_rof},
        {"bonus_double_fire", &s->bonus_double_fire},
        {"gauss_gun_fire", &s->gauss_gun_fire},
        {"gauss_gun_load", &s->gauss_gun_load},
        {"wall_place", &s->wall_place},
        {"bonus_map_arrive", &s->bonus_map_arrive},
        {"shield", &s->shield},
        {"shield2", &s->shield2},
        {"hack_device", &s->hack_device},
        {"hacking", &s->hacking},
        {"hacked", &s->hacked},
        {"energy", &s->energy},
        {"unit_energy", &s->unit_energy},
        {"repair", &s->repair},
        {"superweapon", &s->superweapon},
        {"plasma_load", &s->plasma_load},
        {"missile_load", &s->missile_load},
    };
    for (const auto& [name, effect] : middle) {
        slots.push_back({name, effect});
    }
    Add_Family(&slots, "emp_hit", s->emp_hit, 3);
    const std::pair<const char*, HEFFECT*> later[] = {
        {"emp_strike", &s->emp_strike},
        {"sparkles", &s->sparkles},
        {"sparkles2", &s->sparkles2},
        {"menu_mouseover", &s->menu_mouseover},
        {"menu_click", &s->menu_click},
        {"superexplosion", &s->superexplosion},
        {"mine", &s->mine},
        {"bonus_lost", &s->bonus_lost},
        {"generator", &s->generator},
        {"unit_place", &s->unit_place},
        {"asteroid_place", &s->asteroid_place},
        {"volume_sample", &s->volume_sample},
        {"bonus_time_out", &s->bonus_time_out},
        {"unit_button_mouseover", &s->unit_button_mouseover},
        {"arrow", &s->arrow},
        {"menu_item", &s->menu_item},
        {"beam", &s->beam},
        {"jammer", &s->jammer},
    };
    for (const auto& [name, effect] : later) {
        slots.push_back({name, effect});
    }
    Add_Family(&slots, "hit", s->hit, 4);
    Add_Family(&slots, "enemy_hit", s->enemy_hit, 4);
    const std::pair<const char*, HEFFECT*> last[] = {
        {"mine_carrier_mine_place", &s->mine_carrier_mine_place},
        {"unit_energize", &s->unit_energize},
        {"message", &s->message},
        {"message2", &s->message2},
        {"message3", &s->message3},
        {"boss_arrive", &s->boss_arrive},
        {"win_short", &s->win_short},
        {"lose_short", &s->lose_short},
        {"logo_sound", &s->logo_sound},
        {"unlock_collect", &s->unlock_collect},
        {"upgrade_points_collect", &s->upgrade_points_collect},
        {"install", &s->install},
        {"remove", &s->remove},
    };
    for (const auto& [name, effect] : last) {
        slots.push_back({name, effect});
    }
    return slots;
}

}  // namespace

Bitmap_Font* Game_Fonts::Find(const std::string& name) const {
    for (const Font_Slot& slot : k_Font_Slots) {
        if (name == slot.name) {
            return this->*slot.member;
        }
    }
    return nullptr;
}

Game::Game(Engine* engine, Settings& settings_in)
    : settings(settings_in),
      screen_width(settings_in.screen_width),
      screen_height(settings_in.screen_height) {
    // Without the pack every resource still comes from the folder.
    const bool attached = engine->Resource_AttachPack(k_Resource_Pack, STARVAULT_PACK_PASSWORD);
    // A pack that stands there and would not attach has said why; the game's files may still be
    // on disk.
    if (attached || Kind_Of_Path(k_Resource_Pack) != Path_Kind::Missing) ReportForeignPack(engine, attached);
    LoadInterface(engine);
    LoadSounds(engine);
    // Decoded behind the first screens, before any level plays them.
    PrepareSounds(engine);
    // With a foreign pack the data script's own line says it is missing; each of its sections
    // would say so again.
    game_data.Fill(foreign_pack_ ? nullptr : engine);
    LoadStats(engine);
    Open_Logo(this, engine, 0.0f, 0.0f, k_Tag_Logo);
    upgrade_points = 0;
    LoadUpgradeItems(engine);
}

Game::~Game() {
    // Quitting right after a level's end loses no save; with the engine gone, what failed goes
    // where a save without a log reports.
    FinishSaves();
    ReportSaveFailures(nullptr);
    elements.Clear();
    // Normally the screens have torn the level down; after a closed window it may still run.
    level.reset();
    if (interface_manager) {
        interface_manager->Purge();
    }
    if (sound_manager) {
        sound_manager->Purge();
    }
    interface_manager.reset();
    sound_manager.reset();
    upgrade_items.clear();
    placement_grid.clear();
    new_item_pages.clear();
}

void Game::ReportForeignPack(Engine* engine, bool attached) {
    // A zip of someone else's opens as well as ours: without a word, every name the game asks for
    // would be missing on its own line, and the window would stay black.
    uint32_t size = 0;
    void* script = engine->Resource_Load(k_Interface_Script, &size);
    if (script != nullptr) {
        engine->Resource_Free(script);
        return;
    }
    if (attached) {
        engine->System_Log("Pack '%s' holds none of the game's files ('%s' is neither in it nor on disk)",
                           k_Resource_Pack, k_Interface_Script);
    }
    foreign_pack_ = true;
}

void Game::ReportMissing(Engine* engine, const char* script, const char* kind, const char* name) {
    if (!foreign_pack_) {
        engine->System_Log("%s: no %s \"%s\"", script, kind, name);
    }
}

void Game::LoadInterface(Engine* engine) {
    interface_manager = std::make_unique<Resource_Manager>(k_Interface_Script);
    for (const Font_Slot& slot : k_Font_Slots) {
        fonts.*slot.member = interface_manager->GetFont(slot.name);
        if (fonts.*slot.member == nullptr) {
            ReportMissing(engine, k_Interface_Script, "font", slot.name);
        }
    }
    for (const Sprite_Slot& slot : k_Sprite_Slots) {
        interface_sprites.*slot.member = interface_manager->GetSprite(slot.name);
        if (interface_sprites.*slot.member == nullptr) {
            ReportMissing(engine, k_Interface_Script, "sprite", slot.name);
        }
    }
    interface_sprites.text_ani_texture = interface_manager->GetTexture("text_ani_texture");
    if (interface_sprites.text_ani_texture == 0) {
        ReportMissing(engine, k_Interface_Script, "texture", "text_ani_texture");
    }
    PrepareInterface(engine);
}

void Game::PrepareInterface(Engine* engine) {
    auto keep = [this, engine](const char* file) {
        const HTEXTURE picture = interface_manager->GetTexture(file);
        if (picture == 0 && !foreign_pack_) {
            engine->System_Log("Game: can't keep the picture %s", file);
        }
        return picture;
    };
    for (const char* file : k_Kept_Pictures) {
        keep(file);
    }
    // Decoded behind the first screens, where the first level's arrange phase would decode them.
    for (const char* file : k_Kept_Level_Pictures) {
        engine->Texture_Prepare(keep(file));
    }
    for (const Sprite_Slot& slot : k_Sprite_Slots) {
        if (const Sprite* sprite = interface_sprites.*slot.member) {
            engine->Texture_Prepare(sprite->GetTexture());
        }
    }
    engine->Texture_Prepare(interface_sprites.text_ani_texture);
    // The fonts too: the score popups' first one in the waves would decode its sheet there.
    for (const Font_Slot& slot : k_Font_Slots) {
        if (const Bitmap_Font* font = fonts.*slot.member) {
            for (const HTEXTURE sheet : font->GetTextures()) {
                engine->Texture_Prepare(sheet);
            }
        }
    }
}

void Game::PrepareSounds(Engine* engine) {
    for (const Sound_Slot& slot : Sound_Load_Order(&sounds)) {
        engine->Effect_Prepare(*slot.effect);
    }
}

void Game::LoadSounds(Engine* engine) {
    sound_manager = std::make_unique<Resource_Manager>(k_Sound_Script);
    for (const Sound_Slot& slot : Sound_Load_Order(&sounds)) {
        *slot.effect = sound_manager->GetSound(slot.name.c_str());
        if (*slot.effect == 0) {
            ReportMissing(engine, k_Sound_Script, "sound", slot.name.c_str());
        }
    }
}

void Game::LoadStats(Engine* engine) {
    (void)engine;
    // A missing or short section reads as 0 in the store (logged when it was filled).
    stats = game_data.Stats();
}

void Game::LoadUpgradeItems(Engine* engine) {
    for (const Upgrade_Item_Line& line : game_data.UpgradeItems()) {
        upgrade_items.push_back(std::make_unique<Upgrade_Item>(line.tag, line.kind, line.name,
                                                               line.description, line.picture, line.cost,
                                                               line.locked, line.hidden, this, engine));
    }
}

bool Game::Update(Engine* engine, float dt) {
    ReportSaveFailures(engine);
    pointer_over_element = false;
    pointer_over_own_unit = false;
    pointer_over_hackable_turret = false;
    left_click_used = false;
    if (quit_requested) {
        // A notice of a failed save must not hold the window open once the player has left.
        CloseByTag(k_Tag_Save_Message);
    }
    const Frame frame = MakeFrame(engine, dt);
    UpdateElements(frame);
    if (placement_mode) {
        UpdatePlacePoints(frame);
    }
    if (level_running) {
        UpdateLevel(frame);
    }
    const bool ended = quit_requested && elements.empty();
    if (ended) {
        FinishSaves();
        ReportSaveFailures(engine);
    }
    return ended;
}

Frame Game::MakeFrame(Engine* engine, float dt) {
    return Frame{dt, engine, this, &pointer_over_element};
}

void Game::UpdateElements(const Frame& frame) {
    // Elements appended during the walk land behind it and are updated in this same walk.
    elements.Walk([&](Window& element) {
        if (element.hidden || element.frozen) {
            return true;
        }
        if (!element.Update(frame)) {
            return false;
        }
        if (element.clicked) {
            element.OnClicked(this);
        }
        return true;
    });
}

void Game::UpdatePlacePoints(const Frame& frame) {
    for (size_t i = 0; i < placement_grid.size(); ++i) {
        Place_Point* cell = placement_grid[i].get();
        if (!cell->taken && cell->shown) {
            cell->Update(frame);
        }
    }
}

void Game::UpdateLevel(const Frame& frame) {
    Engine* engine = frame.engine;
    if (!pointer_over_element && engine->Input_KeyDown(KEY_LBUTTON)) {
        // A click on empty space during a level closes the unit panels.
        for (const char* tag : k_Unit_Panel_Tags) {
            CloseByTag(tag);
        }
    }
    if (!level) {
        return;
    }
    level->Update(frame);
    if (level && !level->won && !level->failed && !paused) {
        HandleKeys(engine);
    }
}

void Game::HandleKeys(Engine* engine) {
    if (engine->Input_KeyDown(KEY_F11)) {
        engine->System_Snapshot();
        if (settings.english_flag && !HasElement(k_Tag_Snapshot_Message)) {
            Open_Popup_Message(this, engine, static_cast<float>(screen_width / 2), k_Snapshot_Message_Y,
                               "screenshot saved", "font_small", k_Snapshot_Message_Seconds, 55, 255, 255,
                               0.0f, 0.0f, k_Tag_Snapshot_Message);
        }
    }
    const bool pause_key = engine->Input_KeyDown(KEY_ESCAPE) || engine->Input_KeyDown(KEY_P);
    if (pause_key && !arrange_phase && !placement_mode && !HasElement(k_Tag_InGame_Menu)) {
        // Paused only with a menu that can end the pause again.
        if (Open_InGame_Menu(this, engine, k_Tag_InGame_Menu, 0.0f, 0.0f) != nullptr) {
            paused = true;
        }
    }
}

void Game::Render(Engine* engine, float dt) {
    const Frame frame = MakeFrame(engine, dt);
    const Window* modal = ModalWindow();
    RenderLayers(frame, k_Element_Layer_Back, k_Element_Layer_Ground_Rings, modal, false);
    // The progress panel lies with the world, so a bottom-row unit's cells bar comes over it; the
    // top bar and the rest of the interface over the bars and the hints.
    RenderWorld(frame, [&] {
        RenderLayers(frame, k_Element_Layer_Progress_Panel, k_Element_Layer_Progress_Panel, modal, false);
    });
    RenderLayers(frame, k_Element_Layer_Frames, k_Element_Layer_Interface, modal, false);
    // A modal window dims what lies behind it, so it and its own parts come over everything else,
    // whenever that was added; only the front layer (the cursor) stays on top.
    if (modal != nullptr) {
        RenderLayers(frame, k_Element_Layer_Back, k_Element_Layer_Interface, modal, true);
    }
    RenderLayers(frame, k_Element_Layer_Cursor, k_Element_Layer_Cursor, nullptr, false);
    RenderPlacePoints(frame);
}

void Game::RenderWorld(const Frame& frame, const std::function<void()>& between) {
    world_hints.Clear();  // only the hints the level queues in this drawing
    if (level_running && level) {
        level->Render(frame);
    }
    if (between) {
        between();
    }
    // The cells bars, then the hints, so no neighbour's bar covers a hint.
    for (const std::unique_ptr<Window>& element : elements) {
        if (!element->hidden && element->world_mark) {
            element->Render(frame);
        }
    }
    world_hints.Render();
}

void Game::RenderLayers(const Frame& frame, Draw_Layer back, Draw_Layer front, const Window* modal,
                        bool modal_group) {
    for (Draw_Layer layer = back; layer >= front; --layer) {
        if (layer == k_Element_Layer_Ground_Rings && paused) {
            continue;
        }
        for (const std::unique_ptr<Window>& element : elements) {
            if (element->hidden || element->world_mark || element->draw_layer != layer) {
                continue;
            }
            if (modal != nullptr && (element->tag == modal->tag) != modal_group) {
                continue;
            }
            element->Render(frame);
        }
    }
}

void Game::RenderPlacePoints(const Frame& frame) {
    if (!placement_mode) {
        return;
    }
    for (const std::unique_ptr<Place_Point>& cell : placement_grid) {
        if (!cell->taken && cell->shown) {
            cell->Render(frame);
        }
    }
}

const Window* Game::ModalWindow() const {
    for (const std::unique_ptr<Window>& element : elements) {
        if (element->modal) {
            return element.get();
        }
    }
    return nullptr;
}

Window* Game::AddElement(std::unique_ptr<Window> element) {
    return elements.Add(std::move(element));
}

void Game::AddToWorld(std::unique_ptr<World_Object> object) {
    if (level != nullptr) {
        level->AddObject(std::move(object));
    }
}

void Game::CloseByTag(const std::string& tag) {
    for (const std::unique_ptr<Window>& element : elements) {
        if (element->tag == tag) {
            element->frozen = false;
            element->Close(this);
        }
    }
}

bool Game::HasElement(const std::string& tag) const {
    return FindElement(tag) != nullptr;
}

Window* Game::FindElement(const std::string& tag) const {
    for (const std::unique_ptr<Window>& element : elements) {
        if (element->tag == tag) {
            return element.get();
        }
    }
    return nullptr;
}

bool Game::SaveSettings(Engine* engine) {
    FinishSaves();
    std::string error;
    std::vector<std::string> notes;
    const bool saved = WriteSettings(k_Settings_File, settings, &error, &notes);
    for (const std::string& note : notes) {
        engine->System_Log("%s", note.c_str());
    }
    if (!saved) {
        ReportSaveFailure(engine, error, k_Settings_Not_Saved);
        return false;
    }
    return true;
}

bool Game::SettingsSaveBytes(Engine* engine, std::string* bytes) {
    std::string error;
    if (!Settings_Save_Bytes(k_Settings_File, settings, bytes, &error)) {
        ReportSaveFailure(engine, error, k_Settings_Not_Saved);
        return false;
    }
    return true;
}

bool Game::QueueSettingsSave(Engine* engine) {
    std::string bytes;
    if (!SettingsSaveBytes(engine, &bytes)) {
        return false;
    }
    QueueSave(k_Settings_File, std::move(bytes), k_Settings_Save_Failure, k_Settings_Not_Saved);
    return true;
}

void Game::QueueSave(std::string path, std::string bytes, std::string failure_prefix, std::string notice) {
    Journal_Set set = Player_Files(Folder_Of(path));
    std::vector<File_Save> files;
    files.push_back(File_Save{std::move(path), std::move(bytes)});
    save_writer_.Queue(std::move(set), std::move(files), std::move(failure_prefix), std::move(notice));
}

void Game::QueueSavesTogether(std::vector<File_Save> files, std::string failure_prefix, std::string notice) {
    save_writer_.Queue(Player_Files(), std::move(files), std::move(failure_prefix), std::move(notice));
}

void Game::FinishSaves() {
    save_writer_.Finish();
}

void Game::FinishSaves(const std::string& path) {
    save_writer_.Finish(path);
}

void Game::ReportSaveFailures(Engine* engine) {
    for (const std::string& note : save_writer_.Take_Notes()) {
        if (engine != nullptr) {
            engine->System_Log("%s", note.c_str());
        } else {
            std::fprintf(stderr, "%s\n", note.c_str());
        }
    }
    for (const Save_Writer::Failure& failure : save_writer_.Take_Failures()) {
        if (engine != nullptr) {
            ReportSaveFailure(engine, failure.line, failure.notice);
        } else {
            std::fprintf(stderr, "%s\n", failure.line.c_str());
        }
    }
}

void Game::ReportSaveFailure(Engine* engine, const std::string& line, const std::string& notice) {
    engine->System_Log("%s", line.c_str());
    // The player would otherwise believe the level or the points were kept.
    if (settings.english_flag && !notice.empty()) {
        // Low on the screen and in front of every panel: the screens that follow a level's end open
        // their panels over the middle and the top.
        Window* shown = Open_Popup_Message(this, engine, static_cast<float>(screen_width / 2),
                                           static_cast<float>(screen_height) - k_Save_Message_Above_Bottom,
                                           notice, "font_normal", k_Save_Message_Seconds, 255, 85, 85, 0.0f,
                                           0.0f, k_Tag_Save_Message);
        if (shown != nullptr) {
            shown->draw_layer = k_Element_Layer_Cursor;
        }
    }
}
