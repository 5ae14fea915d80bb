#include "Manager/PresentDataManager.h"

#include <ctime>
#include <utility>

#include "Manager/DataDownloader.h"
#include "Util/UtilJson.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kSource = "Classes/Manager/PresentDataManager";
constexpr const char* kCatalogueFile = "presents.json";

// A catalogue entry's keys through checked reads; false (and a log line
// naming the key) when one is missing or mistyped.
bool readPresent(const rapidjson::Value& entry, const std::string& key, Present& present) {
    const rapidjson::Value* name = UtilJson::findMember(entry, "name");
    const rapidjson::Value* text = UtilJson::findMember(entry, "text");
    const rapidjson::Value* place = UtilJson::findMember(entry, "place_id");
    const char* bad = !name || !name->IsString()   ? "name"
                      : !text || !text->IsString() ? "text"
                      : !place || !place->IsInt()  ? "place_id"
                                                   : nullptr;
    if (bad) {
        engine::log("%s: key \"%s\" of \"%s\" is missing or mistyped", kCatalogueFile, bad, key.c_str());
        return false;
    }
    present.name.assign(name->GetString(), name->GetStringLength());
    present.text.assign(text->GetString(), text->GetStringLength());
    present.place = Const::convertIntegerToPresentPlace(place->GetInt());
    return true;
}

}  // namespace

PresentDataManager* PresentDataManager::getInstance() {
    static PresentDataManager* instance = new PresentDataManager();
    return instance;
}

std::string PresentDataManager::getFileFullPath(const std::string& name) const { return name; }

Present PresentDataManager::getPresentData(int contrioId, ContrioGrade grade) {
    engine::log("getPresentData");
    const std::string fileName = getFileFullPath(kCatalogueFile);
    const std::string key = std::to_string(contrioId) + Const::convertContrioGradeToString(grade);
    Present present;
    UtilJson::readDataFile(fileName, [&](const rapidjson::Document& document, bool fromWritableFolder) -> std::string {
        const rapidjson::Value* data = UtilJson::findMember(document, "data");
        if (!data || !data->IsObject()) {
            // Shipped data stops here; an outside file is refused.
            if (!fromWritableFolder) UtilJson::failCheck("data.IsObject()", kSource, fileName);
            return fileName + ": data.IsObject() does not hold";
        }
        // A missing or broken entry spoils one present, not the catalogue.
        const rapidjson::Value* entry = UtilJson::findMember(*data, key.c_str());
        if (!entry) {
            engine::log("%s: no present \"%s\"", fileName.c_str(), key.c_str());
        } else if (!readPresent(*entry, key, present)) {
            present = {};
        }
        return {};
    });
    return present;
}

void PresentDataManager::loadPresentData(const std::string& urlFormat, std::function<void()> onSuccess,
                                         std::function<void()> onFailure) {
    engine::log("loadPresentData");
    const std::string url = DataDownloader::formatAddress(urlFormat, static_cast<long long>(std::time(nullptr)));
    DataDownloader::start(
        url, [this](const rapidjson::Document& document) { return downloadedFileName(document); },
        std::move(onSuccess), std::move(onFailure));
}

std::string PresentDataManager::downloadedFileName(const rapidjson::Document& document) const {
    const rapidjson::Value* data = UtilJson::findMember(document, "data");
    if (!data || !data->IsObject()) {
        engine::log("data error!!");
        return {};
    }
    return getFileFullPath(kCatalogueFile);
}
