#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/KeyValueStore.h"
#include "support/platform_fixtures.h"

using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::ScopedTempDir;

namespace {

class PlatformStore : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::close(); }
    void TearDown() override { KeyValueStore::close(); }

    std::string storePath() const { return dir.path() + "store.db"; }
    KeyValueStore* reopen() {
        KeyValueStore::openAt(storePath());
        return KeyValueStore::getInstance();
    }

    // Runs `work` in a child process that signals on a pipe when it reaches
    // the point of interest, then kills it with SIGKILL.
    template <typename Work>
    void killChildAfterSignal(Work work) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            work(ready[1]);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    ScopedTempDir dir;
};

void signalParent(int fd) {
    char byte = 1;
    (void)::write(fd, &byte, 1);
}

TEST_F(PlatformStore, UnwrittenKeysGiveTheirDefaults) {
    auto* store = reopen();
    EXPECT_FALSE(store->getBoolForKey("already_tutorial"));
    EXPECT_TRUE(store->getBoolForKey("already_tutorial", true));
    EXPECT_EQ(store->getIntegerForKey("contrio_grade_3", -7), -7);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("ratio", 0.25), 0.25);
    EXPECT_EQ(store->getStringForKey("name", "none"), "none");
}

TEST_F(PlatformStore, WritesAreReadBackAtOnceAndAfterReopening) {
    auto* store = reopen();
    const std::string hostileKey = "a'; DROP TABLE kv; --";
    store->setBoolForKey("already_tutorial", true);
    store->setIntegerForKey("contrio_grade_3", 2);
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setDoubleForKey("ratio", 0.1);
    store->setStringForKey("name", std::string("记者\0x", 8));
    store->setStringForKey(hostileKey, "kept");
    store->setIntegerForKey("overwritten", 1);
    store->setIntegerForKey("overwritten", 3);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before flush" : "after reopening");
        EXPECT_TRUE(store->getBoolForKey("already_tutorial"));
        EXPECT_EQ(store->getIntegerForKey("contrio_grade_3"), 2);
        EXPECT_EQ(store->getIntegerForKey("negative"), -2147483647 - 1);
        EXPECT_DOUBLE_EQ(store->getDoubleForKey("ratio"), 0.1);
        EXPECT_EQ(store->getStringForKey("name"), std::string("记者\0x", 8));
        EXPECT_EQ(store->getStringForKey(hostileKey), "kept");
        EXPECT_EQ(store->getIntegerForKey("overwritten"), 3);
        store->flush();
        store = reopen();
    }
}

TEST_F(PlatformStore, FlushedValueSurvivesKillNine) {
    const std::string path = storePath();
    killChildAfterSignal([&path](int ready) {
        KeyValueStore::openAt(path);
        auto* store = KeyValueStore::getInstance();
        store->setIntegerForKey("contrio_grade_5", 1);
        store->setBoolForKey("unlock_grade_6", true);
        store->flush();
        signalParent(ready);
    });

    LogCapture logs;
    auto* store = reopen();
    EXPECT_EQ(store->getIntegerForKey("contrio_grade_5"), 1);
    EXPECT_TRUE(store->getBoolForKey("unlock_grade_6"));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(PlatformStore, KillInTheMiddleOfWritesKeepsTheLastFlushIntact) {
    const std::string path = storePath();
    killChildAfterSignal([&path](int ready) {
        KeyValueStore::openAt(path);
        auto* store = KeyValueStore::getInstance();
        store->setStringForKey("committed", "yes");
        store->flush();
        // Writes go on, flushed in batches, when the kill lands.
        for (int i = 0;; ++i) {
            store->setIntegerForKey("counter", i);
            store->setStringForKey("filler_" + std::to_string(i % 500), std::string(200, 'f'));
            if (i % 50 == 49) store->flush();
            if (i == 1000) signalParent(ready);
        }
    });

    LogCapture logs;
    auto* store = reopen();
    EXPECT_EQ(store->getStringForKey("committed"), "yes");
    EXPECT_GE(store->getIntegerForKey("counter", -1), 999);
    EXPECT_FALSE(dir.exists("store.db.corrupt"));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(PlatformStore, CorruptFileIsSetAsideAndDefaultsReturned) {
    std::string garbage(8192, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    dir.put("store.db", garbage);

    LogCapture logs;
    auto* store = reopen();

    EXPECT_EQ(logs.count("set aside"), 1);
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(dir.read("store.db.corrupt"), garbage);
    EXPECT_EQ(store->getIntegerForKey("contrio_grade_0", 9), 9);
    store->setIntegerForKey("contrio_grade_0", 1);
    store->flush();
    EXPECT_EQ(reopen()->getIntegerForKey("contrio_grade_0"), 1);
}

TEST_F(PlatformStore, SecondSetAsideKeepsTheFirst) {
    dir.put("store.db", "first damaged store, long enough to be read as a header......................");
    reopen();
    KeyValueStore::close();
    dir.put("store.db", "second damaged store, long enough to be read as a header.....................");
    reopen();
    EXPECT_EQ(dir.read("store.db.corrupt").substr(0, 5), "first");
    EXPECT_EQ(dir.read("store.db.corrupt.1").substr(0, 6), "second");
}

TEST_F(PlatformStore, UnopenableLocationRunsFromDefaultsInMemory) {
    LogCapture logs;
    KeyValueStore::openAt(dir.path() + "missing-folder/store.db");
    auto* store = KeyValueStore::getInstance();
    EXPECT_EQ(logs.count("cannot open store"), 1);
    store->setIntegerForKey("k", 4);
    EXPECT_EQ(store->getIntegerForKey("k"), 4);
}

}  // namespace
