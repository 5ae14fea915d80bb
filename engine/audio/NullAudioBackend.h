#pragma once
// The silent backend: used headless and when no audio device opens. It keeps
// the music state and records every call, so tests can see what was played.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

struct AudioCall {
    enum class Kind { PreloadMusic, PlayMusic, StopMusic, PreloadEffect, PlayEffect, StopAllEffects, UnloadEffect };
    Kind kind;
    std::string name;          // "" for StopMusic and StopAllEffects
    bool loop = false;         // PlayMusic, PlayEffect
    bool releaseData = false;  // StopMusic
    float pitch = 1.0f;        // PlayEffect
    float pan = 0.0f;
    float gain = 1.0f;
};

class NullAudioBackend : public AudioBackend {
public:
    // Installs a fresh null backend in the AudioEngine and returns it (owned by the engine).
    static NullAudioBackend* install();

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void preloadEffect(const std::string& path) override;
    // Plays nothing, but answers like a real play: a non-zero handle.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The music last started ("" before any), and the effects played, in order.
    const std::string& currentMusic() const { return currentMusic_; }
    std::vector<std::string> playedEffects() const;

private:
    std::vector<AudioCall> calls_;
    std::string currentMusic_;
    bool musicPlaying_ = false;
    unsigned nextHandle_ = 1;
};

}  // namespace engine
