#include "platform/sound_loads.h"

#include <algorithm>

HEFFECT Sound_Loads::Effect_Load(const char* name) {
    // Only found here; read and decoded after the frames that follow Effect_Prepare, or when first
    // played, so none of them costs start time.
    // Without a sound device they are found all the same and play silent: the mixer's one line at
    // the start says why, where a failed load would have the game report every effect missing.
    if (!files_->Contains(name)) {
        files_->Tell_Missing(name, "Effect_Load");
        return 0;
    }
    return mixer_->Add_Deferred_Effect(name);
}

bool Sound_Loads::Decode_Effect(HEFFECT effect, const char* asked_by) {
    const std::string* name = mixer_->Deferred_Name(effect);
    if (!name) return true;
    ++stalls_->sound_loads;
    const Span_Timer timer(&stalls_->sound_load_seconds);
    const std::string file = *name;
    uint32_t size = 0;
    const Bytes bytes(files_->Load(file.c_str(), &size));
    std::string error;
    if (mixer_->Decode_Deferred(effect, bytes.get(), size, &error)) return true;
    log_(std::string(asked_by) + ": can't decode '" + file + "': " + error + "; it stays silent");
    return false;
}

void Sound_Loads::Effect_Prepare(HEFFECT effect) {
    if (mixer_->Deferred_Name(effect)) effects_ahead_.push_back(effect);
}

void Sound_Loads::Decode_Effects_Ahead() {
    // One a frame at least, then as many as fit in a couple of milliseconds.
    const uint64_t start = SDL_GetPerformanceCounter();
    const uint64_t budget = SDL_GetPerformanceFrequency() / 500;
    while (!effects_ahead_.empty()) {
        const HEFFECT effect = effects_ahead_.front();
        effects_ahead_.pop_front();
        Decode_Effect(effect, "Effect_Prepare");
        if (SDL_GetPerformanceCounter() - start >= budget) break;
    }
}

void Sound_Loads::Prepare_Ahead() {
    // A track's check takes a few milliseconds: never in the same frame as the effects.
    if (!effects_ahead_.empty()) {
        Decode_Effects_Ahead();
        return;
    }
    if (!tracks_ahead_.empty()) Check_Next_Track();
}

void Sound_Loads::Prepare_All_Ahead() {
    while (!effects_ahead_.empty()) {
        Decode_Effect(effects_ahead_.front(), "Effect_Prepare");
        effects_ahead_.pop_front();
    }
    while (!tracks_ahead_.empty()) Check_Next_Track();
}

void Sound_Loads::Stream_Prepare(const char* name) {
    if (!mixer_->Is_Open() || !name) return;
    if (prepared_tracks_.insert(name).second) tracks_ahead_.emplace_back(name);
}

void Sound_Loads::Check_Next_Track() {
    const std::string file = std::move(tracks_ahead_.front());
    tracks_ahead_.pop_front();
    Check_Track(file);
}

void Sound_Loads::Check_Track(const std::string& file) {
    // Loaded or refused since it was asked for: its load has done the check.
    if (failed_streams_.count(file) != 0) return;
    if (const auto found = stream_files_.find(file); found != stream_files_.end() && !found->second.expired())
        return;
    // Nothing is held: the load reads the file again, and finds its bytes checked.
    if (const HSTREAM stream = Read_Stream(file, "Stream_Prepare"))
        mixer_->Free(Sound_Mixer::Kind::Stream, stream);
}

HSTREAM Sound_Loads::Stream_Load(const char* name) {
    if (!mixer_->Is_Open()) return 0;
    const std::string file = name ? name : "";
    // Loaded before its turn ahead: this load checks it.
    if (const auto ahead = std::find(tracks_ahead_.begin(), tracks_ahead_.end(), file);
        ahead != tracks_ahead_.end())
        tracks_ahead_.erase(ahead);
    // A track that did not open is not tried again this run: the menu asks for its theme at every
    // return, and each failed open leaves some of the decoder's memory behind.
    if (failed_streams_.count(file) != 0) return 0;
    // A track held by another handle (a level keeps the ones it plays) is neither read nor checked again.
    if (const auto found = stream_files_.find(file); found != stream_files_.end()) {
        if (const HSTREAM shared = mixer_->Add_Stream(file, found->second.lock())) return shared;
        stream_files_.erase(found);
    }
    const HSTREAM stream = Read_Stream(file, "Stream_Load");
    if (Stream_Bytes shared = mixer_->Stream_File(stream)) stream_files_[file] = std::move(shared);
    return stream;
}

HSTREAM Sound_Loads::Read_Stream(const std::string& file, const char* asked_by) {
    ++stalls_->sound_loads;
    const Span_Timer timer(&stalls_->sound_load_seconds);
    uint32_t size = 0;
    const Bytes bytes = Load_Bytes(file.c_str(), asked_by, &size);
    if (!bytes) {
        failed_streams_.insert(file);  // a missing track too, or a folder in its place
        return 0;
    }
    std::string error;
    const HSTREAM stream = mixer_->Load(Sound_Mixer::Kind::Stream, file, bytes.get(), size, &error);
    if (!stream) {
        failed_streams_.insert(file);
        log_(std::string(asked_by) + ": can't decode '" + file + "': " + error +
             "; the game plays on without it");
    }
    return stream;
}

HCHANNEL Sound_Loads::Stream_Play(HSTREAM stream, bool loop, int volume) {
    Sound_Mixer::Voice_Failure failure;
    const HCHANNEL channel = mixer_->Play(Sound_Mixer::Kind::Stream, stream, volume, loop, &failure);
    if (!channel && !failure.reason.empty()) Tell_Voice_Failure("Stream_Play", failure);
    return channel;
}

void Sound_Loads::Rewind(HCHANNEL channel) {
    Sound_Mixer::Voice_Failure failure;
    mixer_->Rewind(channel, &failure);
    if (!failure.reason.empty()) Tell_Voice_Failure("Channel_SetPos", failure);
}

void Sound_Loads::Tell_Voice_Failure(const char* call, const Sound_Mixer::Voice_Failure& failure) {
    // Once a run: the menu plays its theme at every return to it.
    if (!silent_tracks_.insert(failure.track).second) return;
    log_(std::string(call) + ": can't play '" + failure.track + "': " + failure.reason + "; it stays silent");
}

HMUSIC Sound_Loads::Music_Load(const char* name) {
    if (!mixer_->Is_Open()) return 0;
    ++stalls_->sound_loads;
    const Span_Timer timer(&stalls_->sound_load_seconds);
    uint32_t size = 0;
    const Bytes bytes = Load_Bytes(name, "Music_Load", &size);
    if (!bytes) return 0;
    std::string error;
    const HMUSIC music = mixer_->Load_Music(bytes.get(), size, &error);
    if (!music) log_(std::string("Music_Load: can't decode '") + name + "': " + error);
    return music;
}

void Sound_Loads::Clear() {
    effects_ahead_.clear();
    tracks_ahead_.clear();
    prepared_tracks_.clear();
    stream_files_.clear();
    failed_streams_.clear();
    silent_tracks_.clear();
}
