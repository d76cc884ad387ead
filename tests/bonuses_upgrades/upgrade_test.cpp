// Buying and removing upgrades in the panels, the panels' layout and slot count, and the installed
// upgrades' icons that release drones and mines or order ships.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bonuses_upgrades/register_kinds.h"
#include "bonuses_upgrades/upgrade_item_box.h"
#include "bonuses_upgrades/upgrade_marker.h"
#include "bonuses_upgrades/upgrade_panel.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "player/cells_bar.h"
#include "tests/bonuses_upgrades/bonus_fixture.h"

namespace {

// Adds what the panels and icons need to be drawn and paid for. A test fills the catalogue, opens
// a panel over a unit and clicks boxes in it; the clicks act through the same update path as the
// rest of the game.
class Upgrade_Test : public Bonus_Fixture {
protected:
    void SetUp() override {
        Bonus_Fixture::SetUp();
        Interface_Sprites& look = game->interface_sprites;
        for (Sprite** slot : {&look.upgrade_item_box_sprite, &look.upgrade_item_box_mouseover_sprite,
                              &look.upgrade_item_box_installed_sprite, &look.upgrade_item_box_locked_sprite,
                              &look.hp_upgrade_sprite, &look.base_drones_upgrade_sprite,
                              &look.destroyer_shipyard_upgrade_sprite, &look.slot_progress_bar_sprite}) {
            // The interface table holds plain pointers, so the sprites are kept alive in owned.
            // They are 60 by 60 with the hot spot in the middle, and the 60 is what the progress
            // bar heights further down are measured against.
            owned.push_back(std::make_unique<Sprite>(Sprite_Texture::Untextured(), 0.0f, 0.0f, 60.0f, 60.0f));
            owned.back()->SetHotSpot(30, 30);
            *slot = owned.back().get();
        }
        Stats_Table& stats = game->stats;
        // Each tier and each ship has its own number, so an upgrade that read a neighbour's stat
        // would fail its check.
        stats.hp_upgrade_hp = 2;
        stats.hp_upgrade_2_hp = 3;
        stats.hp_upgrade_3_hp = 4;
        stats.drones_upgrade_capacity = 6;
        stats.drones_upgrade_divisor = 2;
        stats.magnet_mines_upgrade_2_capacity = 8;
        stats.magnet_mines_upgrade_2_divisor = 3;
        stats.destroyer_build_time = 20;
        stats.cruiser_build_time = 30;
        stats.battleship_build_time = 40;
        game->upgrade_phase = true;
        // Every test starts from 100 points, and the expected balances below are counted from
        // there.
        game->upgrade_points = 100;
    }

    // The game owns the panel, so the pointer is good until the panel is closed and a frame has
    // run. The one frame here gives the panel its first update before a test looks at its boxes.
    Upgrade_Panel* OpenPanel(World_Object* unit, const std::string& tag) {
        auto panel = std::make_unique<Upgrade_Panel>(unit, unit->x, unit->y, 0, 0, tag, game.get(), &engine);
        Upgrade_Panel* made = panel.get();
        game->AddElement(std::move(panel));
        Step();
        return made;
    }
    Upgrade_Item_Box* BoxOf(Upgrade_Panel* panel, const std::string& item_tag) {
        for (const auto& box : panel->boxes) {
            // The item is read unchecked, so this works only while the catalogue the boxes were
            // built from is still in place.
            if (box->item->tag == item_tag) return box.get();
        }
        return nullptr;
    }
    // A click on the box, then the 0.2 s until it acts.
    void Click(float x, float y, int frames_after = 14) {
        // The key is held for one frame and let go before the waiting begins. Fourteen frames are
        // about 0.23 s, just past the delay; with frames_after at 0 the call returns while the
        // press is still pending.
        engine.Set_Mouse(x, y);
        engine.Press_Key(KEY_LBUTTON);
        Step();
        engine.Release_Key(KEY_LBUTTON);
        Steps(frames_after);
    }
    void Click(const Upgrade_Item_Box* box) { Click(box->x, box->y); }

