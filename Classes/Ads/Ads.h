#pragma once
// The interface every ad provider implements. Each operation has a harmless
// default, so a provider overrides only what its network supports.
#include <functional>

namespace SDK {

enum kAdType {
    kAdTypeAdmob = 0,
    kAdTypeHouseAd = 4,
};

class Ads {
public:
    virtual ~Ads() = default;

    virtual void initBanner(const char* unitId, ...) { (void)unitId; }
    virtual void showBanner() { bannerVisible = true; }
    virtual void hideBanner() { bannerVisible = false; }
    virtual void setBannerTop() { bannerPosition = 1; }
    virtual void setBannerBottom() { bannerPosition = 2; }

    virtual void initInterstitial(const char* unitId, ...) { (void)unitId; }
    virtual void showInterstitial() {}
    virtual void cancelInterstitial() {}

    virtual void initRectangle(const char* unitId, ...) { (void)unitId; }
    virtual void showRectangle() { rectangleVisible = true; }
    virtual void hideRectangle() { rectangleVisible = false; }
    // Gap between the rectangle ad and the bottom edge, in design units.
    virtual void setRectangleBottomMargin(float margin) { (void)margin; }

    // Rewarded movies: part of the interface, used by no provider of this game.
    virtual void initMovieReward(const char* unitId, ...) { (void)unitId; }
    virtual bool getIsReward() { return false; }
    virtual void loadMovieReward() {}
    virtual void showMovieReward() {}
    virtual void setMovieClosedCallback(std::function<void(bool)> callback) { (void)callback; }
    virtual void setMovieShowdedCallback(std::function<void()> callback) { (void)callback; }
    virtual void setMovieDidLoadCallback(std::function<void()> callback) { (void)callback; }
    virtual bool isMovieAvailable() { return movieAvailable; }

    bool bannerVisible = false;
    bool rectangleVisible = false;
    bool movieAvailable = false;
    int bannerPosition = 0;  // 0 unset, 1 top, 2 bottom
};

}  // namespace SDK
