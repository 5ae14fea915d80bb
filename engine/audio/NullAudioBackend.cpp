/*
 * Answers the audio interface without sound by appending each request to a call log and tracking
 * the music state. playedEffects() is derived from that log, so clearCalls() empties its result
 * too, while the current music and playing flag stay.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

NullAudioBackend* NullAudioBackend::install() {
    auto backend = std::make_unique<NullAudioBackend>();
    // Taken before the move empties the unique_ptr; it stays valid until another backend is set.
    NullAudioBackend* raw = backend.get();
    AudioEngine::setBackend(std::move(backend));
    return raw;
}

void NullAudioBackend::preloadMusic(const std::string& path) {
    calls_.push_back({AudioCall::Kind::PreloadMusic, path});
}

void NullAudioBackend::playMusic(const std::string& path, bool loop) {
    AudioCall call{AudioCall::Kind::PlayMusic, path};
    call.loop = loop;
    calls_.push_back(call);
    currentMusic_ = path;
    // Stays true until stopMusic(), even for music that does not loop, as no playback time is
    // simulated.
    musicPlaying_ = true;
}

void NullAudioBackend::stopMusic(bool releaseData) {
    AudioCall call{AudioCall::Kind::StopMusic, ""};
    call.releaseData = releaseData;
    calls_.push_back(call);
    // currentMusic_ is kept, so it still names the last music started.
    musicPlaying_ = false;
}

void NullAudioBackend::preloadEffect(const std::string& path) {
    calls_.push_back({AudioCall::Kind::PreloadEffect, path});
}

unsigned NullAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Values follow the field order of AudioCall; the literal false fills releaseData, which
    // effects do not use.
    calls_.push_back({AudioCall::Kind::PlayEffect, path, loop, false, pitch, pan, gain});
    return nextHandle_++;
}

void NullAudioBackend::stopAllEffects() { calls_.push_back({AudioCall::Kind::StopAllEffects, ""}); }

void NullAudioBackend::unloadEffect(const std::string& path) {
    calls_.push_back({AudioCall::Kind::UnloadEffect, path});
}

std::vector<std::string> NullAudioBackend::playedEffects() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) {
        if (call.kind == AudioCall::Kind::PlayEffect) names.push_back(call.name);
    }
    return names;
}

}  // namespace engine
