// When the bot draws a level's battle picture: at the densest moment, after a first minute.

#include <gtest/gtest.h>

#include <vector>

#include "bot/bot_run.h"

namespace {

struct Moment {
    float time;
    int objects;
    bool drawn;
};

TEST(Battle_Picture_Moment, DrawsAgainOnlyWhenTheBattlePassesTheLastPictureByTheMargin) {
    constexpr float k_Late = Battle_Picture_Moment::k_First_Time + 1;
    constexpr int k_Margin = Battle_Picture_Moment::k_Margin;
    const std::vector<Moment> moments = {
        {10, 400, false},                    // the first minute is passed over, however busy
        {k_Late, 0, false},                  // nothing in play
        {k_Late, 40, true},                  // the first battle after it
        {k_Late, 40 + k_Margin - 1, false},  // within the margin of the last picture
        {k_Late + 5, 12, false},             // a lull
        {k_Late + 9, 40 + k_Margin, true},   // passes it
        {k_Late + 9, 40 + k_Margin, false},  // the same count again
        {k_Late + 20, 300, true},
    };
    Battle_Picture_Moment moment;
    for (const Moment& m : moments) {
        SCOPED_TRACE(testing::Message() << m.time << " s, " << m.objects << " objects");
        EXPECT_EQ(moment.Due(m.time, m.objects), m.drawn);
    }

    // A new level starts afresh.
    moment.Reset();
    EXPECT_FALSE(moment.Due(10, 300));
    EXPECT_TRUE(moment.Due(k_Late, 1));
}

}  // namespace
