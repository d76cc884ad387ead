/*
 * Checks how a control panel places, updates and draws the markers of the unit it was opened for,
 * and how it ends. A test unit in a real level owns markers that count their calls, so what the
 * panel did is read from the markers afterwards. Frames of 0.016 s are driven by hand through
 * Update and Render. Update returns true while the panel lives; when its reason to exist is gone,
 * one Update sets closing and still returns true, and the next returns false.
 */
#include "interface/control_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/world_object.h"
#include "tests/interface/hud_fixture.h"

namespace {

class Counting_Marker : public Placed_Marker {
public:
    bool Update(const Frame&) override {
        ++updates;
        return true;
    }
    void Render(const Frame&) override { ++renders; }
    int updates = 0, renders = 0;
};

class Upgraded_Unit : public World_Object, public Marker_Holder {
public:
    Upgraded_Unit(std::string unit_tag, float unit_x, float unit_y, int marker_count)
        : World_Object(Object_Kind::Player_Unit, std::move(unit_tag)) {
        x = unit_x;
        y = unit_y;
        for (int i = 0; i < marker_count; ++i) {
            markers.push_back(std::make_unique<Counting_Marker>());
        }
    }
    // Hands out plain pointers that are good for as long as the unit lives. Their order matters,
    // since the panel gives out places by position in this list.
    std::vector<Placed_Marker*> InstalledMarkers() override {
        std::vector<Placed_Marker*> out;
        for (const auto& marker : markers) {
            out.push_back(marker.get());
        }
        return out;
    }
    bool IsDead() const override { return dead; }

    std::vector<std::unique_ptr<Counting_Marker>> markers;
    bool dead = false;
};

}  // namespace

class Control_Panel_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        Make_Hud_Game();
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        game->level_running = true;
    }

    // The pointer is taken before the move because the level owns the unit afterwards. It stays
    // good until the level destroys its objects.
    Upgraded_Unit* Add_Unit(const std::string& tag, float x, float y, int markers) {
        auto unit = std::make_unique<Upgraded_Unit>(tag, x, y, markers);
        Upgraded_Unit* kept = unit.get();
        game->level->AddObject(std::move(unit));
        return kept;
    }
};

TEST_F(Control_Panel_Test, LaysTheMarkersOutAroundTheUnit) {
    struct Case {
        const char* tag;
        int markers;
        std::vector<std::pair<float, float>> places;
    };
    // With the unit at 500, 400, the base's markers form a column 150 to its right, 110 apart and
    // centred on its y: 290, 400, 510. The turret's first marker stands 110 to the right and its
    // second 50 to the left; the generator's one marker takes the same place as the turret's
    // first.
    const Case cases[] = {
        {"<Player_Base>", 3, {{650, 290}, {650, 400}, {650, 510}}},
        {"<Player_Turret>", 2, {{610, 400}, {450, 400}}},
        {"<Generator>", 1, {{610, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Upgraded_Unit* unit = Add_Unit(c.tag, 500, 400, c.markers);
        Control_Panel panel(unit, 0, 0, "<Base_Control_Panel>", game.get());
        panel.Update(At(0.016f));
        panel.Render(At(0.016f));
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_FLOAT_EQ(unit->markers[i]->x, c.places[i].first);
            EXPECT_FLOAT_EQ(unit->markers[i]->y, c.places[i].second);
            EXPECT_EQ(unit->markers[i]->renders, 1);
        }
    }
}

TEST_F(Control_Panel_Test, ClosesItselfWhenTheLevelIsWonAndDrawsNothingAfter) {
    Upgraded_Unit* unit = Add_Unit("<Player_Turret>", 500, 400, 2);
    Control_Panel panel(unit, 0, 0, "<Turret_Control_Panel>", game.get());
    panel.Update(At(0.016f));
    EXPECT_EQ(unit->markers[0]->updates, 1);

    // The win is noticed by the next Update, which closes the panel without passing the call on,
    // so the marker's count stays at 1 through both later updates.
    game->level->won = true;
    EXPECT_TRUE(panel.Update(At(0.016f)));
    EXPECT_TRUE(panel.closing);
    panel.Render(At(0.016f));
    EXPECT_EQ(unit->markers[0]->renders, 0);
    EXPECT_FALSE(panel.Update(At(0.016f)));
    EXPECT_EQ(unit->markers[0]->updates, 1);
}

TEST_F(Control_Panel_Test, AUnitDestroyedUnderAnOpenPanelIsNeverTouchedAgain) {
    Upgraded_Unit* unit = Add_Unit("<Generator>", 500, 400, 1);
    auto* panel = static_cast<Control_Panel*>(game->AddElement(
        std::make_unique<Control_Panel>(unit, 0, 0, "<Generator_Control_Panel>", game.get())));
    panel->Update(At(0.016f));

    // The level deletes the unit; the panel reads it as gone (ASan would catch any access).
    game->level->DestroyAllObjects();
    // Render comes before Update here, so drawing has to notice the missing unit by itself, before
    // any Update could set closing.
    panel->Render(At(0.016f));
    EXPECT_TRUE(panel->Update(At(0.016f)));
    EXPECT_TRUE(panel->closing);
    EXPECT_FALSE(panel->Update(At(0.016f)));
}

TEST_F(Control_Panel_Test, ADeadUnitsPanelClosesAndThePauseHoldsTheMarkers) {
    Upgraded_Unit* unit = Add_Unit("<Player_Base>", 500, 400, 1);
    Control_Panel panel(unit, 0, 0, "<Base_Control_Panel>", game.get());
    game->paused = true;
    panel.Update(At(0.016f));
    EXPECT_EQ(unit->markers[0]->updates, 0);
    game->paused = false;
    panel.Update(At(0.016f));
    EXPECT_EQ(unit->markers[0]->updates, 1);

    unit->dead = true;
    // The panel is not closing yet at this draw, so the zero count shows that Render looks at
    // IsDead itself; the Update after it does the closing.
    panel.Render(At(0.016f));
    EXPECT_EQ(unit->markers[0]->renders, 0);
    panel.Update(At(0.016f));
    EXPECT_TRUE(panel.closing);
}
