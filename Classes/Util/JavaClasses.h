#pragma once
// Class names of the app's Java side, as the bridge looks them up.
namespace JavaClasses {
inline constexpr const char* kAdMob = "org/contrio/app/AdMob";
inline constexpr const char* kHouseAd = "org/contrio/app/HouseAd";
inline constexpr const char* kGoogleAnalytics = "org/contrio/app/GoogleAnalytics";
inline constexpr const char* kShare = "org/contrio/app/Share";
}  // namespace JavaClasses
