/*
 * Builds the two ad providers, owns them through raw pointers in a map and looks them up by kind.
 * The registry must be created and then init() run before a provider is used. An interstitial
 * counter kept in the key-value store survives between launches.
 */
#include "Ads/AdsManager.h"

#include "Ads/Admob.h"
#include "Ads/HouseAd.h"
#include "BuildSettings.h"
#include "engine/platform/KeyValueStore.h"

namespace SDK {

AdsManager::~AdsManager() { releaseProviders(); }

void AdsManager::releaseProviders() {
    for (auto& [kind, provider] : ads) {
        // Any pointer getAds() handed out earlier dangles after this, so callers should look the
        // provider up again.
        delete provider;
        provider = nullptr;
    }
    ads.clear();
}

void AdsManager::init() {
    releaseProviders();  // a second init must not leak the first providers
    auto* admob = new Admob();
    admob->initBanner(BuildSettings::kAdmobBannerId);
    admob->initInterstitial(BuildSettings::kAdmobInterstitialId);
    admob->initRectangle(BuildSettings::kAdmobRectangleId);
    admob->setBannerBottom();
    ads[kAdTypeAdmob] = admob;
    admob->hideBanner();
    admob->hideRectangle();

    auto* houseAd = new HouseAd();
    houseAd->initInterstitial(BuildSettings::kHouseAdUrl, BuildSettings::kHouseAdKey);
    ads[kAdTypeHouseAd] = houseAd;
}

Ads* AdsManager::getAds(kAdType kind) const {
    auto found = ads.find(kind);
    return found == ads.end() ? nullptr : found->second;
}

// Stops the program if the registry was not created.
Ads* admob() { return Singleton<AdsManager>::getInstance()->getAds(kAdTypeAdmob); }

void AdsManager::showInterstitialIfNeed() {
    auto* store = engine::KeyValueStore::getInstance();
    int count = store->getIntegerForKey("count_interstitial", 0);
    // From 0, visits one to four store 1 to 4; the fifth shows the ad and stores 1, so the next is
    // the ninth.
    if (count > 3) {
        getAds(kAdTypeAdmob)->showInterstitial();
        count = 0;
    }
    store->setIntegerForKey("count_interstitial", count + 1);
}

}  // namespace SDK
