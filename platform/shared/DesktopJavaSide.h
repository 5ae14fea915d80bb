#pragma once
// Desktop stand-ins for the app's Java classes (AdMob, HouseAd,
// GoogleAnalytics, Share) and for the native-ad module's Java side, registered
// on the engine's Java bridge under the same class, method and signature the
// game calls.
// Implemented: every method the game calls; ads and analytics become log
// lines, a share or a tapped native ad opens its page in the user's browser.
// Not: real ads (HouseContent fills their places).
#include <functional>
#include <string>

// Shows a page outside the game (the desktop's opener, a new browser tab);
// false when it could not.
using LinkOpener = std::function<bool(const std::string& url)>;
// `openLink` empty (a scripted run) logs the pages a share or an ad would open instead of opening them.
void registerDesktopJavaSide(LinkOpener openLink);

// Where the ads of a phone would stand now, as the game's calls left them.
struct DesktopAdState {
    bool bannerShown = false;
    bool bannerAtTop = false;
    bool rectangleShown = false;
    float rectangleBottomMargin = 0;  // as the game passed it
    unsigned admobInterstitials = 0;  // shown so far
    unsigned houseInterstitials = 0;
};
const DesktopAdState& desktopAdState();
