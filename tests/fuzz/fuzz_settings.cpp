// Feeds arbitrary bytes to the settings reader as the text of "setup.px". Whatever it makes of
// them must be in range and survive a save and a second read unchanged and without complaint, in
// any case of letters, after a byte-order mark, and with a line added by hand before it too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"

namespace {

// The log's bound, however many lines the file holds: a few lines named, one count of the rest,
// one line for the settings no line holds.
constexpr size_t k_Most_Complaints = 16;

// The text with its keys and value words in lower case.
std::string In_Lower_Case(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// Reads `text` back to exactly `saved`, with `complaints_expected` complaints.
bool Reads_Back(const std::string& text, const std::string& saved, size_t complaints_expected) {
    Settings again;
    std::vector<std::string> complaints;
    return Parse_Settings(text, &again, &complaints) && complaints.size() == complaints_expected &&
           Format_Settings(again) == saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    std::vector<std::string> complaints;
    const bool read = Parse_Settings(text, &settings, &complaints);
    if (settings.sound_volume < 0 || settings.sound_volume > 100 || settings.music_volume < 0 ||
        settings.music_volume > 100 || settings.current_level < 1 || settings.screen_width < 320 ||
        settings.screen_height < 320 || (!settings.easy && !settings.hard)) {
        __builtin_trap();
    }
    // No settings file: the defaults and one complaint. Otherwise a bounded log, however many lines.
    if ((!read &&
         (complaints.size() != 1 || Format_Settings(settings) != Format_Settings(Default_Settings()))) ||
        complaints.size() > k_Most_Complaints) {
        __builtin_trap();
    }

    const std::string saved = Format_Settings(settings);
    if (!Reads_Back(saved, saved, 0) || !Reads_Back(In_Lower_Case(saved), saved, 0) ||
        !Reads_Back("\xEF\xBB\xBF" + saved, saved, 0) || !Reads_Back("<Note> by hand\n" + saved, saved, 1)) {
        __builtin_trap();
    }
    return 0;
}
