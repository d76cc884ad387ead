#pragma once
// What a level brings that is new: one page per unit, bonus, enemy or upgrade, shown one at a time
// in a modal window that dims the screen. The Game's page list owns the pages; the window draws the
// current one and destroys them all when it closes.

#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/pictures_ahead.h"

struct Level_Section;
class Window_Button;

// The page of one item: headline by kind, picture, name and description.
class New_Item_Info_Item : public Window {
public:
    // kind: "<Upgrade>", "<Unit>", "<Bonus>" or "<Enemy>"; any other word draws no headline.
    // Underscores of name and description become blanks.
    New_Item_Info_Item(float x, float y, int page, const std::string& kind, const std::string& name,
                       const std::string& description, const std::string& picture, float appear_delay,
                       float close_delay, const std::string& tag, Game* game);
    ~New_Item_Info_Item() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    float x = 0, y = 0;       // set by the window before each drawing
    int page;                 // from 1
    std::string name;         // at most 50 characters
    std::string description;  // at most 255 characters
    bool upgrade = false, unit = false, bonus = false, enemy = false;

private:
    Bitmap_Font* headline_font_;
    Sprite* box_sprite_;
};

class New_Item_Info : public Window {
public:
    // Sets the Game's modal flag until it has faded out.
    New_Item_Info(float x, float y, float appear_delay, float close_delay, const std::string& tag,
                  Game* game);
    ~New_Item_Info() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    float x, y;
    int current_page = 1;

private:
    // The counter never reads past the last page, also while the window fades out.
    int ShownPage(const Game* game) const;
    void NextPage(const Frame& frame);

    Quad dim_;
    Object_Ref<Window_Button> next_button_;
};

// Appends to the Game's pages: the level section's pages (texts on only), then one page for every
// upgrade whose new flag is set, clearing the flag.
void Load_New_Item_Pages(int level_number, Game* game);

// The pictures the pages Load_New_Item_Pages would make show, and their window's panel, decoded
// ahead (the arrange phase holds them while the briefing closes); none when there would be no page.
Pictures_Ahead Prepare_New_Item_Pictures(int level_number, const Game* game, Engine* engine);
// The same from the level's section, read already (null when it did not read).
Pictures_Ahead Prepare_New_Item_Pictures(const Level_Section* section, const Game* game, Engine* engine);
