/*
 * Holds an ad's texts and the action a tap runs, and attaches that action to two nodes. An ad made
 * from a link gets an action that calls Java; one made from a function uses it directly.
 */
#include "Ads/nend/NendNativeAd.h"

#include <utility>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/Node.h"

namespace nend_module {

namespace {

// A tap on `view` (pressed and released inside it) runs `onTap`.
void onTapOf(engine::Node* view, const std::function<void()>& onTap) {
    auto* listener = engine::addTouchListener(view, true);
    // Returning false leaves the touch unclaimed, so hidden views and presses outside do not start
    // a tap.
    listener->onTouchBegan = [view](engine::Touch* touch) {
        return view->isVisibleInTree() && view->containsShownWorldPoint(touch->getLocation());
    };
    // The action is captured by value, so a tap still works after the ad object has been replaced
    // or destroyed.
    listener->onTouchEnded = [view, onTap](engine::Touch* touch) {
        if (view->containsShownWorldPoint(touch->getLocation())) onTap();
    };
}

}  // namespace

NendNativeAd::NendNativeAd(std::string prText, std::string shortText, std::string link)
    : NendNativeAd(std::move(prText), std::move(shortText), [link = std::move(link)] {
          engine::JavaBridge::callStaticVoidMethod(kJavaClass, kJavaOpenLink, kJavaOpenLinkSignature, {link});
      }) {}

NendNativeAd::NendNativeAd(std::string prText, std::string shortText, std::function<void()> onTap)
    : prText(std::move(prText)), shortText(std::move(shortText)), onTap(std::move(onTap)) {}

std::string NendNativeAd::prTextForAdvertisingExplicitly(int) const { return prText; }

void NendNativeAd::activateAdView(engine::Node* node, engine::Node* prLabel) {
    // Calling an empty std::function would throw, so no listener is added without an action.
    if (!onTap) return;
    onTapOf(node, onTap);
    onTapOf(prLabel, onTap);
}

}  // namespace nend_module
