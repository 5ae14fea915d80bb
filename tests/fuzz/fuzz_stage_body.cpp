// A downloaded stage body: the check that stands before it replaces a stage,
// then the reader on the stored file. A body the check lets through must read
// back as the stage it names; any other body, lying in the writable folder as
// damage would leave it, must give the reader's fallback and no crash.
#include <cstdlib>

#include "Manager/ContrioDataManager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writableFolder();
    const std::string body = fuzzsupport::text(data, size);
    ContrioDataManager* manager = ContrioDataManager::getInstance();
    rapidjson::Document document;
    std::string stored;
    const int id = 3;
    if (UtilJson::parse(document, body)) stored = manager->downloadedFileName(document, id);
    fuzzsupport::putWritable(stored.empty() ? "contrio_3.json" : stored, body);
    const Contrio stage = manager->getContrioData(id);
    if (!stored.empty() && stage.id != id) std::abort();  // the check let through what the reader refuses
    fuzzsupport::clearWritable();
    return 0;
}
