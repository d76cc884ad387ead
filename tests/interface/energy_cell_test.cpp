/*
 * Takes single cells through a delay, a fade-in, a steady alpha that follows their charge, and
 * removal. Update returns false once the cell is to be dropped, so the tests read that result
 * together with the alpha it leaves. A cell starts with the game's full_cell_charge, so
 * Make_Hud_Game has to run first with the charge a test needs.
 */
#include "interface/energy_cell.h"

#include <gtest/gtest.h>

#include "tests/interface/hud_fixture.h"

class Energy_Cell_Test : public Hud_Fixture {};

TEST_F(Energy_Cell_Test, WaitsItsDelayThenFadesInAndSettlesAtFiveTimesItsEnergy) {
    Make_Hud_Game(1024, 768, 40);
    Energy_Cell cell(10, 20, 0.1f, 0.0f, game.get());
    EXPECT_EQ(cell.energy, 40);

    EXPECT_TRUE(cell.Update(0.05f));
    EXPECT_FLOAT_EQ(cell.alpha, 0.0f);
    // The frame that ends the delay already fades.
    EXPECT_TRUE(cell.Update(0.05f));
    // The whole 0.05 s frame counts towards the fade, at 1000 alpha per second. The next 0.3 s
    // would add 300 and is held at 255.
    EXPECT_FLOAT_EQ(cell.alpha, 50.0f);
    EXPECT_TRUE(cell.Update(0.3f));
    EXPECT_FLOAT_EQ(cell.alpha, 255.0f);
    EXPECT_FALSE(cell.appearing);

    EXPECT_TRUE(cell.Update(0.016f));
    EXPECT_FLOAT_EQ(cell.alpha, 200.0f);
    cell.energy = 12;
    EXPECT_TRUE(cell.Update(0.016f));
    EXPECT_FLOAT_EQ(cell.alpha, 60.0f);
}

TEST_F(Energy_Cell_Test, AFullChargeAboveFiftyOneStaysAtFullAlpha) {
    Make_Hud_Game(1024, 768, 80);
    Energy_Cell cell(0, 0, 0.0f, 0.0f, game.get());
    cell.Update(1.0f);
    cell.Update(0.016f);
    // 80 times 5 is 400, held at 255; 51 is the highest charge that fits unclamped.
    EXPECT_FLOAT_EQ(cell.alpha, 255.0f);
    EXPECT_EQ(cell.Color(), 0xFFFFFFFFu);
}

TEST_F(Energy_Cell_Test, IsRemovedWhenDrainedOrToldToDisappear) {
    Make_Hud_Game();
    Energy_Cell drained(0, 0, 0.0f, 0.0f, game.get());
    // Ends the fade-in first, so that the next update looks at the charge.
    drained.Update(1.0f);
    drained.energy = 0;
    EXPECT_FALSE(drained.Update(0.016f));
    EXPECT_FLOAT_EQ(drained.alpha, 0.0f);

    // Told to disappear while still fading in: gone at the next update, whatever its energy.
    Energy_Cell told(0, 0, 0.5f, 0.25f, game.get());
    EXPECT_TRUE(told.Update(0.1f));
    told.StartDisappear();
    EXPECT_FALSE(told.appearing);
    EXPECT_FLOAT_EQ(told.disappear_countdown, 0.25f);
    EXPECT_FALSE(told.Update(0.016f));
}

TEST_F(Energy_Cell_Test, DrawsItsSpriteRedAsTheTintFallsWithAlphaOnTop) {
    Make_Hud_Game(1024, 768, 40);
    Energy_Cell cell(100, 50, 0.0f, 0.0f, game.get());
    cell.Update(1.0f);
    cell.Update(0.016f);  // settled at 200
    cell.tint = 0;
    engine.quads.clear();
    cell.Render(&engine, 2.0f);
    ASSERT_EQ(engine.quads.size(), 1u);
    // 0xC8 is the alpha of 200. The tint fills green and blue while red stays at 0xFF, so tint 128
    // gives 0x80 in both.
    EXPECT_EQ(engine.quads[0].v[0].col, 0xC8FF0000u);
    // 16 px drawn twice as large about a corner hotspot.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, 100.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[2].x, 132.0f);

    cell.tint = 128;
    EXPECT_EQ(cell.Color(), 0xC8FF8080u);
}
