/*
 * Hands the three strings on unchanged, in the order text, picture, link, to the static Java
 * method through the bridge.
 */
#include "Util/Share.h"

#include "Util/JavaClasses.h"
#include "engine/platform/JavaBridge.h"

void Share::twitter(const std::string& text, const std::string& picture, const std::string& link) {
    engine::JavaBridge::callStaticVoidMethod(JavaClasses::kShare, "twitter",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                             {text, picture, link});
}
