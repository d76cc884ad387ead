#pragma once
// The data linter: every script of the names list parses without a log line, declares every name
// listed for it and quotes every word that begins with a keyword; the game data and the level
// script keep the rules their readers rely on.
//
// Files are read through the engine (Resource_Load), the one the resource managers use too, so the
// same checks run over the disk in the tool and over files in memory in the tests.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/lint/game_data_lint.h"
#include "tools/lint/lint_report.h"
#include "tools/lint/names_list.h"

class Engine;
class Resource_Manager;
class Level_Lint;

struct Lint_Options {
    // Scripts and files that are not there yet are noted, not reported: other tools still write them.
    bool present_only = false;
};

class Data_Lint {
public:
    // The engine's log lines written since the last call.
    using Log_Source = std::function<std::vector<std::string>()>;

    Data_Lint(Engine* engine, Log_Source take_log, const Names_List& names, Lint_Options options);
    ~Data_Lint();

    Lint_Report Run();

private:
    bool LoadText(const std::string& name, std::string* text) const;
    void CheckScript(const Name_Group& group);
    void CheckQuoted(const std::string& path, const std::string& text);
    void CheckFiles(const Name_Group& group);
    void CheckGameData();
    void CheckLevels(Level_Lint* levels);
    void CheckPictures(const std::vector<Picture_Use>& uses, const std::string& script, const char* what);
    // The raw text of a declared section, or false: undeclared (reported unless the names list
    // already asks for it) or a file that is not there (reported).
    bool ReadSection(const std::string& script, const std::string& name, std::string* file,
                     std::string* text);

    Engine* engine_;
    Log_Source take_log_;
    const Names_List& names_;
    Lint_Options options_;
    Lint_Report report_;
    std::map<std::string, std::unique_ptr<Resource_Manager>> managers_;  // the scripts that are there
    std::unique_ptr<Game_Data_Lint> game_data_;
};
