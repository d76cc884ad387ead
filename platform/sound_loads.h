#pragma once
// How sounds come from the packs into the mixer. Effects are only found at load; each is read and
// decoded after the frames that follow Effect_Prepare (a few a frame, within a couple of
// milliseconds), or when first played, so none of them costs start time. A streamed track's file
// is shared by every handle of one name, and a track that did not open is refused for the rest of
// the run. A track asked for ahead (Stream_Prepare) is read and checked after a frame, one a
// frame once no effect waits, and dropped again: its load then finds it checked. Music is read and
// decoded at load. Every read and decode is counted in the engine's
// Harness_Stalls; every failure is one line in the log, a track whose voice does not start once a
// run.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/harness_stalls.h"
#include "platform/pack_files.h"
#include "platform/sound_mixer.h"

class Sound_Loads {
public:
    using Log = std::function<void(const std::string& line)>;
    Sound_Loads(Pack_Files* files, Sound_Mixer* mixer, Harness_Stalls* stalls, Log log)
        : files_(files), mixer_(mixer), stalls_(stalls), log_(std::move(log)) {}

    HEFFECT Effect_Load(const char* name);
    void Effect_Prepare(HEFFECT effect);
    // Decodes a deferred effect; false when it stays silent. `asked_by` names the call that needed
    // it in the log line of a failure.
    bool Decode_Effect(HEFFECT effect, const char* asked_by);
    // After a frame is shown: a few of the effects asked for ahead are decoded, or, once none
    // waits, one track asked for ahead is checked.
    void Prepare_Ahead();
    // Every effect and track asked for ahead is made ready now.
    void Prepare_All_Ahead();
    HSTREAM Stream_Load(const char* name);
    // Asks for the track's check ahead of its load; once a run for each name.
    void Stream_Prepare(const char* name);
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume);
    // Any channel back to the start of its sound.
    void Rewind(HCHANNEL channel);
    HMUSIC Music_Load(const char* name);
    // At shutdown, with the mixer's close: nothing is kept for a later start.
    void Clear();

private:
    using Bytes = Pack_Files::Bytes;
    Bytes Load_Bytes(const char* name, const char* what, uint32_t* size) {
        return files_->Load_Bytes(name, what, size);
    }
    void Decode_Effects_Ahead();
    // Reads the track and has the mixer check and take it: 0 when it does not, said in the log
    // (once: the name is then refused for the run) under `asked_by`, the call that ran the check.
    HSTREAM Read_Stream(const std::string& file, const char* asked_by);
    // The first track still waiting ahead, out of the queue and checked.
    void Check_Next_Track();
    // A track asked for ahead: checked as its load would, then dropped.
    void Check_Track(const std::string& file);
    void Tell_Voice_Failure(const char* call, const Sound_Mixer::Voice_Failure& failure);

    Pack_Files* files_;
    Sound_Mixer* mixer_;
    Harness_Stalls* stalls_;
    Log log_;
    std::deque<HEFFECT> effects_ahead_;                // effects to decode after the frames
    std::deque<std::string> tracks_ahead_;             // tracks to check after the frames
    std::unordered_set<std::string> prepared_tracks_;  // every track asked for ahead this run
    // The files of the streams loaded, shared by every handle of one name as pictures are.
    std::unordered_map<std::string, std::weak_ptr<const std::vector<uint8_t>>> stream_files_;
    std::unordered_set<std::string> failed_streams_;  // tracks that did not open, refused for the run
    std::unordered_set<std::string> silent_tracks_;   // tracks whose voice did not start, said once
};