    // Growing the vector moves the pointers and not the sprites, so the addresses stored in the
    // interface table stay valid.
    std::vector<std::unique_ptr<Sprite>> owned;
};

// One purchase and its removal: the unit and the item by tag, and a check of the unit's state
// after each of the two clicks. The checks take a World_Object, as the units are of three
// different types.
struct Install_Case {
    const char* unit;
    const char* item;
    std::function<bool(World_Object&)> installed;
    std::function<bool(World_Object&)> removed;
};

TEST_F(Upgrade_Test, InstallAndRemoveWithAFullRefund) {
    // A cast to a reference throws when the unit is not a base, so a wrong row in the table cannot
    // pass unnoticed.
    auto base_of = [](World_Object& u) -> Player_Base& { return dynamic_cast<Player_Base&>(u); };
    const std::vector<Install_Case> cases = {
        {"<Player_Turret>", "<HP_Upgrade_2>",
         [](World_Object& u) { return u.max_hit_points == 6 + 3 && u.hit_points == u.max_hit_points; },
         [](World_Object& u) { return u.max_hit_points == 6 && u.hit_points == 6; }},
        {"<Player_Turret>", "<Turret_Agility_Upgrade>",
         [](World_Object& u) { return dynamic_cast<Player_Turret&>(u).agility; },
         [](World_Object& u) { return !dynamic_cast<Player_Turret&>(u).agility; }},
        {"<Generator>", "<HP_Upgrade>", [](World_Object& u) { return u.hit_points == u.max_hit_points; },
         [](World_Object& u) { return u.hit_points == u.max_hit_points; }},
        {"<Player_Base>", "<Base_Drones_Upgrade>",
         [&](World_Object& u) {
             // Capacity 6 and divisor 2 come from the drone stats in SetUp, and the launcher
             // starts fully charged and ready.
             const Base_Launcher& l = base_of(u).drone_launcher;
             return l.capacity == 6 && l.charge == 6 && l.divisor == 2 && l.ready;
         },
         // The launcher keeps its values; without the icon nothing can release it.
         [&](World_Object& u) { return base_of(u).drone_launcher.capacity == 6; }},
        {"<Player_Base>", "<Base_Magnet_Mines_Upgrade_2>",
         [&](World_Object& u) {
             // The numbers are those of the second tier, 8 and 3, and they go to the mine
             // launcher, not the drone one.
             const Base_Launcher& l = base_of(u).mine_launcher;
             return l.capacity == 8 && l.charge == 8 && l.divisor == 3 && l.ready;
         },
         [&](World_Object& u) { return base_of(u).mine_launcher.capacity == 8; }},
        {"<Player_Base>", "<Beam_Turret_Upgrade>",
         [&](World_Object& u) { return base_of(u).beam_laser && base_of(u).base_turret != nullptr; },
         [&](World_Object& u) { return !base_of(u).beam_laser && base_of(u).base_turret == nullptr; }},
        {"<Player_Base>", "<Cruiser_Shipyard_Upgrade>",
         [&](World_Object& u) {
             // The countdown starts at the full build time of 30, so a new shipyard has to wait
             // before its first ship.
             return base_of(u).shipyard_build_time == 30 && base_of(u).shipyard_countdown == 30;
         },
         [&](World_Object& u) { return base_of(u).shipyard_build_time == 0; }},
    };
    for (const Install_Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + c.item);
        // Each row gets a new game with 100 points and a catalogue holding its one item. The
        // framework's own SetUp and TearDown still enclose the whole test, so the calls in the
        // loop stay paired.
        TearDown();
        SetUp();
        AddItem(c.item, 35);
        // The branches give three unrelated pointer types, and the conditional needs the casts to
        // find a common one.
        World_Object* unit =
            c.unit == std::string("<Player_Turret>") ? static_cast<World_Object*>(AddTurret())
            : c.unit == std::string("<Generator>")   ? static_cast<World_Object*>(AddGenerator())
                                                     : static_cast<World_Object*>(AddBase());
        SettleUnits();
        unit->upgrade_slots = 2;
        unit->max_hit_points = 6;
        // Starting damaged, at 2 of 6, shows that an HP upgrade also heals: the second tier leads
        // to 9 of 9, and its removal to 6 of 6.
        unit->hit_points = 2;
        const float max_before = unit->max_hit_points;
        Upgrade_Panel* panel = OpenPanel(unit, "<Test_Panel>");
        // Ten frames are about 0.17 s, enough for the late box to be there before BoxOf looks for
        // it.
        Steps(10);  // the agility box comes 0.1 s later
        Upgrade_Item_Box* box = BoxOf(panel, c.item);
        ASSERT_NE(box, nullptr);
        Click(box);
        EXPECT_EQ(game->upgrade_points, 65);
        EXPECT_TRUE(box->installed);
        ASSERT_EQ(Upgrade_Item_Box::UpgradesOf(unit)->size(), 1u);
        EXPECT_TRUE(c.installed(*unit));
        EXPECT_EQ(PlayedCount("install"), 1);
        const float max_installed = unit->max_hit_points;
        // The same click on an installed box takes the upgrade out again and pays back the whole
        // 35.
        Click(box);
        EXPECT_EQ(game->upgrade_points, 100);
        EXPECT_FALSE(box->installed);
        EXPECT_TRUE(Upgrade_Item_Box::UpgradesOf(unit)->empty());
        EXPECT_TRUE(c.removed(*unit));
        EXPECT_EQ(PlayedCount("remove"), 1);
        // rfind with position 0 can match only at the start, so this picks the items whose tag
        // begins with that prefix. The generator row has the same check before and after removal,
        // and it is here that its maximum is shown to rise and return to 6.
        if (std::string(c.item).rfind("<HP_", 0) == 0) {
            EXPECT_GT(max_installed, max_before);
            EXPECT_FLOAT_EQ(unit->max_hit_points, max_before);
            ASSERT_NE(unit->cells_bar.Get(), nullptr);
        }
    }
}

