#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "support/platform_fixtures.h"

using engine::KeyValueStore;
using testsupport::FileSizeLimit;
using testsupport::LogCapture;
using testsupport::ScopedTempDir;

namespace {

class PlatformStore : public ::testing::Test {
protected:
    // The store is one instance for the whole process, so it is closed here too, in case something
    // before this test left it open.
    void SetUp() override { KeyValueStore::close(); }
    void TearDown() override { KeyValueStore::close(); }

    std::string storePath() const { return dir.path() + "store.db"; }
    // Stands for the next app launch on the same file. Tests go on with the pointer returned here,
    // not with one fetched before the reopening.
    KeyValueStore* reopen() {
        KeyValueStore::openAt(storePath());
        return KeyValueStore::getInstance();
    }

    // Runs `work` in a child process that signals on a pipe when it reaches
    // the point of interest, then kills it with SIGKILL.
    template <typename Work>
    void killChildAfterSignal(Work work) {
        // The pipe must exist before the fork so that both processes hold its ends. A failed
        // ASSERT in this helper returns from the helper only, not from the test that called it.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child must never return from here, or it would run the rest of the test as a
            // second copy. Work that ends is followed by an endless pause until the kill.
            work(ready[1]);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child has reached its point of interest. The parent's own write end is
        // closed by now, so a child that dies early makes read return 0 and fails the check
        // instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Proves that the child was ended by a signal and did not exit by itself, which could have
        // closed the store in an orderly way.
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    // Destroyed after TearDown has run, so the store is closed before its directory goes away.
    ScopedTempDir dir;
};

// Byte 18 of a database file: 1 for a rollback journal, 2 for a write-ahead log.
TEST_F(PlatformStore, JournalSettingPicksHowCommitsReachTheFile) {
    for (const auto journal : {KeyValueStore::Journal::Rollback, KeyValueStore::Journal::WriteAhead}) {
        const bool writeAhead = journal == KeyValueStore::Journal::WriteAhead;
        KeyValueStore::setJournal(journal);
        KeyValueStore* store = reopen();
        store->setIntegerForKey("grade", writeAhead ? 2 : 1);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(std::filesystem::exists(storePath() + "-wal"), writeAhead);
        EXPECT_EQ(int(testsupport::readFile(storePath()).at(18)), writeAhead ? 2 : 1);
        // A store kept under the other journal opens with its values.
        EXPECT_EQ(reopen()->getIntegerForKey("grade"), writeAhead ? 2 : 1);
    }
}

void signalParent(int fd) {
    char byte = 1;
    (void)::write(fd, &byte, 1);
}

// The web build copies the writable folder to the browser's storage: a copy
// that cannot be trusted makes the flush a failed one, never a stored one.
TEST_F(PlatformStore, FlushCountsTheWriteBackOfTheWritableFolder) {
    int writeBacks = 0;
    bool copyHolds = true;
    engine::FileUtils::getInstance()->setWriteBackHook([&] {
        ++writeBacks;
        return copyHolds;
    });
    KeyValueStore* store = reopen();
    store->setIntegerForKey("grade", 1);
    EXPECT_TRUE(store->flush());
    copyHolds = false;
    store->setIntegerForKey("grade", 2);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(writeBacks, 2);
    engine::FileUtils::getInstance()->setWriteBackHook(nullptr);
    EXPECT_EQ(reopen()->getIntegerForKey("grade"), 2) << "the file itself holds the write";
}

TEST_F(PlatformStore, UnwrittenKeysGiveTheirDefaults) {
    auto* store = reopen();
    EXPECT_FALSE(store->getBoolForKey("already_tutorial"));
    // The same key with the other default: the read above must not have stored the false it
    // returned.
    EXPECT_TRUE(store->getBoolForKey("already_tutorial", true));
    EXPECT_EQ(store->getIntegerForKey("contrio_grade_3", -7), -7);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("ratio", 0.25), 0.25);
    EXPECT_EQ(store->getStringForKey("name", "none"), "none");
}

TEST_F(PlatformStore, WritesAreReadBackAtOnceAndAfterReopening) {
    auto* store = reopen();
    // The quote would end an SQL string literal if the key were pasted into a statement. The key
    // must come back as plain data, with the table intact.
    const std::string hostileKey = "a'; DROP TABLE kv; --";
    store->setBoolForKey("already_tutorial", true);
    store->setIntegerForKey("contrio_grade_3", 2);
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // literal.
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setDoubleForKey("ratio", 0.1);
    // Two characters of 3 UTF-8 bytes each, a zero byte and an x make 8 bytes. The explicit length
    // keeps what follows the zero, which a store working with C strings would cut off.
    store->setStringForKey("name", std::string("记者\0x", 8));
    store->setStringForKey(hostileKey, "kept");
    store->setIntegerForKey("overwritten", 1);
    store->setIntegerForKey("overwritten", 3);

    // The first pass reads values that have not been flushed yet. The flush and reopening at its
    // end make the second pass read what reached the file.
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
        // Sent only after flush has returned, so the kill cannot come before the commit the test
        // relies on.
        signalParent(ready);
    });

    LogCapture logs;
    auto* store = reopen();
    EXPECT_EQ(store->getIntegerForKey("contrio_grade_5"), 1);
    EXPECT_TRUE(store->getBoolForKey("unlock_grade_6"));
    // A killed process is an ordinary event for the store: the next opening must not report a
    // fallback or a damaged file.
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
            // The counter grows by one each round, so the value found later tells how far the
            // commits got.
            store->setIntegerForKey("counter", i);
            store->setStringForKey("filler_" + std::to_string(i % 500), std::string(200, 'f'));
            // Flushes after rounds 49, 99, 149 and so on. Round 999 is one of them, since 999 = 19
            // x 50 + 49.
            if (i % 50 == 49) store->flush();
            if (i == 1000) signalParent(ready);
        }
    });

    LogCapture logs;
    auto* store = reopen();
    EXPECT_EQ(store->getStringForKey("committed"), "yes");
    // The signal comes in round 1000, after the flush of round 999, so 999 is the least that may
    // be found. More is fine, as the child keeps writing until the kill lands. The default of -1
    // would show a lost counter.
    EXPECT_GE(store->getIntegerForKey("counter", -1), 999);
    EXPECT_FALSE(dir.exists("store.db.corrupt"));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(PlatformStore, CorruptFileIsSetAsideAndDefaultsReturned) {
    std::string garbage(8192, '\0');
    // A repeatable pattern that starts with 7, 138, 18, while an SQLite file starts with the
    // letter S. Being fixed, it can be compared byte for byte with the file set aside.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    dir.put("store.db", garbage);

    LogCapture logs;
    auto* store = reopen();

    EXPECT_EQ(logs.count("set aside"), 1);
    // The single line is the one counted above, so setting a file aside logs nothing else.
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
    // The second damaged file takes the next free name, with .1 at the end, so the evidence from
    // the first is not overwritten.
    EXPECT_EQ(dir.read("store.db.corrupt").substr(0, 5), "first");
    EXPECT_EQ(dir.read("store.db.corrupt.1").substr(0, 6), "second");
}

