// The frames that stall: the bot plays the real game headless, every frame drawn as in play, and
// each frame's work (the drawing of one frame and the update of the next, back to back, with the
// bot's own thinking left out) is timed on the wall clock beside what the engine did in it: heap
// trims, texture reads and decodes, frees, sounds read. A frame counts as a hitch when it takes
// longer than a 60 Hz frame and well over the frames around it. It prints the worst frames and the
// hitches, in play (the field up: arranging or the waves) and on the screens between levels, each
// with what it did and the game thread's own time in the update (a long update with little of it
// waited for something: a core, the disk), then the sums per kind of work, the frames in play that
// decoded a picture or read a sound, and the process's peak resident memory.
//
//   hitch_bench [--levels=1-5|21|survival] [--seed=N] [--tries=N] [--progress=FILE]
//               [--draw-every=N] [--worst=N]
//
// Levels 1 to 5 unless told, seed 1, every frame drawn (--draw-every=N draws every n-th, as the
// bot's quicker pace; the game draws random numbers while it draws, so another pace plays another
// game). --progress starts from a progress file as the bot's option does, for a late level.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/load_average.h"
#include "bench/median.h"
#include "bot/bot_options.h"
#include "bot/bot_run.h"
#include "harness/harness_game.h"
#include "platform/sdl_engine.h"

namespace {

constexpr double k_Frame_Aim_Ms = 1000.0 / 60.0;
// A hitch: over a 60 Hz frame, and this much longer than the median of the frames around it.
constexpr double k_Hitch_Factor = 2.0;
constexpr double k_Hitch_Margin_Ms = 8.0;
constexpr size_t k_Neighbours = 30;  // frames each side

enum class Place { Play, Screens };

struct Frame_Record {
    long long frame = 0;
    Place place = Place::Screens;
    std::string where;  // the screen or phase, and the level
    float level_time = 0;
    double update_ms = 0, draw_ms = 0;     // draw_ms: the frame before's drawing, 0 when not drawn
    double update_cpu_ms = 0;              // the game thread's time in the update
    double seen_at = 0;                    // the monotonic clock when the frame was seen, in seconds
    uint64_t sleeps = 0, preemptions = 0;  // its switches off the core in the update
    Harness_Stalls did;                    // what the engine did in that span
    std::vector<std::string> decoded;      // the textures it decoded
    double Total() const { return update_ms + draw_ms; }
};

Harness_Stalls Difference(const Harness_Stalls& after, const Harness_Stalls& before) {
    Harness_Stalls d;
    d.trims = after.trims - before.trims;
    d.trim_seconds = after.trim_seconds - before.trim_seconds;
    d.texture_loads = after.texture_loads - before.texture_loads;
    d.texture_load_seconds = after.texture_load_seconds - before.texture_load_seconds;
    d.decodes = after.decodes - before.decodes;
    d.decode_seconds = after.decode_seconds - before.decode_seconds;
    d.decoded_pixels = after.decoded_pixels - before.decoded_pixels;
    d.waits = after.waits - before.waits;
    d.wait_seconds = after.wait_seconds - before.wait_seconds;
    d.prepared = after.prepared - before.prepared;
    d.prepare_seconds = after.prepare_seconds - before.prepare_seconds;
    d.prepared_pixels = after.prepared_pixels - before.prepared_pixels;
    d.prepare_reads = after.prepare_reads - before.prepare_reads;
    d.prepare_read_seconds = after.prepare_read_seconds - before.prepare_read_seconds;
    d.cpu_copies = after.cpu_copies - before.cpu_copies;
    d.cpu_copy_seconds = after.cpu_copy_seconds - before.cpu_copy_seconds;
    d.frees = after.frees - before.frees;
    d.free_seconds = after.free_seconds - before.free_seconds;
    d.freed_pixels = after.freed_pixels - before.freed_pixels;
    d.sound_loads = after.sound_loads - before.sound_loads;
    d.sound_load_seconds = after.sound_load_seconds - before.sound_load_seconds;
    return d;
}

std::string Where(const Screen_View& view) {
    std::string where;
    if (view.waves_running)
        where = "waves";
    else if (view.arrange_phase)
        where = "arrange";
    else if (view.complete_screen)
        where = "level complete";
    else if (view.fail_screen)
        where = "level lost";
    else if (view.game_complete_screen)
        where = "game complete";
    else if (view.briefing)
        where = "briefing";
    else if (view.new_item_pages)
        where = "new items";
    else if (view.main_menu)
        where = "main menu";
    else if (view.level_running)
        where = "level paused";
    else
        where = "screens";
    if (view.level_id != 0)
        where += view.level_id == 1000 ? " survival" : " " + std::to_string(view.level_id);
    return where;
}

class Frame_Meter : public Bot_Frame_Observer {
public:
    void SeeFrame(Harness_Game& run, const Screen_View& view) override {
        auto* engine = static_cast<Sdl_Engine*>(run.engine());
        if (!engine) return;
        if (engine != engine_) engine->Harness_Log_Decodes(&decoded_);
        const Harness_Game::Frame_Cost& cost = run.Cost();
        Frame_Record record;
        record.frame = frames_++;
        record.place = view.level_running ? Place::Play : Place::Screens;
        record.where = Where(view);
        record.level_time = view.level_time;
        timespec now_clock{};
        clock_gettime(CLOCK_MONOTONIC, &now_clock);
        record.seen_at = static_cast<double>(now_clock.tv_sec) + static_cast<double>(now_clock.tv_nsec) / 1e9;
        record.update_ms = cost.update_seconds * 1000;
        record.update_cpu_ms = cost.update_cpu_seconds * 1000;
        record.sleeps = cost.update_sleeps;
        record.preemptions = cost.update_preemptions;
        if (cost.drawings != drawings_) {
            drawings_ = cost.drawings;
            record.draw_ms = cost.draw_seconds * 1000;
        }
        const Harness_Stalls& now = engine->Harness_Stall_Counts();
        // A new engine (the first frame) counts from its own start.
        record.did = engine == engine_ ? Difference(now, last_) : now;
        engine_ = engine;
        last_ = now;
        record.decoded = std::move(decoded_);
        decoded_.clear();
        records_.push_back(std::move(record));
    }

