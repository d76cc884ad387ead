/*
 * Builds a catalogue record from the texts of the game data, cutting each text to its limit and
 * turning the underscores of the name and the description into blanks.
 */
#include "core/upgrade_item.h"

#include <algorithm>

namespace {

// substr takes no more than there is, so a shorter or empty text comes back whole, while a tag of
// 60 characters keeps its first 49.
std::string Cut(const std::string& text, size_t length) {
    return text.substr(0, length);
}

std::string Blanks_For_Underscores(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

}  // namespace

Upgrade_Item::Upgrade_Item(const std::string& tag_in, const std::string& kind_in, const std::string& name_in,
                           const std::string& description_in, const std::string& picture_in, int cost_in,
                           bool locked_in, bool hidden_in, Game* game, Engine* engine)
    : tag(Cut(tag_in, k_Upgrade_Word_Length)),
      kind(Cut(kind_in, k_Upgrade_Word_Length)),
      name(Blanks_For_Underscores(Cut(name_in, k_Upgrade_Word_Length))),
      description(Blanks_For_Underscores(Cut(description_in, k_Upgrade_Description_Length))),
      picture(Cut(picture_in, k_Upgrade_Word_Length)),
      cost(cost_in),
      locked(locked_in),
      hidden(hidden_in) {
    (void)game;
    (void)engine;
}