TEST_F(Upgrade_Test, WhileAnotherOfItsGroupIsInstalledABoxIsShownAndActsAsOneThatCantBeHad) {
    // The hint font and the name-and-cost font on sheets of their own, to tell their texts apart.
    engine.Add_Texture("hint.png", 256, 16);
    engine.Add_Texture("name.png", 256, 16);
    std::string glyphs;
    for (int code = 0x20; code < 0x7F; ++code) {
        char line[48];
        // Gives each code from 0x20 to 0x7E a line such as "Char = 41, 0, 0, 8, 16, 0, 0". The
        // glyphs may share one spot on the sheet because the test asks which sheet a quad uses,
        // not which letter it shows.
        std::snprintf(line, sizeof line, "Char = %X, 0, 0, 8, 16, 0, 0\n", code);
        glyphs += line;
    }
    engine.Add_File("hint.fnt", "[BITMAPFONT]\nBitmap = hint.png\n" + glyphs);
    engine.Add_File("name.fnt", "[BITMAPFONT]\nBitmap = name.png\n" + glyphs);
    Bitmap_Font hint_font("hint.fnt");
    Bitmap_Font name_font("name.fnt");
    // The game keeps pointers to fonts that live on this function's stack, which is why the font
    // table is emptied at the end of the test.
    game->fonts.font_small2 = &hint_font;
    game->fonts.font_normal = &name_font;
    Interface_Sprites& look = game->interface_sprites;
    for (Sprite** icon : {&look.base_laser_turret_upgrade_sprite, &look.base_beam_turret_upgrade_sprite,
                          &look.cruiser_shipyard_upgrade_sprite}) {
        // Untextured sprites give quads with texture 0, which is how look_of tells the icons from
        // the text.
        owned.push_back(std::make_unique<Sprite>(Sprite_Texture::Untextured(), 0.0f, 0.0f, 40.0f, 40.0f));
        *icon = owned.back().get();
    }
    // What a player would see of one box, gathered from the quads it draws.
    struct Look {
        bool hint;             // "left click to instAll upgrAde"
        uint32_t cost_colour;  // of the last glyph of the cost
        bool dim_icon;
    };
    // Puts the pointer on the box, because the hint belongs to a box under the pointer, and clears
    // the recorded quads so that only this one rendering is examined.
    auto look_of = [&](Upgrade_Item_Box* box) {
        engine.Set_Mouse(box->x, box->y);
        engine.quads.clear();
        box->Render(Frame{k_Dt, &engine, game.get(), nullptr});
        Look seen{false, 0, false};
        for (const Quad& quad : engine.quads) {
            seen.hint |= engine.Texture_Name(quad.tex) == "hint.png";
            // Each quad of this sheet overwrites the colour, so the last one stays, and that is a
            // glyph of the cost. The mask drops the alpha byte and leaves the colour.
            if (engine.Texture_Name(quad.tex) == "name.png") seen.cost_colour = quad.v[0].col & 0xFFFFFFu;
            // White at alpha 0x64, which is 100 of 255, marks the dimmed icon.
            seen.dim_icon |= quad.tex == 0 && quad.v[0].col == 0x64FFFFFFu;
        }
        return seen;
    };
    struct Case {
        const char* installed;
        const char* other;
    };
    // Two groups whose members exclude each other: the base's turrets and its shipyards. The
    // second group is played after the first on the same base and panel.
    const Case cases[] = {{"<Laser_Turret_Upgrade>", "<Beam_Turret_Upgrade>"},
                          {"<Destroyer_Shipyard_Upgrade>", "<Cruiser_Shipyard_Upgrade>"}};
    for (const Case& c : cases) {
        AddItem(c.installed, 10);
        AddItem(c.other, 10);
    }
    Player_Base* base = AddBase();
    SettleUnits();
    Upgrade_Panel* panel = OpenPanel(base, k_Tag_Base_Upgrade_Panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        Upgrade_Item_Box* other = BoxOf(panel, c.other);
        ASSERT_NE(other, nullptr);
        Click(BoxOf(panel, c.installed));
        ASSERT_TRUE(BoxOf(panel, c.installed)->installed);
        // Taken after the first purchase, so it is the balance that the refused click must leave
        // alone.
        const int points = game->upgrade_points;
        // There are points enough for the other item, so its refused look comes from the installed
        // one and not from its price.
        const Look excluded = look_of(other);
        EXPECT_FALSE(excluded.hint);
        EXPECT_EQ(excluded.cost_colour, 0xFF9B9Bu);
        EXPECT_TRUE(excluded.dim_icon);
        // Forgets the sound of the purchase above, so that the sum below counts the refused click
        // alone.
        engine.played.clear();
        Click(other);
        EXPECT_FALSE(other->installed);
        EXPECT_EQ(game->upgrade_points, points);
        EXPECT_EQ(PlayedCount("menu_click") + PlayedCount("install"), 0) << "the click said something";
        // Once the installed one is removed, the other is offered again and installs.
        Click(BoxOf(panel, c.installed));
        const Look offered = look_of(other);
        EXPECT_TRUE(offered.hint);
        EXPECT_EQ(offered.cost_colour, 0x9BFFFFu);
        EXPECT_FALSE(offered.dim_icon);
        Click(other);
        EXPECT_TRUE(other->installed);
        // Removes the second upgrade too, which leaves the base bare and the points refunded
        // before the next group begins.
        Click(other);
    }
    EXPECT_FALSE(base->laser_gun || base->beam_laser);
    // Drops the pointers to the local fonts before those are destroyed.
    game->fonts = Game_Fonts{};
}

