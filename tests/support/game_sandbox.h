#pragma once
// Game tests run against a store and a writable folder of their own, so no
// test sees what another one (or the player) saved.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/KeyValueStore.h"
#include "support/platform_fixtures.h"

namespace testsupport {

// Text of a file under tests/fixtures/.
inline std::string readFixture(const std::string& relative) {
    return readFile(std::string(CONTRIO_FIXTURES_DIR) + "/" + relative);
}

// A fresh key-value store and writable folder for each test.
class GameSandboxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::KeyValueStore::openAt(files_.dir().path() + "store.db"); }
    void TearDown() override { engine::KeyValueStore::close(); }

    // Writes `content` as `name` into the writable folder, where bare names are read first.
    void putWritable(const std::string& name, const std::string& content) {
        files_.dir().put("writable/" + name, content);
    }
    std::string readWritable(const std::string& name) const { return files_.dir().read("writable/" + name); }
    bool writableExists(const std::string& name) const { return files_.dir().exists("writable/" + name); }
    // Closes and reopens the store, as a restart of the app would.
    void restartStore() {
        engine::KeyValueStore::close();
        engine::KeyValueStore::openAt(files_.dir().path() + "store.db");
    }

    ScopedFileSandbox files_;
};

}  // namespace testsupport
