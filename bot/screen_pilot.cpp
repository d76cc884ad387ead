/*
 * Picks one caption from what the view shows, trying the screens in a fixed order; the first match
 * wins, and an empty string means no press.
 */
#include "bot/screen_pilot.h"

std::string Screen_Pilot::Choose(const Screen_View& view, const Screen_Wish& wish) const {
    auto offered = [&view](const char* caption) { return view.Button(caption) != nullptr; };
    if (offered("English")) return "English";
    if (view.modal_open) {
        // This block returns in every case, so an open modal window holds back the menu, briefing
        // and result screens below.
        if (offered("Yes")) return "Yes";
        if (view.new_item_pages && offered("next")) return "next";
        return {};
    }
    // The menu takes a click once its last item has faded in.
    if (view.main_menu && offered("exit")) {
        if (wish.survival) return "survivAl";
        return wish.continue_on ? "continue" : "new gAme";
    }
    if (view.briefing && offered("next")) return "next";
    if (view.complete_screen && wish.next_level) {
        if (offered("next Level")) return "next Level";
        if (offered("next")) return "next";
    }
    if (view.fail_screen && wish.retry && offered("Try AgAin")) return "Try AgAin";
    return {};
}
