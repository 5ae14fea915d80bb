#pragma once
// AdMob banner, interstitial and rectangle ad, shown by the app's Java class
// AdMob. Only the first argument of the init operations is used.
#include "Ads/Ads.h"

namespace SDK {

class Admob : public Ads {
public:
    void initBanner(const char* unitId, ...) override;
    void showBanner() override;
    void hideBanner() override;
    void setBannerTop() override;
    void setBannerBottom() override;
    void initInterstitial(const char* unitId, ...) override;
    void showInterstitial() override;
    void initRectangle(const char* unitId, ...) override;
    void showRectangle() override;
    void hideRectangle() override;
    void setRectangleBottomMargin(float margin) override;
};

}  // namespace SDK
