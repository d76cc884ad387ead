// The new-item pages: which pages a level brings, how the modal window pages through them, and
// what each page draws.

#include <gtest/gtest.h>

#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "interface/new_item_info.h"
#include "interface/window_button.h"
#include "tests/interface/level_screens_fixture.h"

namespace {

// Gives the tests typed access to the loaded pages and a way to see what a single page draws, on
// top of the level script helpers of the fixture.
class New_Item_Info_Test : public Level_Screens_Fixture {
protected:
    // The index counts from 0 while a page's own number counts from 1, so Page(2) has page 3. An
    // index past the end throws from at(); an element of another class gives null.
    New_Item_Info_Item* Page(size_t index) const {
        return dynamic_cast<New_Item_Info_Item*>(game->new_item_pages.at(index).get());
    }
    // The colours of the quads drawn by one Render of the page, glyphs and pictures alike.
    std::vector<uint32_t> Colours_Drawn(New_Item_Info_Item* page) {
        // Quads left from earlier drawing are dropped first, so the list returned holds this
        // render alone, in drawing order. The colour of the first corner stands for the whole
        // quad.
        engine.quads.clear();
        const Frame frame = game->MakeFrame(&engine, 0.0f);
        page->Render(frame);
        std::vector<uint32_t> colours;
        for (const Quad& quad : engine.quads) {
            colours.push_back(quad.v[0].col);
        }
        return colours;
    }
};

}  // namespace

TEST_F(New_Item_Info_Test, ScriptPagesComeFirstThenTheUpgradesUnlockedSince) {
    Add_Section("level_4", Section(4, "T", {},
                                   {"Page ( <Unit> Gun_Turret Twin_lasers. turret_pic )",
                                    "Page ( <Enemy> Fighter Fast_raider. wall_pic )"}));
    Make_Level_Game();
    // Empties the fixture's catalogue, so that indexes 0 and 1 are the two upgrades added here.
    game->upgrade_items.clear();
    game->upgrade_items.push_back(std::make_unique<Upgrade_Item>("<HP_Upgrade>", "<Base>", "More_Cells",
                                                                 "Adds_one.", "turret_pic", 10, false, false,
                                                                 game.get(), &engine));
    game->upgrade_items.push_back(std::make_unique<Upgrade_Item>(
        "<HP_Upgrade_2>", "<Base>", "Old", "Seen.", "turret_pic", 10, false, false, game.get(), &engine));
    // Only the first upgrade is marked, so the second must bring no page: two script pages and one
    // upgrade make 3.
    game->upgrade_items[0]->is_new = true;

    Load_New_Item_Pages(4, game.get());
    ASSERT_EQ(game->new_item_pages.size(), 3u);
    EXPECT_TRUE(Page(0)->unit);
    EXPECT_EQ(Page(0)->name, "Gun Turret");
    EXPECT_EQ(Page(0)->description, "Twin lasers.");
    EXPECT_TRUE(Page(1)->enemy);
    EXPECT_TRUE(Page(2)->upgrade);
    EXPECT_EQ(Page(2)->name, "More Cells");
    EXPECT_EQ(Page(2)->page, 3);
    EXPECT_FALSE(game->upgrade_items[0]->is_new);

    // Shown again at the next arrange phase, the upgrade is no longer new.
    game->new_item_pages.clear();
    Load_New_Item_Pages(4, game.get());
    EXPECT_EQ(game->new_item_pages.size(), 2u);
}

TEST_F(New_Item_Info_Test, NextPagesThroughAndTheLastOneClosesTheModalWindow) {
    Add_Section("level_4", Section(4, "T", {},
                                   {"Page ( <Unit> A a turret_pic )", "Page ( <Bonus> B b turret_pic )",
                                    "Page ( <Enemy> C c turret_pic )"}));
    Make_Level_Game();
    Load_New_Item_Pages(4, game.get());
    auto* info = Add(std::make_unique<New_Item_Info>(512, 384, 0.0f, 0.0f, k_Tag_New_Item_Info, game.get()));
    // Taken while the window exists. Once it has closed and left the element list, info dangles
    // and only this reference may be asked about it.
    const Object_Ref<Window> info_alive(info);
    EXPECT_TRUE(game->modal_window_open);
    Run(0.6f);
    ASSERT_FALSE(info->appearing);
    EXPECT_FLOAT_EQ(info->highlight, 210.0f);
    EXPECT_EQ(Count_Played("message3.wav"), 1);
    // Menu items stay deaf while the window is open.
    auto* item = Add(std::make_unique<Menu_Item>(900, 700, "stArt gAme", 0.0f, 0.0f, "<Other>", game.get()));
    // Press waits for the item to finish appearing before it clicks, so a fade-in still under way
    // is not what makes the item ignore the click.
    Press(item);
    EXPECT_FALSE(item->clicked);

    auto* next = Find<Window_Button>("next");
    // Two presses lead from page 1 to page 3 with the window still open; the third, after the
    // loop, closes it. The window's channel is finished before each press, so its sound is no
    // longer playing when the click comes.
    for (int page = 2; page <= 3; ++page) {
        engine.Finish_Channel(info->channel);
        Press(next);
        EXPECT_EQ(info->current_page, page);
        EXPECT_TRUE(game->modal_window_open);
    }
    // The page now on show has begun to fade in, while the first page keeps full alpha after being
    // left.
    EXPECT_GT(Page(2)->alpha, 0.0f);
    EXPECT_EQ(Page(0)->alpha, 255.0f);
    engine.Finish_Channel(info->channel);
    Press(next);
    ASSERT_TRUE(info->closing);
    EXPECT_EQ(info->highlight, 0.0f);
    // Long enough for the window to fade out and go. Its going is also what ends the modal state
    // and empties the page list, so both are checked only after this.
    Run(0.5f);
    EXPECT_FALSE(Has(info_alive));
    EXPECT_FALSE(game->modal_window_open);
    EXPECT_TRUE(game->new_item_pages.empty());
    // One for each press of the button; the ignored click on the menu item adds none.
    EXPECT_EQ(Count_Played("arrow.wav"), 3);
}

