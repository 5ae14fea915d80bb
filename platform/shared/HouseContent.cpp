/*
 * Loads the game's own tips and invitations from a JSON asset and deals them out in turn. `load`
 * parses the file into two lists; each has its own position, which `nextNative` and
 * `nextRectangle` advance through `takeNext`. Progress numbers are filled in when an entry is
 * handed out, not at loading, so they are current. `installHouseAds` connects the native list to
 * the ad client with a callback that shares ownership of the content.
 */
#include "HouseContent.h"

#include <utility>

#include "Ads/nend/NendNativeAdClient.h"
#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "UI/UIEndingListNode.h"
#include "Util/Const.h"
#include "Util/Share.h"
#include "Util/UtilJson.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string stringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* found = UtilJson::findMember(object, name);
    if (!found || !found->IsString()) return {};
    return std::string(found->GetString(), found->GetStringLength());
}

// The entries of the array `name`; an entry without text is left out.
std::vector<HouseEntry> entries(const rapidjson::Value& document, const char* name) {
    std::vector<HouseEntry> found;
    const rapidjson::Value* list = UtilJson::findMember(document, name);
    if (!list || !list->IsArray()) return found;
    for (const rapidjson::Value& item : list->GetArray()) {
        // Only the exact word "share" makes an entry share; a missing or different `tap` does not.
        // Tag and title may be empty.
        HouseEntry entry{stringMember(item, "tag"), stringMember(item, "title"), stringMember(item, "text"),
                         stringMember(item, "tap") == "share"};
        if (!entry.text.empty()) found.push_back(std::move(entry));
    }
    return found;
}

int collectedPresents() {
    int collected = 0;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        collected += EndingCollection::collectedCount(ContrioDataManager::getInstance()->getHasPresents(id));
    }
    return collected;
}

std::optional<HouseEntry> takeNext(std::vector<HouseEntry>& list, std::size_t& next) {
    if (list.empty()) return std::nullopt;
    // Wraps round: with three entries the positions 0, 1, 2, 3 give entries 0, 1, 2, 0. The entry
    // is a copy, so the stored text keeps its placeholders for the next round.
    HouseEntry entry = list[next++ % list.size()];
    // The records are read only for an entry that shows them.
    if (entry.text.find('{') != std::string::npos) {
        const int total = Const::kContrioCount * static_cast<int>(Const::getAlignmentPresents().size());
        entry.text = fillProgress(entry.text, collectedPresents(), total);
    }
    return entry;
}

void replaceAll(std::string& text, const std::string& token, const std::string& value) {
    // The search resumes behind the inserted value, so a value that held the token itself could
    // not loop for ever.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

}  // namespace

HouseContent HouseContent::load(const std::string& path) {
    HouseContent content;
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document document;
    // The lookups below need an object, so an array or a bare value at the top is refused too. A
    // missing list or share text is no failure and just stays empty.
    if (text.empty() || !UtilJson::parse(document, text) || !document.IsObject()) {
        engine::logWarning("house content %s is missing or not a JSON object: no house content", path.c_str());
        return content;
    }
    content.native = entries(document, "native");
    content.rectangle = entries(document, "rectangle");
    content.shareText = stringMember(document, "share");
    return content;
}

std::optional<HouseEntry> HouseContent::nextNative() { return takeNext(native, nextNativeIndex); }

std::optional<HouseEntry> HouseContent::nextRectangle() { return takeNext(rectangle, nextRectangleIndex); }

std::string fillProgress(const std::string& text, int collected, int total) {
    std::string filled = text;
    // With 3 and 40, "{collected}/{total}" becomes "3/{total}" here and "3/40" after the next
    // line.
    replaceAll(filled, "{collected}", std::to_string(collected));
    replaceAll(filled, "{total}", std::to_string(total));
    return filled;
}

void installHouseAds(std::shared_ptr<HouseContent> content) {
    // The captured shared pointer keeps the content alive for as long as the callback exists; the
    // string argument is ignored.
    nend_module::NendNativeAdClient::setHouseAdSource(
        [content](const std::string&) -> std::unique_ptr<nend_module::NendNativeAd> {
            std::optional<HouseEntry> entry = content->nextNative();
            if (!entry) return nullptr;
            std::function<void()> onTap;
            if (entry->shares) {
                // Captures its own copy of the text, so a later tap does not depend on the content
                // or the entry. Entries that do not share leave `onTap` empty.
                onTap = [text = content->getShareText()] { Share::twitter(text, "", BuildSettings::kStoreUrl); };
            }
            return std::make_unique<nend_module::NendNativeAd>(entry->tag, entry->text, std::move(onTap));
        });
}
