#pragma once
// An engine for the build tools: files come from the disk, names starting "TResources/" from the
// resource folder given and every other name from the folder above it, as in the run folder. Log
// lines are kept for the caller; there is no window, no sound and no drawing (Inert_Engine).

#include <cstddef>
#include <string>
#include <vector>

#include "engine_toolkit/inert_engine.h"

class Disk_Engine : public Inert_Engine {
public:
    static constexpr size_t k_Max_File_Size = 64u << 20;

    explicit Disk_Engine(std::string resource_folder);
    ~Disk_Engine() override;
    Disk_Engine(const Disk_Engine&) = delete;
    Disk_Engine& operator=(const Disk_Engine&) = delete;

    // The log lines written since the last call.
    std::vector<std::string> TakeLog();

    // Files; log lines are kept, the rest stays inert.
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;

private:
    // The disk path of a resource name, or empty for a name that leaves the folders.
    std::string PathOf(const std::string& name) const;

    std::string resource_folder_;
    std::string run_folder_;
    std::vector<std::string> log_;
};
