#pragma once
// The persistent key-value store: typed values under string keys, in a file
// only its owner may read. Writes are visible at once; flush() makes them
// durable (a kill -9 after flush loses nothing). A write that cannot land (a
// full disk) stays visible and goes again with every later flush until one
// lands. A damaged store (corrupt, not a database, failing its integrity
// check or a write-and-read-back probe) is set aside with one log line, and
// every row that still reads goes into the new store. Any other failure to
// open (full disk, I/O error, lock, a read-only folder) leaves the file
// alone: that launch runs in memory from what the file still gives to read
// (through a private copy when it cannot be read in place), and the next
// launch tries again.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
public:
    static KeyValueStore* getInstance();
    // Closes the open store and opens the one at `path` (tests, and the
    // desktop default "<writable>/store.db").
    static void openAt(const std::string& path);
    // Closes the store (flushing it) so the next getInstance() reopens.
    static void close();
    // How commits reach the file: through a write-ahead log (the default), or
    // a rollback journal where the file system cannot share memory for the
    // log's index (the web build). For stores opened afterwards.
    enum class Journal { WriteAhead, Rollback };
    static void setJournal(Journal journal);

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Commits every write so far to storage; false when they did not all land
    // there (a failure is logged once, not at every flush of a failing run).
    bool flush();

    ~KeyValueStore();

private:
    explicit KeyValueStore(const std::string& path);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