    const std::vector<Frame_Record>& Records() const { return records_; }

private:
    const Sdl_Engine* engine_ = nullptr;
    Harness_Stalls last_;
    std::vector<std::string> decoded_;  // since the last frame seen
    uint64_t drawings_ = 0;
    long long frames_ = 0;
    std::vector<Frame_Record> records_;
};

// The process's peak resident memory in KiB, 0 when unknown.
long PeakResidentKib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string WhatItDid(const Harness_Stalls& d) {
    std::string text;
    char part[96];
    const auto add = [&](bool any, const char* format, auto... values) {
        if (!any) return;
        std::snprintf(part, sizeof part, format, values...);
        text += text.empty() ? "" : ", ";
        text += part;
    };
    add(d.trims > 0, "trim %.1f ms", d.trim_seconds * 1000);
    add(d.decodes > 0, "%llu decode(s) %.1f ms %.2f Mpx", static_cast<unsigned long long>(d.decodes),
        d.decode_seconds * 1000, static_cast<double>(d.decoded_pixels) / 1e6);
    add(d.waits > 0, "%llu wait(s) for the worker %.1f ms", static_cast<unsigned long long>(d.waits),
        d.wait_seconds * 1000);
    add(d.prepared > 0, "%llu prepared picture(s) made %.1f ms %.2f Mpx",
        static_cast<unsigned long long>(d.prepared), d.prepare_seconds * 1000,
        static_cast<double>(d.prepared_pixels) / 1e6);
    add(d.texture_loads > 0, "%llu texture load(s) %.1f ms", static_cast<unsigned long long>(d.texture_loads),
        d.texture_load_seconds * 1000);
    add(d.prepare_reads > 0, "%llu read(s) to prepare %.1f ms",
        static_cast<unsigned long long>(d.prepare_reads), d.prepare_read_seconds * 1000);
    add(d.frees > 0, "%llu free(s) %.1f ms %.2f Mpx", static_cast<unsigned long long>(d.frees),
        d.free_seconds * 1000, static_cast<double>(d.freed_pixels) / 1e6);
    add(d.cpu_copies > 0, "%llu cpu copies %.1f ms", static_cast<unsigned long long>(d.cpu_copies),
        d.cpu_copy_seconds * 1000);
    add(d.sound_loads > 0, "%llu sound load(s) %.1f ms", static_cast<unsigned long long>(d.sound_loads),
        d.sound_load_seconds * 1000);
    return text.empty() ? "nothing counted" : text;
}

// The time the counted work took in a frame.
double CountedMs(const Harness_Stalls& d) {
    return 1000 *
           (d.trim_seconds + d.texture_load_seconds + d.decode_seconds + d.wait_seconds + d.prepare_seconds +
            d.prepare_read_seconds + d.cpu_copy_seconds + d.free_seconds + d.sound_load_seconds);
}

void PrintFrame(const char* label, const Frame_Record& r, double neighbours) {
    std::printf(
        "%s frame %7lld (at %.3f) %-18s t %6.1f s: %7.1f ms (update %6.1f, its cpu %6.1f, slept %llu, "
        "preempted %llu; "
        "drawing %6.1f; around it %5.1f): %s\n",
        label, r.frame, r.seen_at, r.where.c_str(), static_cast<double>(r.level_time), r.Total(), r.update_ms,
        r.update_cpu_ms, static_cast<unsigned long long>(r.sleeps),
        static_cast<unsigned long long>(r.preemptions), r.draw_ms, neighbours, WhatItDid(r.did).c_str());
}

// The median of the frames around each frame, itself left out.
std::vector<double> NeighbourMedians(const std::vector<Frame_Record>& records) {
    std::vector<double> medians(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        std::vector<double> around;
        const size_t first = i >= k_Neighbours ? i - k_Neighbours : 0;
        const size_t end = std::min(records.size(), i + k_Neighbours + 1);
        for (size_t j = first; j < end; ++j)
            if (j != i) around.push_back(records[j].Total());
        medians[i] = Median(around);
    }
    return medians;
}

void PrintPlace(const std::vector<Frame_Record>& records, const std::vector<double>& around, Place place,
                const char* name, int worst_count) {
    std::vector<size_t> frames;
    std::vector<double> totals;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].place == place) {
            frames.push_back(i);
            totals.push_back(records[i].Total());
        }
    if (frames.empty()) return;
    std::sort(totals.begin(), totals.end());
    const auto count_over = [&totals](double ms) {
        return static_cast<size_t>(totals.end() - std::upper_bound(totals.begin(), totals.end(), ms));
    };
    std::printf(
        "%s: %zu frames, median %.2f ms, 99.9th %.1f ms, worst %.1f ms; over 16.7 ms %zu, over 33 ms %zu, "
        "over 50 ms %zu\n",
        name, totals.size(), Median(totals), totals[std::min(totals.size() - 1, totals.size() * 999 / 1000)],
        totals.back(), count_over(k_Frame_Aim_Ms), count_over(2 * k_Frame_Aim_Ms),
        count_over(3 * k_Frame_Aim_Ms));
    std::vector<size_t> by_cost = frames;
    std::sort(by_cost.begin(), by_cost.end(),
              [&records](size_t a, size_t b) { return records[a].Total() > records[b].Total(); });
    by_cost.resize(std::min(by_cost.size(), static_cast<size_t>(worst_count)));
    for (size_t i : by_cost)
        PrintFrame(place == Place::Play ? "worst play   " : "worst screens", records[i], around[i]);
    // The drawing takes most of a long frame as a rule; the longest updates are listed too, with what
    // their thread did meanwhile.
    std::vector<size_t> by_update = frames;
    std::sort(by_update.begin(), by_update.end(),
              [&records](size_t a, size_t b) { return records[a].update_ms > records[b].update_ms; });
    by_update.resize(std::min(by_update.size(), static_cast<size_t>(worst_count / 2)));
    for (size_t i : by_update)
        PrintFrame(place == Place::Play ? "update play  " : "update screens", records[i], around[i]);
    // A busy machine makes frames long now and then on its own: only the hitches whose counted work
    // explains a good part of them are listed.
    size_t hitches = 0, explained = 0;
    for (size_t i : frames) {
        const Frame_Record& r = records[i];
        if (r.Total() > k_Frame_Aim_Ms && r.Total() > around[i] * k_Hitch_Factor &&
            r.Total() > around[i] + k_Hitch_Margin_Ms) {
            ++hitches;
            if (CountedMs(r.did) < (r.Total() - around[i]) / 2) continue;
            ++explained;
            PrintFrame(place == Place::Play ? "hitch play   " : "hitch screens", r, around[i]);
        }
    }
    std::printf(
        "%s: %zu hitches (over %.1f ms, %.0f times and %.0f ms over the frames around them), %zu of them "
        "half or more counted work\n",
        name, hitches, k_Frame_Aim_Ms, k_Hitch_Factor, k_Hitch_Margin_Ms, explained);
}

