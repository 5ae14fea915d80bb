/*
 * Forwards music and effect requests to one process-wide backend, with names passed on unchanged.
 * The backend lives in a function-local static that starts as the null backend, so playing before
 * setup works. Only playEffect adjusts its arguments on the way.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/NullAudioBackend.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& backendSlot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // A null argument installs a null backend, so getBackend() always has an object to return. The
    // assignment destroys the previous backend, and pointers to it become invalid.
    backendSlot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

AudioBackend* AudioEngine::getBackend() { return backendSlot().get(); }

void AudioEngine::preloadBackgroundMusic(const std::string& name) { getBackend()->preloadMusic(name); }

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) { getBackend()->playMusic(name, loop); }

void AudioEngine::stopBackgroundMusic(bool releaseData) { getBackend()->stopMusic(releaseData); }

bool AudioEngine::isBackgroundMusicPlaying() const { return getBackend()->isMusicPlaying(); }

void AudioEngine::preloadEffect(const std::string& name) { getBackend()->preloadEffect(name); }

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    // Out-of-range settings are clamped here so every backend sees sane values.
    pitch = pitch > 0.0f ? pitch : 1.0f;
    return getBackend()->playEffect(name, loop, pitch, std::clamp(pan, -1.0f, 1.0f), std::clamp(gain, 0.0f, 1.0f));
}

void AudioEngine::stopAllEffects() { getBackend()->stopAllEffects(); }

void AudioEngine::unloadEffect(const std::string& name) { getBackend()->unloadEffect(name); }

}  // namespace engine
