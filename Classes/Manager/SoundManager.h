#pragma once
// Music and sound effects through the engine's audio, honouring the player's
// music and effect switches. Created on first use, never destroyed.
#include <string>

// File names of every sound (folder "sound" of the search list).
struct SoundConst {
    static constexpr const char* BgmTitle = "title.mp3";
    static constexpr const char* Bgm = "bgm.mp3";
    static constexpr const char* SeClick = "click.ogg";
    static constexpr const char* SeText = "text.ogg";
    static constexpr const char* SeGayagaya = "gayagaya.ogg";
    static constexpr const char* SeBad = "bad.ogg";
    static constexpr const char* SeZawazawa = "zawazawa.ogg";
    static constexpr const char* SeOoo = "ooo.ogg";
    static constexpr const char* SeBaku = "baku.ogg";
    static constexpr const char* SeGameOver = "gameover.ogg";
    static constexpr const char* SeClear = "clear.ogg";
};

class SoundManager {
public:
    static SoundManager* getInstance();

    // The music switch, "bgm_enable" (default true); the setter flushes.
    bool getBgmEnable() const;
    void setBgmEnable(bool enable);
    // The effects switch, "se_enable" (default true); the setter flushes.
    bool getSeEnable() const;
    void setSeEnable(bool enable);

    // Unless `name` is playing: loads it and stops the music (keeping its data).
    void preloadBgm(const std::string& name);
    // Starts `name` looping unless it is already the current music; with
    // music off it stops the music instead.
    void playBgm(const std::string& name);
    // Stops the music (keeping its data); nothing is current afterwards.
    void stopBgm();
    // The music started last, or "" when none plays.
    const std::string& getCurrentBgm() const { return currentBgm; }

    void preloadSoundEffect(const std::string& name);
    // With effects on: plays `name` once at pitch 1, pan 0, gain 1.
    void playSoundEffect(const std::string& name);
    void stopAllSoundEffect();
    void unloadSoundEffect(const std::string& name);

private:
    SoundManager() = default;

    std::string currentBgm;
};
