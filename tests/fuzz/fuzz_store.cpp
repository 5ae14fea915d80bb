// The key-value store opened on a damaged file: it reads, takes a write and
// flushes without crashing, and a flush that reports success reads back after
// a restart.
#include <cstdlib>

#include "engine/platform/KeyValueStore.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writableFolder() + "store.db";
    fuzzsupport::putWritable("store.db", fuzzsupport::text(data, size));
    engine::KeyValueStore::openAt(path);
    auto* store = engine::KeyValueStore::getInstance();
    store->getIntegerForKey("contrio_grade_0");
    store->getStringForKey("already_select_option_0_1_2");
    store->setIntegerForKey("contrio_grade_1", 2);
    const bool landed = store->flush();
    engine::KeyValueStore::openAt(path);
    if (landed && engine::KeyValueStore::getInstance()->getIntegerForKey("contrio_grade_1") != 2) std::abort();
    engine::KeyValueStore::openAt(":memory:");
    fuzzsupport::clearWritable();
    return 0;
}
