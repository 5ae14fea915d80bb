/*
 * Ties each setting to a string key and passes reads and writes straight to the key-value store,
 * so no value is cached here. The boolean settings share one read and one write helper, while the
 * integer id talks to the store directly. Each getter supplies the default used when its key holds
 * nothing.
 */
#include "Manager/UserDataManager.h"

#include "engine/platform/KeyValueStore.h"

namespace {

// Saved values are found under these strings. Changing one makes the getter miss what a player has
// already stored and return the default.
constexpr const char* kAlreadyInitialize = "already_initialize";
constexpr const char* kAlreadyTutorial = "already_tutorial";
constexpr const char* kAlreadyResultTutorial = "already_result_tutorial";
constexpr const char* kEnableReaction = "enable_reaction";
constexpr const char* kEnableAshiato = "enable_ashiato";
constexpr const char* kLastPlayContrioId = "last_play_contrio_id";
constexpr const char* kIsAllClear = "is_all_clear";

bool readBool(const char* key, bool defaultValue) {
    return engine::KeyValueStore::getInstance()->getBoolForKey(key, defaultValue);
}

void writeBool(const char* key, bool value) {
    auto* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
}

}  // namespace

bool UserDataManager::getAlreadyInitialize() { return readBool(kAlreadyInitialize, false); }
void UserDataManager::setAlreadyInitialize(bool value) { writeBool(kAlreadyInitialize, value); }

bool UserDataManager::getAlreadyTutorial() { return readBool(kAlreadyTutorial, false); }
void UserDataManager::setAlreadyTutorial(bool value) { writeBool(kAlreadyTutorial, value); }

bool UserDataManager::getAlreadyResultTutorial() { return readBool(kAlreadyResultTutorial, false); }
void UserDataManager::setAlreadyResultTutorial(bool value) { writeBool(kAlreadyResultTutorial, value); }

bool UserDataManager::enableReaction() { return readBool(kEnableReaction, true); }
void UserDataManager::setEnableReaction(bool value) { writeBool(kEnableReaction, value); }

bool UserDataManager::enableAshiato() { return readBool(kEnableAshiato, true); }
void UserDataManager::setEnableAshiato(bool value) { writeBool(kEnableAshiato, value); }

// A result of 0 can mean that nothing has been stored yet.
int UserDataManager::getLastPlayContrioId() {
    return engine::KeyValueStore::getInstance()->getIntegerForKey(kLastPlayContrioId, 0);
}
void UserDataManager::setLastPlayContrioId(int contrioId) {
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(kLastPlayContrioId, contrioId);
    store->flush();
}

bool UserDataManager::isAllClear() { return readBool(kIsAllClear, false); }
void UserDataManager::setIsAllClear(bool value) { writeBool(kIsAllClear, value); }
// The caller has to flush the store afterwards. Any setter above flushes the same store, so
// calling one of them later does it too.
void UserDataManager::writeIsAllClear(bool value) { engine::KeyValueStore::getInstance()->setBoolForKey(kIsAllClear, value); }
