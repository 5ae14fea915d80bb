// The property-list reader on any text; whatever it reads, the writer must
// write in a form that reads back to the same text.
#include <cstdlib>

#include "engine/platform/PropertyList.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writableFolder();
    const auto read = engine::parsePropertyListDictionary(fuzzsupport::text(data, size), "fuzz input");
    if (!read) return 0;
    const std::string written = engine::formatPropertyListDictionary(*read);
    const auto reread = engine::parsePropertyListDictionary(written, "rewritten");
    if (!reread || engine::formatPropertyListDictionary(*reread) != written) std::abort();
    return 0;
}
