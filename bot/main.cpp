// The bot program: plays a range of levels of the real game headless and prints a line per level.

#include <iostream>
#include <string>
#include <vector>

#include "bot/bot_options.h"
#include "bot/bot_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Bot_Options options;
    std::string error;
    if (!ParseBotOptions(args, &options, &error)) {
        std::cerr << "starvault_bot: " << error << "\n" << BotUsage();
        return 2;
    }
    if (options.help) {
        std::cout << BotUsage();
        return 0;
    }
    Bot_Run run(options);
    return run.Play(std::cout, std::cerr);
}
