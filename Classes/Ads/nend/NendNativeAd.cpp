#include "Ads/nend/NendNativeAd.h"

#include <utility>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/Node.h"

namespace nend_module {

namespace {

// A tap on `view` (pressed and released inside it) opens `link`.
void openOnTap(engine::Node* view, const std::string& link) {
    auto* listener = engine::addTouchListener(view, true);
    listener->onTouchBegan = [view](engine::Touch* touch) {
        return view->isVisibleInTree() && view->containsShownWorldPoint(touch->getLocation());
    };
    listener->onTouchEnded = [view, link](engine::Touch* touch) {
        if (!view->containsShownWorldPoint(touch->getLocation())) return;
        engine::JavaBridge::callStaticVoidMethod(kJavaClass, kJavaOpenLink, kJavaOpenLinkSignature, {link});
    };
}

}  // namespace

NendNativeAd::NendNativeAd(std::string prText, std::string shortText, std::string link)
    : prText(std::move(prText)), shortText(std::move(shortText)), link(std::move(link)) {}

std::string NendNativeAd::prTextForAdvertisingExplicitly(int) const { return prText; }

void NendNativeAd::activateAdView(engine::Node* node, engine::Node* prLabel) {
    openOnTap(node, link);
    openOnTap(prLabel, link);
}

}  // namespace nend_module
