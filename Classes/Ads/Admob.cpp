/*
 * Turns the banner, rectangle and interstitial operations into static void calls on one Java
 * class. Each override passes a Java method name and a matching JNI signature to a shared helper.
 * No result comes back, and the visibility and position fields of the base class are not updated
 * here.
 */
#include "Ads/Admob.h"

#include <string>

#include "Util/JavaClasses.h"
#include "engine/platform/JavaBridge.h"

namespace SDK {
namespace {

// The signature must describe exactly what arguments holds: "(F)V" goes with one float, "()V" with
// the default empty list.
void callAdMob(const char* method, const char* signature, std::vector<engine::JavaArgument> arguments = {}) {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kAdMob, method, signature, arguments);
}

// Building a std::string from a null pointer is undefined, so a null unit id is sent as an empty
// string.
void callAdMobWithUnitId(const char* method, const char* unitId) {
    callAdMob(method, "(Ljava/lang/String;)V", {std::string(unitId ? unitId : "")});
}

}  // namespace

void Admob::initBanner(const char* unitId, ...) { callAdMobWithUnitId("initBanner", unitId); }
void Admob::initRectangle(const char* unitId, ...) { callAdMobWithUnitId("initRectangle", unitId); }
void Admob::initInterstitial(const char* unitId, ...) { callAdMobWithUnitId("initInterstitial", unitId); }
void Admob::showBanner() { callAdMob("showBanner", "()V"); }
void Admob::hideBanner() { callAdMob("hideBanner", "()V"); }
void Admob::setBannerTop() { callAdMob("setBannerTop", "()V"); }
void Admob::setBannerBottom() { callAdMob("setBannerBottom", "()V"); }
void Admob::showInterstitial() { callAdMob("showInterstitial", "()V"); }
void Admob::showRectangle() { callAdMob("showRectangle", "()V"); }
void Admob::hideRectangle() { callAdMob("hideRectangle", "()V"); }
void Admob::setRectangleBottomMargin(float margin) { callAdMob("setRectangleBottomMargin", "(F)V", {margin}); }

}  // namespace SDK