TEST_F(Upgrade_Test, WithoutPointsOrASlotABoxCannotBePressed) {
    AddItem("<HP_Upgrade>", 10);
    Player_Turret* turret = AddTurret();
    SettleUnits();
    for (int slots : {0, 1}) {
        SCOPED_TRACE(slots);
        turret->upgrade_slots = slots;
        // Each round lacks one thing: first no slot but 100 points, then one slot but 9 points
        // against a cost of 10.
        game->upgrade_points = slots == 0 ? 100 : 9;
        Upgrade_Panel* panel = OpenPanel(turret, k_Tag_Turret_Upgrade_Panel);
        engine.played.clear();
        Click(BoxOf(panel, "<HP_Upgrade>"));
        EXPECT_FALSE(BoxOf(panel, "<HP_Upgrade>")->pressed);
        EXPECT_TRUE(turret->upgrades.empty());
        EXPECT_EQ(PlayedCount("menu_click") + PlayedCount("install"), 0);
        // Closes the panel and lets two frames pass, so the next round opens a new one under the
        // same tag.
        game->CloseByTag(k_Tag_Turret_Upgrade_Panel);
        Steps(2);
    }
}

// Either item could be bought alone with 100 points and one slot, but not both. The second press
// comes before the first has acted, so a check made only at the press would let both through;
// points and slots have to count again when a press takes effect.
TEST_F(Upgrade_Test, TwoPressesInOneMomentNeverOverspend) {
    AddItem("<HP_Upgrade>", 60);
    AddItem("<Turret_Agility_Upgrade>", 60);
    Player_Turret* turret = AddTurret();
    SettleUnits();
    turret->upgrade_slots = 1;
    Upgrade_Panel* panel = OpenPanel(turret, k_Tag_Turret_Upgrade_Panel);
    Steps(10);  // the agility box appears after 0.1 s
    Upgrade_Item_Box* hp = BoxOf(panel, "<HP_Upgrade>");
    Upgrade_Item_Box* agility = BoxOf(panel, "<Turret_Agility_Upgrade>");
    // No frames of waiting: the first press is still pending when the second follows.
    Click(hp->x, hp->y, 0);
    Click(agility->x, agility->y, 20);  // the pointer left the first box: it acts all the same
    EXPECT_TRUE(hp->installed);
    EXPECT_FALSE(agility->installed);
    // 100 less 60 for one purchase; two would have led to -20.
    EXPECT_EQ(game->upgrade_points, 40);
    EXPECT_EQ(turret->upgrades.size(), 1u);
    EXPECT_EQ(panel->FreeSlots(), 0);
}