// Per kind of work: the frames that did it, its time in those frames, and how many of them were
// longer than a 60 Hz frame.
void PrintKinds(const std::vector<Frame_Record>& records, Place place, const char* name) {
    struct Kind {
        const char* name;
        double (*ms)(const Harness_Stalls&);
    };
    const Kind kinds[] = {
        {"trims", [](const Harness_Stalls& d) { return d.trims > 0 ? d.trim_seconds * 1000 : -1; }},
        {"decodes", [](const Harness_Stalls& d) { return d.decodes > 0 ? d.decode_seconds * 1000 : -1; }},
        {"worker waits", [](const Harness_Stalls& d) { return d.waits > 0 ? d.wait_seconds * 1000 : -1; }},
        {"prepared made",
         [](const Harness_Stalls& d) { return d.prepared > 0 ? d.prepare_seconds * 1000 : -1; }},
        {"texture loads",
         [](const Harness_Stalls& d) { return d.texture_loads > 0 ? d.texture_load_seconds * 1000 : -1; }},
        {"prepare reads",
         [](const Harness_Stalls& d) { return d.prepare_reads > 0 ? d.prepare_read_seconds * 1000 : -1; }},
        {"frees", [](const Harness_Stalls& d) { return d.frees > 0 ? d.free_seconds * 1000 : -1; }},
        {"cpu copies",
         [](const Harness_Stalls& d) { return d.cpu_copies > 0 ? d.cpu_copy_seconds * 1000 : -1; }},
        {"sound loads",
         [](const Harness_Stalls& d) { return d.sound_loads > 0 ? d.sound_load_seconds * 1000 : -1; }},
    };
    for (const Kind& kind : kinds) {
        std::vector<double> times;
        size_t long_frames = 0;
        for (const Frame_Record& r : records) {
            if (r.place != place) continue;
            const double ms = kind.ms(r.did);
            if (ms < 0) continue;
            times.push_back(ms);
            if (r.Total() > k_Frame_Aim_Ms) ++long_frames;
        }
        if (times.empty()) continue;
        double sum = 0;
        for (double ms : times) sum += ms;
        std::printf(
            "%s, %-13s: %5zu frames, in each median %6.2f ms worst %6.1f ms, %8.1f ms in all; %zu of the "
            "frames over %.1f ms\n",
            name, kind.name, times.size(), Median(times), *std::max_element(times.begin(), times.end()), sum,
            long_frames, k_Frame_Aim_Ms);
    }
    // A picture decoded again and again was freed in between.
    std::map<std::string, int> decodes;
    for (const Frame_Record& r : records)
        if (r.place == place)
            for (const std::string& texture : r.decoded) ++decodes[texture];
    int again = 0;
    std::string names;
    for (const auto& [texture, count] : decodes) {
        if (count < 2) continue;
        again += count - 1;
        names += " " + texture + " x" + std::to_string(count);
    }
    std::printf("%s: %zu textures decoded, %d decodes of a texture decoded before:%s\n", name, decodes.size(),
                again, names.c_str());
}

