/*
 * Passes each report straight to a static method of one Java class through the bridge, keeping no
 * state here. The signature strings are JNI descriptors, so each must match its Java method
 * exactly.
 */
#include "Util/GoogleAnalytics.h"

#include "Util/JavaClasses.h"
#include "Util/UtilString.h"
#include "engine/platform/JavaBridge.h"

// Stage id 0 gives "Stage 1".
std::string GAEventCategory::contrioId(int id) { return UtilString::format("Stage %d", id + 1); }

void GoogleAnalytics::setup(const std::string& propertyId) {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "setup", "(Ljava/lang/String;)V",
                                             {propertyId});
}

void GoogleAnalytics::trackView(const std::string& screen) {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "trackView", "(Ljava/lang/String;)V",
                                             {screen});
}

void GoogleAnalytics::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                                 int value) {
    // Three strings, then an int (I), returning void (V); the argument list must keep this order
    // and these types.
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "trackEvent",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                                             {category, action, label, value});
}
