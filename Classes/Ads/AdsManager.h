#pragma once
// The registry of ad providers, one per kind, owned here for the life of the
// process (created at start-up through Singleton<SDK::AdsManager>).
#include <map>

#include "Ads/Ads.h"
#include "Ads/Singleton.h"

namespace SDK {

class AdsManager : public Singleton<AdsManager> {
public:
    ~AdsManager() override;

    // Creates, configures and registers the AdMob and house-ad providers.
    void init();
    // The provider registered under `kind`, or nullptr.
    Ads* getAds(kAdType kind) const;
    // Counts visits under "count_interstitial"; every fourth after the first
    // four shows the AdMob interstitial.
    void showInterstitialIfNeed();

private:
    friend class Singleton<AdsManager>;
    AdsManager() = default;
    void releaseProviders();

    std::map<kAdType, Ads*> ads;
};

// The AdMob provider of the process-wide registry; nullptr before init().
Ads* admob();

}  // namespace SDK