// The frames in play that decoded a picture (on the spot, by waiting for the worker, or again for
// drawing on the CPU) and those that read a sound: the ones a player may see stall.
void PrintPlayLoads(const std::vector<Frame_Record>& records) {
    size_t pictures = 0, sounds = 0;
    double worst_picture = 0, worst_sound = 0;
    std::string names;  // what those frames decoded, and where
    for (const Frame_Record& r : records) {
        if (r.place != Place::Play) continue;
        if (r.did.decodes + r.did.waits + r.did.cpu_copies > 0) {
            ++pictures;
            worst_picture = std::max(worst_picture, r.Total());
            for (const std::string& texture : r.decoded) names += " " + texture + " (" + r.where + ")";
        }
        if (r.did.sound_loads > 0) {
            ++sounds;
            worst_sound = std::max(worst_sound, r.Total());
        }
    }
    std::printf(
        "in play: %zu frames decode a picture (the worst %.1f ms), %zu frames load a sound (the worst %.1f "
        "ms)%s%s\n",
        pictures, worst_picture, sounds, worst_sound, names.empty() ? "" : "; decoded:", names.c_str());
}

void PrintSums(const std::vector<Frame_Record>& records) {
    for (const Place place : {Place::Play, Place::Screens}) {
        Harness_Stalls sum;
        double worst_trim = 0, worst_decode = 0;
        for (const Frame_Record& r : records) {
            if (r.place != place) continue;
            const Harness_Stalls& d = r.did;
            sum.trims += d.trims;
            sum.trim_seconds += d.trim_seconds;
            sum.texture_loads += d.texture_loads;
            sum.texture_load_seconds += d.texture_load_seconds;
            sum.decodes += d.decodes;
            sum.decode_seconds += d.decode_seconds;
            sum.decoded_pixels += d.decoded_pixels;
            sum.waits += d.waits;
            sum.wait_seconds += d.wait_seconds;
            sum.prepared += d.prepared;
            sum.prepare_seconds += d.prepare_seconds;
            sum.prepared_pixels += d.prepared_pixels;
            sum.prepare_reads += d.prepare_reads;
            sum.prepare_read_seconds += d.prepare_read_seconds;
            sum.cpu_copies += d.cpu_copies;
            sum.cpu_copy_seconds += d.cpu_copy_seconds;
            sum.frees += d.frees;
            sum.free_seconds += d.free_seconds;
            sum.freed_pixels += d.freed_pixels;
            sum.sound_loads += d.sound_loads;
            sum.sound_load_seconds += d.sound_load_seconds;
            worst_trim = std::max(worst_trim, d.trim_seconds * 1000);
            worst_decode = std::max(worst_decode, d.decode_seconds * 1000);
        }
        std::printf("sums %s: %llu trims, %s; the worst frame's trims %.1f ms, decodes %.1f ms\n",
                    place == Place::Play ? "in play" : "on the screens",
                    static_cast<unsigned long long>(sum.trims), WhatItDid(sum).c_str(), worst_trim,
                    worst_decode);
    }
}

