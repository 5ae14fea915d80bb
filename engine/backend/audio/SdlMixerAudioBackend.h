#pragma once
// Music and effects through SDL2_mixer (44.1 kHz, stereo, 1024-frame chunks).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/audio/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; nullptr (with the reason in `error`) when none opens.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error);
    ~SdlMixerAudioBackend() override;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;

private:
    SdlMixerAudioBackend() = default;
    _Mix_Music* music(const std::string& name);
    Mix_Chunk* effect(const std::string& name);
    Mix_Chunk* pitched(const std::string& name, Mix_Chunk* original, float pitch);
    // Full path of `name`, or "" with one log line per missing name.
    std::string resolve(const std::string& name);

    std::map<std::string, _Mix_Music*> musics_;
    std::string currentMusic_;
    std::map<std::string, Mix_Chunk*> effects_;
    // Resampled copies, keyed by name and pitch in hundredths.
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitchedEffects_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
