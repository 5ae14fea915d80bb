#pragma once
// The maker's own full-screen ad, fetched and shown by the app's Java class
// HouseAd from the house-ad service.
#include "Ads/Ads.h"

namespace SDK {

class HouseAd : public Ads {
public:
    // Arguments: the service address, then the app's key (a second const char*).
    void initInterstitial(const char* serviceUrl, ...) override;
    void showInterstitial() override;
    void cancelInterstitial() override;
};

}  // namespace SDK