struct Bench_Options {
    Bot_Options bot;
    int draw_every = 1;
    int worst = 10;
};

const char k_Usage[] =
    "usage: hitch_bench [--levels=1-5|21|survival] [--seed=N] [--tries=N] [--progress=FILE]\n"
    "                   [--draw-every=N] [--worst=N]\n";

bool ParseOptions(int argc, char** argv, Bench_Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&arg](const char* prefix) -> const char* {
            const size_t length = std::char_traits<char>::length(prefix);
            return arg.compare(0, length, prefix) == 0 ? arg.c_str() + length : nullptr;
        };
        bool good = true;
        if (const char* levels = value("--levels=")) {
            if (std::string(levels) == "survival")
                options->bot.survival = true;
            else
                good = ReadLevelRange(levels, &options->bot.first_level, &options->bot.last_level);
        } else if (const char* seed = value("--seed=")) {
            good = ReadNumber(seed, &options->bot.seed);
        } else if (const char* tries = value("--tries=")) {
            good = ReadInt(tries, 1, 9, &options->bot.tries);
        } else if (const char* progress = value("--progress=")) {
            options->bot.progress_file = progress;
            good = !options->bot.progress_file.empty();
        } else if (const char* every = value("--draw-every=")) {
            good = ReadInt(every, 1, 3600, &options->draw_every);
        } else if (const char* worst = value("--worst=")) {
            good = ReadInt(worst, 0, 1000, &options->worst);
        } else {
            good = false;
        }
        if (!good) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Bench_Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(k_Usage, stderr);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::printf("hitch_bench: seed %llu, every %d frame(s) drawn, load average at the start %s\n",
                static_cast<unsigned long long>(options.bot.seed), options.draw_every, LoadAverage().c_str());
    std::fflush(stdout);
    Frame_Meter meter;
    Bot_Run run(options.bot);
    run.Observe(&meter, options.draw_every);
    if (run.Play(std::cout, std::cerr) == 2) return 2;
    std::printf("hitch_bench: load average at the end %s, peak resident memory %.1f MiB\n",
                LoadAverage().c_str(), static_cast<double>(PeakResidentKib()) / 1024.0);
    const std::vector<Frame_Record>& records = meter.Records();
    if (records.empty()) {
        std::fprintf(stderr, "hitch_bench: no frame was played\n");
        return 1;
    }
    const std::vector<double> around = NeighbourMedians(records);
    PrintPlace(records, around, Place::Play, "in play", options.worst);
    PrintPlace(records, around, Place::Screens, "on the screens", options.worst);
    PrintKinds(records, Place::Play, "in play");
    PrintKinds(records, Place::Screens, "on the screens");
    PrintSums(records);
    PrintPlayLoads(records);
    return 0;
}