// Runs `sql` on the database file at `path` with a plain connection that
// leaves its write-ahead log behind, unmerged, when it closes.
void runLeavingTheLog(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Normally the last connection to close merges the log into the database and deletes it. This
    // switch and the autocheckpoint of 0 below keep the commit in the log. The database must
    // already be in write-ahead mode, as nothing here turns that on.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, ("PRAGMA wal_autocheckpoint=0;" + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Changes the first match only. Callers pass strings of equal length, so no byte after the match
// moves and the page layout of the file holds.
void replaceBytes(std::string& data, const std::string& from, const std::string& to) {
    const auto at = data.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    data.replace(at, from.size(), to);
}

TEST_F(PlatformStore, OpenFailuresThatAreNotDamageKeepTheFileAndRetryNextLaunch) {
    auto fill = [this] {
        auto* store = reopen();
        for (int i = 0; i < 93; ++i) store->setIntegerForKey("key_" + std::to_string(i), i);
        EXPECT_TRUE(store->flush());
        KeyValueStore::close();
    };
    struct Case {
        const char* name;
        std::function<void()> damage;     // done to the closed store
        // A shared_ptr<void> can hold any guard and still runs the right destructor when released.
        // A case that needs no guard returns null.
        std::function<std::shared_ptr<void>()> during;  // held while the launches run
        bool readable;  // the launch still shows what the file holds
    };
    const std::vector<Case> cases = {
        {"full disk", [] {}, [] { return std::make_shared<FileSizeLimit>(1024); }, true},
        {"header marks it read-only",
         [this] {
             std::string file = dir.read("store.db");
             file[18] = 3;  // the file format's write version: newer than this library writes
             dir.put("store.db", file);
         },
         [] { return nullptr; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills a new store, since the one before may have left a file that can no
        // longer be written.
        std::filesystem::remove(storePath());
        fill();
        c.damage();
        const std::string before = dir.read("store.db");
        {
            // Lives until the end of this block, so all three launches run under the condition and
            // the checks after the block run without it.
            auto held = c.during();
            LogCapture logs;
            for (int launch = 0; launch < 3; ++launch) {
                auto* store = reopen();
                EXPECT_EQ(store->getIntegerForKey("key_50", -1), c.readable ? 50 : -1);
                store->setIntegerForKey("late", 1);
                EXPECT_FALSE(store->flush()) << "the commit cannot land";
                KeyValueStore::close();
            }
            // One line for each of the three launches: the store tries the file again every time
            // and does not remember the earlier failure.
            EXPECT_EQ(logs.count("in memory"), 3);
        }
        // Compared byte for byte, so neither the failed commits nor the fallback may touch the
        // file.
        EXPECT_EQ(dir.read("store.db"), before);
        EXPECT_FALSE(dir.exists("store.db.corrupt"));
        if (std::string(c.name) == "full disk") {
            // With room again, everything is there.
            auto* store = reopen();
            for (int i = 0; i < 93; ++i) EXPECT_EQ(store->getIntegerForKey("key_" + std::to_string(i), -1), i);
        }
        KeyValueStore::close();
    }
}

TEST_F(PlatformStore, DamagedStoreIsSetAsideExactlyAsItWasWithItsLog) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;  // of the merged database file
        std::size_t rowsKept;
    };
    const std::vector<Case> cases = {
        // Passes a quick check; later writes would commit and never read back.
        {"keys out of order", [](std::string& file) {
             replaceBytes(file, "key_a", "key_X");
             replaceBytes(file, "key_c", "key_a");
             replaceBytes(file, "key_X", "key_c");
         }, 3},
        // The table's page no longer has a page type.
        {"page damaged", [](std::string& file) { file[4096] = 0x7f; }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"store.db", "store.db-wal", "store.db-shm", "store.db.corrupt", "store.db.corrupt-wal",
                                 "store.db.corrupt-shm"}) {
            std::filesystem::remove(dir.path() + name);
        }
        auto* store = reopen();
        for (const char* key : {"key_a", "key_b", "key_c"}) store->setIntegerForKey(key, 1);
        store->flush();
        KeyValueStore::close();
        std::string file = dir.read("store.db");
        c.damage(file);
        dir.put("store.db", file);
        // A later session's commit still sits in the log.
        runLeavingTheLog(storePath(), "CREATE TABLE later (n); INSERT INTO later VALUES (1);");
        const std::string database = dir.read("store.db");
        const std::string log = dir.read("store.db-wal");
        ASSERT_FALSE(log.empty());

        LogCapture logs;
        store = reopen();
        EXPECT_EQ(logs.count("set aside"), 1);
        EXPECT_EQ(dir.read("store.db.corrupt"), database);
        EXPECT_EQ(dir.read("store.db.corrupt-wal"), log);
        // The fresh store holds what still read, and works.
        EXPECT_EQ(logs.count(std::to_string(c.rowsKept) + " rows still read"), 1);
        EXPECT_EQ(store->getIntegerForKey("key_b", -1), c.rowsKept ? 1 : -1);
        store->setIntegerForKey("key_d", 4);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(reopen()->getIntegerForKey("key_d"), 4);
        KeyValueStore::close();
    }
}

