#pragma once
// Loads native ads for one placement (API key and spot id). The result comes
// later, on the main thread, never inside loadAd(); deleting the client first
// cancels it. On desktop there is no ad network: a load takes the local ad
// file the build names (JSON with "pr", "shortText" and an http(s) "link"),
// else the house ad the platform hands out, else fails.
#include <functional>
#include <memory>
#include <string>

#include "Ads/nend/NendNativeAd.h"
#include "Ads/nend/NendNativeAdBinder.h"

namespace nend_module {

// Result codes of a load; only kLoadSuccess comes with an ad.
inline constexpr int kLoadSuccess = 200;
inline constexpr int kLoadNoAd = 204;       // no ad to deliver (no ad network)
inline constexpr int kLoadInvalidAd = 422;  // the ad data could not be used

class NendNativeAdClient {
public:
    // The ad (owned by the client) or nullptr, the result code, an error text.
    using Callback = std::function<void(NendNativeAd* ad, int resultCode, const std::string& errorText)>;

    // The desktop module has no network to show the key to; it names the spot in its log.
    NendNativeAdClient(const std::string& apiKey, const std::string& spotId);
    ~NendNativeAdClient();
    NendNativeAdClient(const NendNativeAdClient&) = delete;
    NendNativeAdClient& operator=(const NendNativeAdClient&) = delete;

    // Asks for one ad; `callback` runs once, from the main-thread queue. The
    // ad it gets stays valid until the next load or the client's end.
    void loadAd(Callback callback);

    // The local ad file loads read ("" for none); the build setting by default.
    static void setLocalAdFile(const std::string& path);
    // Makes the house ad for a spot id, or nullptr for none.
    using HouseAdSource = std::function<std::unique_ptr<NendNativeAd>(const std::string& spotId)>;
    // What a load without a local ad file delivers (empty: nothing, the load fails).
    static void setHouseAdSource(HouseAdSource source);

private:
    // Reads the local ad file into `ad` and reports the outcome.
    void deliver(const Callback& callback);

    std::string spotId;
    std::unique_ptr<NendNativeAd> ad;
    // Shared with queued deliveries; false once the client is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace nend_module
