#pragma once
// The phone a desktop or browser window stands in for. Rules about the kind of
// device (the small-screen test) answer from it, so the game behaves the same
// at any window size: a phone 360 dp wide at three pixels per dp, like the one
// the ad-slot frames are drawn for.
#include "engine/app/Director.h"

inline constexpr float kStandInPhoneWidth = 1080, kStandInPhoneHeight = 1920;
// Ad sizes are in density-independent pixels; the phone shows the 640-unit
// design across its 360 dp.
inline constexpr float kDesignUnitsPerDp = 640.0f / 360.0f;
inline constexpr float kRectangleWidthDp = 300, kRectangleHeightDp = 250;

// Tells the director the game runs on that phone.
inline void useStandInPhoneScreen() {
    engine::Director::getInstance()->setDeviceScreenSize(kStandInPhoneWidth, kStandInPhoneHeight);
}