// One bad page of a store of many rows: every row on the other pages is
// copied into the new store, each with its own value, and the damaged file is
// set aside as it was.
TEST_F(PlatformStore, DamagedStoreKeepsEveryRowThatStillReads) {
    constexpr int kRows = 400;  // several leaf pages
    auto keyOf = [](int i) {
        char key[48];
        std::snprintf(key, sizeof key, "already_select_option_%03d_1_2", i);
        return std::string(key);
    };
    auto* store = reopen();
    for (int i = 0; i < kRows; ++i) store->setIntegerForKey(keyOf(i), i + 1);
    ASSERT_TRUE(store->flush());
    KeyValueStore::close();
    std::string file = dir.read("store.db");
    const std::size_t pages = file.size() / 4096;
    ASSERT_GE(pages, 6u);
    // A leaf page half-way through loses its page type.
    file[(pages / 2) * 4096] = 0x7f;
    dir.put("store.db", file);

    LogCapture logs;
    store = reopen();
    std::vector<int> kept;
    for (int i = 0; i < kRows; ++i) {
        const int value = store->getIntegerForKey(keyOf(i), 0);
        if (value == 0) continue;
        EXPECT_EQ(value, i + 1) << keyOf(i);
        kept.push_back(i);
    }
    EXPECT_GT(kept.size(), kRows / 2u);
    EXPECT_LT(kept.size(), std::size_t{kRows});
    EXPECT_EQ(logs.count(std::to_string(kept.size()) + " rows still read"), 1);
    EXPECT_EQ(dir.read("store.db.corrupt"), file);
    // Kept for good: they are in the new file.
    store = reopen();
    for (int i : kept) EXPECT_EQ(store->getIntegerForKey(keyOf(i), 0), i + 1) << keyOf(i);
}

