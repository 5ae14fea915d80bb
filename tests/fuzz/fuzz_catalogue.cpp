// A downloaded presents catalogue: the check before it replaces the stored
// one, then lookups on the stored file. A catalogue the check lets through is
// read where it lies (never set aside); anything else gives defaults, no crash.
#include <cstdlib>
#include <filesystem>

#include "Manager/PresentDataManager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writableFolder();
    const std::string body = fuzzsupport::text(data, size);
    PresentDataManager* manager = PresentDataManager::getInstance();
    rapidjson::Document document;
    const bool accepted = UtilJson::parse(document, body) && !manager->downloadedFileName(document).empty();
    fuzzsupport::putWritable("presents.json", body);
    for (ContrioGrade grade : Const::getAlignmentPresents()) manager->getPresentData(static_cast<int>(size % 20), grade);
    if (accepted && !std::filesystem::exists(fuzzsupport::writableFolder() + "presents.json")) std::abort();
    fuzzsupport::clearWritable();
    return 0;
}
