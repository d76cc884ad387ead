/*
 * Plays the arrange phase as a small state machine that gives one mouse intent per frame. Decide
 * first waits out the gap after the last click and clears any modal page, then hands over to the
 * current step. Placing leads to Upgrading, Starting and Started, and Starting can fall back to
 * Placing. Nothing is assumed about a click's effect: the next decision reads the fresh view.
 */
#include "bot/arrange_pilot.h"

// Every press must go through here, because the frame stored is what Ready measures from: after a
// click at frame 100 the next can come at 124.
Hand_Intent Arrange_Pilot::Click(float x, float y, int frame) {
    last_click_ = frame;
    Hand_Intent intent;
    intent.x = x;
    intent.y = y;
    intent.left = Hand_Intent::Left::Press;
    return intent;
}

// The left edge of the field, away from every unit and panel: a click there closes a panel.
Hand_Intent Arrange_Pilot::Rest(const Screen_View& view) const {
    Hand_Intent intent;
    intent.x = 12.0f;
    intent.y = static_cast<float>(view.screen_height / 2);
    return intent;
}

Hand_Intent Arrange_Pilot::Place(const Screen_View& view, int frame) {
    // Checked before the bar, since a unit already picked up has to be set down first. Without a
    // fitting cell the pilot waits.
    if (view.placement_mode) {
        if (const Seen_Cell* cell = planner_.PickCell(view.placing_unit_tag, view)) {
            return Click(cell->x, cell->y, frame);
        }
        return Rest(view);
    }
    if (!view.unit_buttons.empty()) {
        const Seen_Box& box = view.unit_buttons.front().box;
        return Click(box.CentreX(), box.CentreY(), frame);
    }
    // An empty bar is not enough: while units are still counted as left, the pilot waits for their
    // buttons. The visiting list is made once, here.
    if (view.unit_buttons_left == 0) {
        step_ = Step::Upgrading;
        to_visit_ = planner_.UnitsToUpgrade(view);
        visiting_ = 0;
        panel_asked_ = -1;
    }
    return Rest(view);
}

Hand_Intent Arrange_Pilot::Upgrade(const Screen_View& view, int frame) {
    if (view.upgrade_panel_open) {
        // One purchase per click. budget_ is not lowered here; it holds what SetBudget last gave.
        if (const Seen_Upgrade_Box* box = planner_.PickUpgrade(view, budget_)) {
            return Click(box->box.CentreX(), box->box.CentreY(), frame);
        }
        // Nothing more worth buying here: close the panel and go on to the next unit.
        const Hand_Intent rest = Rest(view);
        ++visiting_;
        panel_asked_ = -1;
        return Click(rest.x, rest.y, frame);
    }
    if (view.unit_panel_closing) {
        return Rest(view);
    }
    // Only a budget of exactly 0 stops the buying, because a negative one means no limit.
    if (view.upgrade_points <= 0 || budget_ == 0 || !view.upgrades_on_offer) {
        step_ = Step::Starting;
        return Rest(view);
    }
    if (panel_asked_ >= 0) {
        // After a click at frame 500 the pilot rests up to frame 559 and gives the unit up at 560.
        if (frame - panel_asked_ < k_Panel_Wait) return Rest(view);
        ++visiting_;  // this unit's panel did not come
        panel_asked_ = -1;
    }
    while (visiting_ < to_visit_.size() && view.Find(to_visit_[visiting_]) == nullptr) ++visiting_;
    if (visiting_ >= to_visit_.size()) {
        step_ = Step::Starting;
        return Rest(view);
    }
    // Not null: the loop above has skipped units that are no longer in view.
    const Seen_Object* unit = view.Find(to_visit_[visiting_]);
    panel_asked_ = frame;
    return Click(unit->x, unit->y, frame);
}

Hand_Intent Arrange_Pilot::Decide(const Screen_View& view, int frame) {
    if (!Ready(frame)) {
        return Rest(view);
    }
    if (view.modal_open) {
        // The new-item pages, one "next" each.
        if (const Seen_Button* next = view.Button("next")) {
            return Click(next->box.CentreX(), next->box.CentreY(), frame);
        }
        return Rest(view);
    }
    switch (step_) {
        case Step::Placing:
            return Place(view, frame);
        case Step::Upgrading:
            return Upgrade(view, frame);
        case Step::Starting:
            if (const Seen_Button* start = view.Button("stArt gAme")) {
                // Set together with the click, so the button is pressed only once; nothing leads
                // out of Started.
                step_ = Step::Started;
                return Click(start->box.CentreX(), start->box.CentreY(), frame);
            }
            // The bar may have grown again (a unit bonus): place what it offers first.
            if (!view.unit_buttons.empty() || view.placement_mode) {
                step_ = Step::Placing;
            }
            return Rest(view);
        case Step::Started:
            return Rest(view);
    }
    return Rest(view);
}