// Found by fuzzing: a store file whose probe table had lost its key passed
// the probe once, then failed it at the next launch and was set aside, so a
// write that reported landing was gone from view after a restart.
TEST_F(PlatformStore, FileWhoseTablesAreNotOursIsSetAside) {
    // SQLite takes nearly any run of words as a column type, so the first case yields a plain
    // column and no key. These files are sound as SQLite databases; only their tables and triggers
    // differ from what the store needs.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"probe table without its key",
         "DROP TABLE open_probe; CREATE TABLE open_probe (n INTEGER PRIMARP KEY, token INTEGER);"
         "INSERT INTO open_probe VALUES (1, 42);"},
        {"values table without its key", "DROP TABLE kv; CREATE TABLE kv (key, value);"},
        {"a trigger that eats writes", "CREATE TRIGGER eat AFTER INSERT ON kv BEGIN DELETE FROM kv; END;"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
        reopen()->setIntegerForKey("key_a", 1);
        KeyValueStore::getInstance()->flush();
        KeyValueStore::close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);

        LogCapture logs;
        auto* store = reopen();
        EXPECT_EQ(logs.count("set aside"), 1);
        store->setIntegerForKey("contrio_grade_1", 2);
        ASSERT_TRUE(store->flush());
        for (int launch = 0; launch < 2; ++launch) {
            EXPECT_EQ(reopen()->getIntegerForKey("contrio_grade_1"), 2) << "launch " << launch;
        }
        // Still the one from the first opening: the replacement store must pass the store's own
        // checks at both later launches.
        EXPECT_EQ(logs.count("set aside"), 1);
        KeyValueStore::close();
    }
}