TEST_F(Upgrade_Test, ACatalogueReloadedUnderAnOpenPanelLeavesItsBoxesInert) {
    AddItem("<HP_Upgrade>", 10);
    Player_Turret* turret = AddTurret();
    SettleUnits();
    turret->upgrade_slots = 1;
    Upgrade_Panel* panel = OpenPanel(turret, k_Tag_Turret_Upgrade_Panel);
    // Reached by index and not through BoxOf, which reads the item that is about to disappear.
    const Upgrade_Item_Box* box = panel->boxes[0].get();
    engine.Set_Mouse(box->x, box->y);
    // The press is left pending on purpose, so that the item vanishes between the click and its
    // effect.
    engine.Press_Key(KEY_LBUTTON);
    Step();
    engine.Release_Key(KEY_LBUTTON);
    game->upgrade_items.clear();  // as the main menu reloads it, here without the item
    AddItem("<Turret_Agility_Upgrade>", 10);
    // Runs past the moment at which the press would have acted. The box has to find that its item
    // is gone, let go of the press and spend nothing.
    Steps(14);
    bool over = false;
    // Drawing comes after the reload as well, since a box without an item must also get through
    // Render.
    panel->Render(Frame{k_Dt, &engine, game.get(), &over});
    EXPECT_EQ(box->item, nullptr);
    EXPECT_FALSE(box->pressed);
    EXPECT_TRUE(turret->upgrades.empty());
    EXPECT_EQ(game->upgrade_points, 100);
}

