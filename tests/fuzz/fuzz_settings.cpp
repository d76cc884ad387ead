// Feeds arbitrary bytes to the settings reader as the text of "setup.px". Whatever it makes of
// them must be in range and survive a save and a second read unchanged and without complaint.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    std::vector<std::string> complaints;
    Parse_Settings(text, &settings, &complaints);
    if (settings.sound_volume < 0 || settings.sound_volume > 100 || settings.music_volume < 0 ||
        settings.music_volume > 100 || settings.current_level < 1 || settings.screen_width < 320 ||
        settings.screen_height < 320 || (!settings.easy && !settings.hard)) {
        __builtin_trap();
    }

    const std::string saved = Format_Settings(settings);
    Settings again;
    std::vector<std::string> second_complaints;
    if (!Parse_Settings(saved, &again, &second_complaints) || !second_complaints.empty() ||
        Format_Settings(again) != saved) {
        __builtin_trap();
    }
    return 0;
}
