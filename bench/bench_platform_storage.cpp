// Cost of durability: the store's commit-per-write (as the game flushes after
// every write) against batched writes, and the atomic file write against a
// plain overwrite. Compare the pairs within one run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        // Beside the working directory, not /tmp, which may be memory-backed.
        std::string pattern = (std::filesystem::current_path() / "bench-storage-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "./";
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    // Ends with a slash, so callers append a file name directly.
    std::string path_;
};

void BM_StoreFlushEveryWrite(benchmark::State& state) {
    BenchFolder folder;
    engine::KeyValueStore::openAt(folder.path() + "store.db");
    auto* store = engine::KeyValueStore::getInstance();
    int i = 0;
    for (auto _ : state) {
        // i % 64 cycles through 64 keys, so the store stops gaining keys after 64 writes, while i
        // gives a key a new value each time: key 0 gets 0, then 64.
        store->setIntegerForKey("already_select_option_" + std::to_string(i % 64), i);
        ++i;
        // Inside the timed loop on purpose: the commit is the cost being measured.
        store->flush();
    }
    // Must come before folder goes out of scope, because its destructor deletes the directory
    // holding the open store.
    engine::KeyValueStore::close();
}
// The framework may call the function several times with growing iteration counts, so each call
// opens its own store and starts i at 0.
BENCHMARK(BM_StoreFlushEveryWrite);

void BM_StoreWritesFlushedPerHundred(benchmark::State& state) {
    BenchFolder folder;
    engine::KeyValueStore::openAt(folder.path() + "store.db");
    auto* store = engine::KeyValueStore::getInstance();
    int i = 0;
    for (auto _ : state) {
        store->setIntegerForKey("already_select_option_" + std::to_string(i % 64), i);
        ++i;
        // i has already been incremented, so the flush follows the 100th, 200th and later
        // hundredth writes. Of 250 writes the last 50 get no flush inside the timed loop.
        if (i % 100 == 0) store->flush();
    }
    engine::KeyValueStore::close();
}
BENCHMARK(BM_StoreWritesFlushedPerHundred);

// Shared by both file benchmarks, so they differ in the way of writing and not in the bytes.
const std::string kPlistSizedText(400, 'p');

void BM_FileAtomicWrite(benchmark::State& state) {
    BenchFolder folder;
    const std::string target = folder.path() + "contrio_0.plist";
    // The first pass creates the target and later ones replace it.
    for (auto _ : state) benchmark::DoNotOptimize(engine::FileUtils::getInstance()->writeStringToFile(kPlistSizedText, target));
}
BENCHMARK(BM_FileAtomicWrite);

void BM_FilePlainOverwrite(benchmark::State& state) {
    BenchFolder folder;
    const std::string target = folder.path() + "contrio_0.plist";
    // The temporary stream is destroyed at the end of the statement, so each pass includes open,
    // truncate, write and close, but no sync to disk.
    for (auto _ : state) std::ofstream(target, std::ios::binary | std::ios::trunc) << kPlistSizedText;
}
BENCHMARK(BM_FilePlainOverwrite);

}  // namespace
