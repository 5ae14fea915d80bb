/*
 * Forwards the house interstitial's set-up, show and cancel operations to a Java class as static
 * calls. Only the set-up carries data: two strings.
 */
#include "Ads/HouseAd.h"

#include <cstdarg>
#include <string>

#include "Util/JavaClasses.h"
#include "engine/platform/JavaBridge.h"

namespace SDK {

void HouseAd::initInterstitial(const char* serviceUrl, ...) {
    va_list rest;
    va_start(rest, serviceUrl);
    // The compiler cannot check this argument: callers must pass a second const char*, since
    // reading one that was not passed is undefined. A null pointer is fine and becomes an empty
    // string.
    const char* key = va_arg(rest, const char*);
    va_end(rest);
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kHouseAd, "initInterstitial",
                                             "(Ljava/lang/String;Ljava/lang/String;)V",
                                             {std::string(serviceUrl ? serviceUrl : ""), std::string(key ? key : "")});
}

void HouseAd::showInterstitial() {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kHouseAd, "showInterstitial", "()V", {});
}

void HouseAd::cancelInterstitial() {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kHouseAd, "cancelInterstitial", "()V", {});
}

}  // namespace SDK