TEST_F(Upgrade_Test, ThePanelShowsTheShownTierAndPlacesBoxesByUnit) {
    // The first tier is hidden and the second is not, so the panel gives its HP place to the
    // second.
    AddItem("<HP_Upgrade>", 10, false, true);
    AddItem("<HP_Upgrade_2>", 10);
    AddItem("<Laser_Turret_Upgrade>", 10, true);  // locked items still get their box
    AddItem("<Generator_Power_Upgrade>", 10);
    Player_Base* base = AddBase(512, 384);
    Generator* left = AddGenerator(300, 300);
    Generator* right = AddGenerator(700, 300);
    SettleUnits();
    Upgrade_Panel* panel = OpenPanel(base, k_Tag_Base_Upgrade_Panel);
    // Four items lead to two boxes: the hidden tier is left out, and the generator's item does not
    // belong on a base.
    ASSERT_EQ(panel->boxes.size(), 2u);
    EXPECT_EQ(panel->boxes[0]->item->tag, "<HP_Upgrade_2>");
    EXPECT_FLOAT_EQ(panel->boxes[0]->x, 512 - 150);
    EXPECT_FLOAT_EQ(panel->boxes[0]->y, 384);
    EXPECT_EQ(panel->boxes[1]->item->tag, "<Laser_Turret_Upgrade>");
    EXPECT_FLOAT_EQ(panel->boxes[1]->x, 512 + 150);
    // Built directly and never handed to the game: the boxes are there as soon as the constructor
    // is done, without a frame. The left generator has its box at 300 - 110 = 190 and the right
    // one at 700 + 110 = 810, each on the outer side.
    Upgrade_Panel left_panel(left, left->x, left->y, 0, 0, k_Tag_Generator_Upgrade_Panel, game.get(),
                             &engine);
    Upgrade_Panel right_panel(right, right->x, right->y, 0, 0, k_Tag_Generator_Upgrade_Panel, game.get(),
                              &engine);
    ASSERT_EQ(left_panel.boxes.size(), 1u);
    EXPECT_FLOAT_EQ(left_panel.boxes[0]->x, 300 - 110);
    ASSERT_EQ(right_panel.boxes.size(), 1u);
    EXPECT_FLOAT_EQ(right_panel.boxes[0]->x, 700 + 110);
    // Slots left, and the close takes every box in the next frame.
    base->upgrade_slots = 3;
    Click(panel->boxes[0].get());
    // Three slots less the one just filled.
    EXPECT_EQ(panel->FreeSlots(), 2);
    game->CloseByTag(k_Tag_Base_Upgrade_Panel);
    // Closing only begins the removal: the panel and its boxes can still be read until the next
    // frame, after which the pointer must not be used.
    EXPECT_EQ(panel->boxes.size(), 2u);
    Step();
    EXPECT_FALSE(game->HasElement(k_Tag_Base_Upgrade_Panel));
}

TEST_F(Upgrade_Test, ALeftClickOnAUnitInTheUpgradePhaseOpensItsPanel) {
    // Connects the panels to the units; the lookup through Unit_Panel_Table at the end depends on
    // it.
    RegisterBonusKinds();
    AddItem("<HP_Upgrade>", 10);
    Player_Turret* turret = AddTurret();
    SettleUnits();
    // The units offer their panel as they are drawn.
    engine.Set_Mouse(turret->x, turret->y);
    engine.Press_Key(KEY_LBUTTON);
    // The whole game runs here in place of Step, which does not draw. The key stays down through
    // both calls and Next_Frame comes after them, so the drawing still sees the click.
    game->Update(&engine, k_Dt);
    game->Render(&engine, k_Dt);
    engine.Next_Frame();
    engine.Release_Key(KEY_LBUTTON);
    const auto* panel = dynamic_cast<const Upgrade_Panel*>(game->FindElement(k_Tag_Turret_Upgrade_Panel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->unit.Get(), turret);
    EXPECT_EQ(Unit_Panel_Table().unit_of_panel(*panel), turret);
}

// Works with the icons that installed upgrades leave on a base. Most tests drive an icon by hand
// through Run; one lets the control panel do it.
class Marker_Test : public Upgrade_Test {
protected:
    // Buys the item through a real panel, so the upgrade carries the icon that the game itself
    // would make. The base owns the icon. The result is null if the newest upgrade has an icon of
    // another type.
    Upgrade_Marker* Install(Player_Base* base, const std::string& item_tag) {
        AddItem(item_tag, 10);
        base->upgrade_slots = 5;
        Upgrade_Panel* panel = OpenPanel(base, k_Tag_Base_Upgrade_Panel);
        Click(BoxOf(panel, item_tag));
        game->CloseByTag(k_Tag_Base_Upgrade_Panel);
        Step();
        return dynamic_cast<Upgrade_Marker*>(base->upgrades.back().marker.get());
    }
    // The marker as the control panel runs it: placed, updated, drawn.
    bool Run(Upgrade_Marker* marker, int frames = 1) {
        bool over = false;
        for (int i = 0; i < frames; ++i) {
            // Cleared in every pass, so the returned value tells whether the last frame claimed
            // the pointer, whatever the earlier ones did.
            over = false;
            const Frame frame{k_Dt, &engine, game.get(), &over};
            marker->Update(frame);
            marker->Render(frame);
            engine.Next_Frame();
        }
        return over;
    }
};

TEST_F(Marker_Test, ADroneMarkerShowsItsChargeAndReleasesWhenReady) {
    Player_Base* base = AddBase();
    SettleUnits();
    Upgrade_Marker* marker = Install(base, "<Base_Drones_Upgrade>");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->x, base->x + 100);
    EXPECT_FLOAT_EQ(marker->y, base->y - 50);
    // Moves the icon away from the base to a place where the test can point at it alone.
    marker->x = 200;
    marker->y = 600;
    // Lets the icon fade in before its colour and its clicks are examined.
    Run(marker, 20);
    base->drone_launcher.ready = false;
    base->drone_launcher.charge = 3;
    Run(marker);
    // Charge 3 of a capacity of 6.
    EXPECT_FLOAT_EQ(marker->ChargeFraction(*game), 0.5f);
    EXPECT_EQ(marker->icon->GetColor() >> 24, 100u);
    // Half of the sprite's 60, and negative so that the bar grows upwards from its foot.
    EXPECT_FLOAT_EQ(game->interface_sprites.slot_progress_bar_sprite->GetHeight(), -30.0f);
    // Not ready: the pointer over it is not claimed.
    engine.Set_Mouse(200, 600);
    EXPECT_FALSE(Run(marker));
    base->drone_launcher.ready = true;
    base->drone_launcher.charge = 6;
    engine.Press_Key(KEY_LBUTTON);
    EXPECT_TRUE(Run(marker));
    engine.Release_Key(KEY_LBUTTON);
    EXPECT_EQ(marker->icon->GetColor() >> 24, 255u);
    engine.Set_Mouse(0, 0);  // leaving does not cancel it
    // Together with the next two frames this brackets the 0.2 s delay: the release must not come
    // early, nor be lost because the pointer has gone.
    Run(marker, 12);
    EXPECT_FALSE(base->drone_launcher.releasing);
    Run(marker, 2);
    EXPECT_TRUE(base->drone_launcher.releasing);
    // Releasing uses up the readiness, so the icon cannot be clicked again until the launcher has
    // recharged.
    EXPECT_FALSE(base->drone_launcher.ready);
}

