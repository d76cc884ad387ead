// lint_data: checks a resource folder against the names list and the data rules.
//
//   lint_data [--present-only] [--names names.txt] <TResources folder>
//
// Prints one line per finding ("file:line: [rule] message") and exits 1 when there is any; with
// --present-only, scripts and files that are not there yet are only noted.

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lint/data_lint.h"
#include "tools/lint/disk_engine.h"
#include "tools/lint/names_list.h"

#ifndef STARVAULT_DATA_DIR
#error "STARVAULT_DATA_DIR names the data sources, where the names list lives"
#endif

namespace {

Disk_Engine* g_engine = nullptr;

int Usage() {
    std::fprintf(stderr, "usage: lint_data [--present-only] [--names names.txt] <TResources folder>\n");
    return 2;
}

}  // namespace

// The resource managers reach the engine through here.
Engine* Engine_Create(int version) {
    return version == k_Engine_Version ? g_engine : nullptr;
}

int main(int argc, char** argv) {
    Lint_Options options;
    std::string names_path = std::string(STARVAULT_DATA_DIR) + "/names.txt";
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--present-only") == 0) {
            options.present_only = true;
        } else if (std::strcmp(argv[i], "--names") == 0 && i + 1 < argc) {
            names_path = argv[++i];
        } else if (argv[i][0] == '-' || !folder.empty()) {
            return Usage();
        } else {
            folder = argv[i];
        }
    }
    if (folder.empty()) {
        return Usage();
    }
    Names_List names;
    std::string error;
    if (!names.Load(names_path, &error)) {
        std::fprintf(stderr, "lint_data: %s\n", error.c_str());
        return 2;
    }
    Disk_Engine engine(folder);
    g_engine = &engine;
    Data_Lint lint(
        &engine, [&engine] { return engine.TakeLog(); }, names, options);
    const Lint_Report report = lint.Run();
    g_engine = nullptr;
    for (const std::string& note : report.notes) {
        std::printf("note: %s\n", note.c_str());
    }
    for (const Lint_Finding& finding : report.findings) {
        std::printf("%s\n", finding.Describe().c_str());
    }
    std::printf("lint_data: %zu finding%s in %s\n", report.findings.size(),
                report.findings.size() == 1 ? "" : "s", folder.c_str());
    return report.findings.empty() ? 0 : 1;
}