TEST_F(New_Item_Info_Test, TheCounterNeverReadsPastTheLastPage) {
    // Nine pages, so that "10 of 9" would be wider than "9 of 9".
    std::vector<std::string> pages(9, "Page ( <Unit> A a turret_pic )");
    Add_Section("level_4", Section(4, "T", {}, pages));
    Make_Level_Game();
    Load_New_Item_Pages(4, game.get());
    auto* info = Add(std::make_unique<New_Item_Info>(512, 384, 0.0f, 0.0f, k_Tag_New_Item_Info, game.get()));
    const Object_Ref<Window> info_alive(info);
    Run(0.6f);
    for (int i = 0; i < 9; ++i) {
        Press(Find<Window_Button>("next"));
    }
    ASSERT_TRUE(Has(info_alive));
    // Nine presses from page 1 take the number to 10, one past the last page, which is the state
    // the drawn counter has to cope with.
    ASSERT_EQ(info->current_page, 10);
    // The counter is the last text the window prints, centred on the window.
    engine.quads.clear();
    info->Render(game->MakeFrame(&engine, 0.0f));
    const size_t glyphs = std::string("9 of 9").size();
    ASSERT_GE(engine.quads.size(), glyphs);
    // Counting six quads back from the end finds the first glyph of "9 of 9", three character
    // widths left of the centre. With the seven glyphs of "10 of 9" the same index would hit the
    // second glyph, 2.5 widths left, and the check below would fail.
    const Quad& first_glyph = engine.quads[engine.quads.size() - glyphs];
    EXPECT_FLOAT_EQ(first_glyph.v[0].x, 512 - glyphs * k_Char_Width / 2);
}

TEST_F(New_Item_Info_Test, TheHeadlineIsRedForAnEnemyAndLightGreenOtherwise) {
    Make_Level_Game();
    struct Case {
        const char* kind;
        uint32_t headline;
    };
    // Colours are alpha, red, green, blue from the high byte down: FF3737 is mostly red, C8FFC8 a
    // pale green. The leading FF is full alpha.
    for (const Case& c : {Case{"<Enemy>", 0xFFFF3737u}, Case{"<Unit>", 0xFFC8FFC8u},
                          Case{"<Bonus>", 0xFFC8FFC8u}, Case{"<Upgrade>", 0xFFC8FFC8u}}) {
        SCOPED_TRACE(c.kind);
        New_Item_Info_Item page(0, 0, 1, c.kind, "N", "D", "turret_pic", 0, 0, k_Tag_New_Item_Info_Item,
                                game.get());
        // The page stands outside the element list and is never updated, so nothing fades it in;
        // the alpha is set by hand to match the FF in the expected colours.
        page.alpha = 255;
        const std::vector<uint32_t> colours = Colours_Drawn(&page);
        // The first quad is the headline's, since the page draws it before the picture and the
        // texts.
        ASSERT_FALSE(colours.empty());
        EXPECT_EQ(colours.front(), c.headline);
    }
    // A page of another kind draws no headline and no picture: the name comes first.
    New_Item_Info_Item odd(0, 0, 1, "<Other>", "N", "D", "turret_pic", 0, 0, k_Tag_New_Item_Info_Item,
                           game.get());
    odd.alpha = 255;
    const std::vector<uint32_t> colours = Colours_Drawn(&odd);
    // One glyph for the name "N" and one for the description "D". A headline or picture would add
    // to the count.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours.front(), 0xFFFFFFFFu);
}
