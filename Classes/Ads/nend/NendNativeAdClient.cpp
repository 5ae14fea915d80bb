/*
 * Delivers one ad per load request from the main-thread queue, taking it from a local JSON file or
 * from a replaceable house-ad source. The file path and the source are shared by all clients,
 * while each client owns the ad it delivered last. Both are read at delivery, so a change made
 * after loadAd() but before its turn still counts.
 */
#include "Ads/nend/NendNativeAdClient.h"

#include <utility>

#include "BuildSettings.h"
#include "Util/UtilJson.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"

namespace nend_module {

namespace {

std::string& localAdFile() {
    static std::string path = BuildSettings::kNendLocalAdFile;
    return path;
}

NendNativeAdClient::HouseAdSource& houseAdSource() {
    static NendNativeAdClient::HouseAdSource source;
    return source;
}

// A missing member and one that is not a string both give an empty string, which lets
// readLocalAd() reject them with one test.
std::string member(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* found = UtilJson::findMember(object, name);
    if (!found || !found->IsString()) return {};
    return std::string(found->GetString(), found->GetStringLength());
}

// Only web links leave the game; anything else in the file is refused.
bool isWebLink(const std::string& link) { return link.starts_with("https://") || link.starts_with("http://"); }

// The ad of the local file, or nullptr when it is missing or incomplete.
std::unique_ptr<NendNativeAd> readLocalAd(const std::string& path) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document document;
    if (!UtilJson::parse(document, text) || !document.IsObject()) return nullptr;
    std::string pr = member(document, "pr"), shortText = member(document, "shortText"),
                link = member(document, "link");
    if (pr.empty() || shortText.empty() || !isWebLink(link)) return nullptr;
    return std::make_unique<NendNativeAd>(std::move(pr), std::move(shortText), std::move(link));
}

}  // namespace

NendNativeAdClient::NendNativeAdClient(const std::string&, const std::string& spotId) : spotId(spotId) {}

// Queued deliveries hold their own reference to the flag, so they can still read it after the
// client is gone. It is a plain bool, so destroy the client on the main thread.
NendNativeAdClient::~NendNativeAdClient() { *alive = false; }

void NendNativeAdClient::setLocalAdFile(const std::string& path) { localAdFile() = path; }

void NendNativeAdClient::setHouseAdSource(HouseAdSource source) { houseAdSource() = std::move(source); }

void NendNativeAdClient::loadAd(Callback callback) {
    engine::MainThreadQueue::post([this, alive = alive, callback = std::move(callback)] {
        if (*alive) deliver(callback);
    });
}

void NendNativeAdClient::deliver(const Callback& callback) {
    const std::string path = localAdFile();
    if (path.empty()) {
        // Assigning here destroys the previous ad, so pointers from an earlier load end now, even
        // if this load fails.
        ad = houseAdSource() ? houseAdSource()(spotId) : nullptr;
        if (!ad) {
            callback(nullptr, kLoadNoAd, "no ad network on this platform");
            return;
        }
        engine::log("nend: spot %s shows a house ad", spotId.c_str());
        callback(ad.get(), kLoadSuccess, "");
        return;
    }
    // A path that is set but unusable fails the load; it does not fall back to the house-ad
    // source.
    ad = readLocalAd(path);
    if (!ad) {
        engine::log("nend: local ad file %s unusable (needs pr, shortText and an http(s) link)", path.c_str());
        callback(nullptr, kLoadInvalidAd, "unusable local ad file");
        return;
    }
    engine::log("nend: spot %s loaded the local ad", spotId.c_str());
    callback(ad.get(), kLoadSuccess, "");
}

}  // namespace nend_module