TEST_F(PlatformStore, FlushTellsWhetherTheCommitLanded) {
    auto* store = reopen();
    EXPECT_TRUE(store->flush()) << "nothing to commit";
    store->setIntegerForKey("a", 1);
    EXPECT_TRUE(store->flush());
    LogCapture logs;
    {
        FileSizeLimit full(1024);
        for (int i = 0; i < 3; ++i) {
            store->setStringForKey("big_" + std::to_string(i), std::string(64 * 1024, 'x'));
            EXPECT_FALSE(store->flush());
        }
    }
    EXPECT_EQ(logs.count("store flush failed"), 1) << "one line for a run of failures";
    EXPECT_EQ(store->getStringForKey("big_0").size(), 64u * 1024) << "the session still sees what it wrote";
    // With room again the next flush lands the writes that could not.
    store->setIntegerForKey("b", 2);
    EXPECT_TRUE(store->flush());
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->getStringForKey("big_" + std::to_string(i)).size(), 64u * 1024) << i;
}

TEST_F(PlatformStore, StoreFilesAreTheOwnersAlone) {
    dir.put("old/store.db", "");
    ASSERT_EQ(::chmod((dir.path() + "old/store.db").c_str(), 0644), 0);
    for (const std::string& path : {storePath(), dir.path() + "old/store.db"}) {
        SCOPED_TRACE(path);
        KeyValueStore::openAt(path);
        KeyValueStore::getInstance()->setIntegerForKey("a", 1);
        ASSERT_TRUE(KeyValueStore::getInstance()->flush());
        for (const std::string& file : {path, path + "-wal"}) {
            struct stat info {};
            ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        }
        KeyValueStore::close();
    }
}

// A data folder the player may not write to (as another user would see a
// copied profile). The store is in WAL mode, whose index file cannot be made
// there: the launch still shows every value, the last session's unmerged
// commit included, keeps its own writes in memory, says so once, and changes
// nothing on disk.
TEST_F(PlatformStore, ReadOnlyFolderShowsTheStoredProgressAndRunsInMemory) {
    auto* store = reopen();
    for (int i = 0; i < 82; ++i) store->setIntegerForKey("key_" + std::to_string(i), i + 1);
    ASSERT_TRUE(store->flush());
    KeyValueStore::close();
    runLeavingTheLog(storePath(), "INSERT INTO kv VALUES ('late', 7);");
    const std::string before = dir.read("store.db") + dir.read("store.db-wal");
    // Root writes anywhere: the reader runs as nobody, in a folder of root's.
    const bool asRoot = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir.path().c_str(), asRoot ? 0755 : 0500), 0);
    for (const char* name : {"store.db", "store.db-wal"}) {
        if (asRoot) {
            ASSERT_EQ(::chmod((dir.path() + name).c_str(), 0644), 0);
        }
    }
    std::filesystem::remove(dir.path() + "store.db-shm");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        int wrong = 0;
        {
            LogCapture logs;
            KeyValueStore::openAt(storePath());
            auto* reader = KeyValueStore::getInstance();
            for (int i = 0; i < 82; ++i) wrong += reader->getIntegerForKey("key_" + std::to_string(i), 0) != i + 1;
            wrong += reader->getIntegerForKey("late", 0) != 7;
            reader->setIntegerForKey("key_0", 100);
            wrong += reader->flush() ? 1 : 0;
            wrong += reader->getIntegerForKey("key_0", 0) != 100;
            wrong += logs.count("running in memory") != 1;
            KeyValueStore::close();
            wrong += logs.count("running in memory") != 1;
        }
        ::_exit(wrong > 9 ? 9 : wrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the reader (10: could not become nobody)";
    EXPECT_EQ(dir.read("store.db") + dir.read("store.db-wal"), before);
}

TEST_F(PlatformStore, UnopenableLocationRunsFromDefaultsInMemory) {
    LogCapture logs;
    KeyValueStore::openAt(dir.path() + "missing-folder/store.db");
    auto* store = KeyValueStore::getInstance();
    EXPECT_EQ(logs.count("in memory"), 1);
    store->setIntegerForKey("k", 4);
    EXPECT_EQ(store->getIntegerForKey("k"), 4);
    // The values can be read in this session, but flush must not claim that they reached a disk.
    EXPECT_FALSE(store->flush());
}

}  // namespace