TEST_F(Marker_Test, TheControlPanelPlacesAndRunsTheIconsOfTheUnitItOpensFor) {
    RegisterBonusKinds();
    Player_Base* base = AddBase();
    SettleUnits();
    Upgrade_Marker* marker = Install(base, "<Base_Drones_Upgrade>");
    // Outside the upgrade phase a right click on the base opens its control panel.
    game->upgrade_phase = false;
    // One full game frame with the pointer at a given place; key 0 stands for no key. The press is
    // released after Next_Frame, so it lasts for exactly this frame.
    auto frame = [&](float x, float y, int key) {
        engine.Set_Mouse(x, y);
        if (key != 0) engine.Press_Key(key);
        game->Update(&engine, k_Dt);
        game->Render(&engine, k_Dt);
        engine.Next_Frame();
        if (key != 0) engine.Release_Key(key);
    };
    frame(base->x, base->y, KEY_RBUTTON);
    const auto* panel = dynamic_cast<const Control_Panel*>(game->FindElement("<Base_Control_Panel>"));
    ASSERT_NE(panel, nullptr);
    // Time for the icon to fade in, with the pointer kept away from it.
    for (int i = 0; i < 20; ++i) frame(0, 0, 0);
    float x = 0, y = 0;
    // Asks the panel's own layout for the place of the first icon, so the test follows the layout
    // and does not repeat its numbers.
    Control_Panel::MarkerPlace(base->tag, base->x, base->y, 0, &x, &y);
    EXPECT_FLOAT_EQ(marker->x, x);
    EXPECT_FLOAT_EQ(marker->y, y);
    EXPECT_FLOAT_EQ(marker->alpha, 255.0f);  // faded in: the panel updates it
    ASSERT_TRUE(base->drone_launcher.ready);
    frame(x, y, KEY_LBUTTON);
    for (int i = 0; i < 14; ++i) frame(x, y, 0);
    EXPECT_FALSE(base->drone_launcher.ready);  // released through the panel
}

