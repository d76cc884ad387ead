/*
 * Starts sound effects on the engine and hands back their channels. The play methods settle their
 * conditions first, then pass to Start, directly or through StartOneOf, so a refused sound leaves
 * the kept channel as it was.
 */
#include "core/game_audio.h"

#include <algorithm>

bool Game_Audio::On(Engine* engine) const {
    // The switch first: with sound off the engine is not asked at all.
    return settings_.sound_on && engine->System_GetStateBool(ENGINE_USESOUND);
}

void Game_Audio::Play(Engine* engine, HEFFECT effect, HCHANNEL* keep, int volume_drop) const {
    if (On(engine)) {
        Start(engine, effect, keep, volume_drop);
    }
}

void Game_Audio::PlayOnIdle(Engine* engine, HEFFECT effect, HCHANNEL& kept) const {
    if (On(engine) && !engine->Channel_IsPlaying(kept)) {
        Start(engine, effect, &kept, 0);
    }
}

void Game_Audio::PlayOneOf(Engine* engine, std::span<const HEFFECT> family, HCHANNEL* keep,
                           int volume_drop) const {
    if (On(engine)) {
        StartOneOf(engine, family, keep, volume_drop);
    }
}

void Game_Audio::PlayOneOfOnIdle(Engine* engine, std::span<const HEFFECT> family, HCHANNEL& kept) const {
    if (On(engine) && !engine->Channel_IsPlaying(kept)) {
        StartOneOf(engine, family, &kept, 0);
    }
}

void Game_Audio::PlayAlways(Engine* engine, HEFFECT effect, HCHANNEL* keep) const {
    Start(engine, effect, keep, 0);
}

void Game_Audio::PlayAlwaysOnIdle(Engine* engine, HEFFECT effect, HCHANNEL& kept) const {
    if (!engine->Channel_IsPlaying(kept)) {
        Start(engine, effect, &kept, 0);
    }
}

void Game_Audio::Start(Engine* engine, HEFFECT effect, HCHANNEL* keep, int volume_drop) const {
    // With a volume of 70 and a drop of 20 the effect plays at 50. With a volume of 15 it is still
    // started, at 0, and still yields a channel.
    const HCHANNEL channel = engine->Effect_PlayEx(effect, std::max(0, settings_.sound_volume - volume_drop));
    if (keep != nullptr) {
        *keep = channel;
    }
}

void Game_Audio::StartOneOf(Engine* engine, std::span<const HEFFECT> family, HCHANNEL* keep,
                            int volume_drop) const {
    // Leaves before the draw: with a count of 0 the clamp below would have its upper bound under
    // its lower one, which is undefined.
    if (family.empty()) {
        return;
    }
    const int count = static_cast<int>(family.size());
    // A draw out of range still names one of the family, never a sound beyond it.
    const int pick = std::clamp(engine->Random_Int(1, count), 1, count);
    // Draws count from 1 and the span from 0, so a draw of 4 takes index 3.
    Start(engine, family[static_cast<size_t>(pick - 1)], keep, volume_drop);
}
