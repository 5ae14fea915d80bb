#pragma once
// Music and sound effects. The engine talks to a backend chosen at start
// (SDL_mixer on desktop, the null backend headless or without a device);
// names are bare file names resolved through FileUtils.
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    // Starts `path` (loading it if needed), looping forever when `loop`.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Stops the music; its data stays loaded unless `releaseData`.
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Plays once (or looping); pitch 1 = original, pan -1..1, gain 0..1.
    // Returns a handle, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Installs the backend; the default (until one is set) is the null backend.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void preloadEffect(const std::string& name);
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void unloadEffect(const std::string& name);
};

}  // namespace engine