TEST_F(Marker_Test, AShipOrderIsRefusedAtExactlySevenButtons) {
    int popups = 0;
    // Replaces the popup screen with a plain window and a counter. The window keeps the tag it is
    // asked for, so the game can find the open message by it and the test can close it.
    Screen_Table().popup_message = [&popups](float, float, const std::string&, const std::string&, float, int,
                                             int, int, float, float, const std::string& tag, Game*,
                                             Engine*) -> std::unique_ptr<Window> {
        ++popups;
        return std::make_unique<Window>(tag);
    };
    Player_Base* base = AddBase();
    SettleUnits();
    Upgrade_Marker* marker = Install(base, "<Destroyer_Shipyard_Upgrade>");
    marker->x = 200;
    marker->y = 600;
    Run(marker, 20);
    // Fills the unit bar to seven buttons, the number at which an order is refused.
    for (int i = 0; i < 7; ++i) {
        Units().AppendButton(
            std::make_unique<Unit_Button>(30, 200, "<Asteroid>", 0, 0, "", game.get(), &engine));
    }
    // A click and the wait until it acts, as in Click, but through Run, because the icon is not in
    // a panel here.
    auto order = [&] {
        engine.Set_Mouse(200, 600);
        engine.Press_Key(KEY_LBUTTON);
        Run(marker);
        engine.Release_Key(KEY_LBUTTON);
        Run(marker, 14);
    };
    order();
    order();  // a popup already shows: no second one
    EXPECT_FALSE(base->destroyer_order);
    EXPECT_EQ(popups, 1);
    // With the first popup gone, the next refusal could show another. It does not, because the
    // texts are switched off before it.
    game->CloseByTag("<nMessage>");
    Steps(30);
    settings.english_flag = false;
    order();
    EXPECT_EQ(popups, 1);
    // Six buttons are left, and the same click is now accepted.
    Units().buttons.pop_back();
    order();
    EXPECT_TRUE(base->destroyer_order);
    // While the order is pending the marker counts the wait down and takes no clicks.
    base->shipyard_countdown = 5;
    Run(marker);
    // 5 of the destroyer's 20 seconds remain, so while an order waits the fraction falls from full
    // towards zero.
    EXPECT_FLOAT_EQ(marker->ChargeFraction(*game), 0.25f);
    EXPECT_FALSE(marker->IsAvailable());
}

// An icon with nothing to release must let clicks through to what lies under it, and a fraction
// whose divisor is zero must read 0.
TEST_F(Marker_Test, PassiveMarkersNeverClaimThePointerAndZeroCapacitiesReadEmpty) {
    Player_Base* base = AddBase();
    SettleUnits();
    Upgrade_Marker* hp = Install(base, "<HP_Upgrade>");
    hp->x = 200;
    hp->y = 600;
    Run(hp, 20);
    engine.Set_Mouse(200, 600);
    engine.Press_Key(KEY_LBUTTON);
    EXPECT_FALSE(Run(hp));
    // The key is still down over the icon, so this shows that the press was ignored and not merely
    // finished.
    EXPECT_FALSE(hp->pressed);
    engine.Release_Key(KEY_LBUTTON);
    Upgrade_Marker* drones = Install(base, "<Base_Drones_Upgrade>");
    // Charge over capacity would divide by zero here; the result has to be 0, and ready is lowered
    // so that the charge is what counts.
    base->drone_launcher.capacity = 0;
    base->drone_launcher.ready = false;
    EXPECT_FLOAT_EQ(drones->ChargeFraction(*game), 0.0f);
    // Set before the purchase, so the shipyard takes the zero build time from the start.
    game->stats.destroyer_build_time = 0;
    Upgrade_Marker* yard = Install(base, "<Destroyer_Shipyard_Upgrade>");
    EXPECT_FLOAT_EQ(yard->ChargeFraction(*game), 0.0f);
    Run(drones);
    // The bar's height comes from the fraction, so an undefined fraction would reach the sprite
    // and show up here as not a number.
    EXPECT_FALSE(std::isnan(game->interface_sprites.slot_progress_bar_sprite->GetHeight()));
}

}  // namespace
