#include "Manager/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"

namespace {
constexpr const char* kBgmEnable = "bgm_enable";
constexpr const char* kSeEnable = "se_enable";

void writeSwitch(const char* key, bool enable) {
    auto* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(key, enable);
    store->flush();
}
}  // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager* instance = new SoundManager();
    return instance;
}

bool SoundManager::getBgmEnable() const { return engine::KeyValueStore::getInstance()->getBoolForKey(kBgmEnable, true); }
void SoundManager::setBgmEnable(bool enable) { writeSwitch(kBgmEnable, enable); }

bool SoundManager::getSeEnable() const { return engine::KeyValueStore::getInstance()->getBoolForKey(kSeEnable, true); }
void SoundManager::setSeEnable(bool enable) { writeSwitch(kSeEnable, enable); }

void SoundManager::preloadBgm(const std::string& name) {
    if (name == currentBgm) return;
    auto* audio = engine::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(name);
    audio->stopBackgroundMusic(false);
}

void SoundManager::playBgm(const std::string& name) {
    if (!getBgmEnable()) {
        stopBgm();
        return;
    }
    if (name == currentBgm) return;
    currentBgm = name;
    engine::AudioEngine::getInstance()->playBackgroundMusic(name, true);
}

void SoundManager::stopBgm() {
    currentBgm.clear();
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

void SoundManager::preloadSoundEffect(const std::string& name) { engine::AudioEngine::getInstance()->preloadEffect(name); }

void SoundManager::playSoundEffect(const std::string& name) {
    if (!getSeEnable()) return;
    engine::AudioEngine::getInstance()->playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::stopAllSoundEffect() { engine::AudioEngine::getInstance()->stopAllEffects(); }

void SoundManager::unloadSoundEffect(const std::string& name) { engine::AudioEngine::getInstance()->unloadEffect(name); }
