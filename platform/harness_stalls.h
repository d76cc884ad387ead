#pragma once
// The counts of what can make one frame much longer than its neighbours, kept by the texture store
// and the sound loads for the engine's harness, and the timer they add their seconds with.

#include <SDL2/SDL.h>

#include <cstdint>

// What can make one frame much longer than its neighbours, counted since the engine started: a
// benchmark reads the counts before and after a frame to tell what that frame did.
struct Harness_Stalls {
    uint64_t trims = 0;  // the heap given back to the system
    double trim_seconds = 0;
    uint64_t texture_loads = 0;  // files read and measured by Texture_Load
    double texture_load_seconds = 0;
    uint64_t decodes = 0;  // textures decoded when first drawn
    double decode_seconds = 0;
    uint64_t decoded_pixels = 0;
    uint64_t waits = 0;  // first draws that waited for the worker to finish the picture
    double wait_seconds = 0;
    uint64_t prepared = 0;       // pictures decoded ahead by the worker and made into textures
    double prepare_seconds = 0;  // the making, the only part the engine's own thread does
    uint64_t prepared_pixels = 0;
    uint64_t prepare_reads = 0;  // files read again for a decode ahead (not loaded in that frame)
    double prepare_read_seconds = 0;
    uint64_t cpu_copies = 0;  // small textures decoded a second time for drawing on the CPU
    double cpu_copy_seconds = 0;
    uint64_t frees = 0;  // drawn textures and targets freed, with the wait for the renderer
    double free_seconds = 0;
    uint64_t freed_pixels = 0;
    uint64_t ready_waits = 0;  // level starts that waited for what was prepared ahead
    double ready_wait_seconds = 0;
    uint64_t sound_loads = 0;  // music and streams read, effects read and decoded
    double sound_load_seconds = 0;
};

// Adds the time from its making to its end to a total of seconds.
class Span_Timer {
public:
    explicit Span_Timer(double* total) : total_(total), start_(SDL_GetPerformanceCounter()) {}
    ~Span_Timer() {
        *total_ += static_cast<double>(SDL_GetPerformanceCounter() - start_) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    }
    Span_Timer(const Span_Timer&) = delete;
    Span_Timer& operator=(const Span_Timer&) = delete;

private:
    double* total_;
    uint64_t start_;
};
