#pragma once
// One native ad of the ad module: its texts, and the views it turns into the
// ad once the game has drawn them.
#include <functional>
#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace nend_module {

// The Java-side method the module opens an ad's link through: (link)V.
inline constexpr const char* kJavaClass = "org/contrio/nend/NendNativeAd";
inline constexpr const char* kJavaOpenLink = "openLink";
inline constexpr const char* kJavaOpenLinkSignature = "(Ljava/lang/String;)V";

class NendNativeAd {
public:
    // An ad whose tap opens `link` through the Java side.
    NendNativeAd(std::string prText, std::string shortText, std::string link);
    // An ad whose tap runs `onTap`; without one its views take no touches.
    NendNativeAd(std::string prText, std::string shortText, std::function<void()> onTap);

    // The explicit-advertising text for the PR label. The desktop module
    // carries one such text, whatever the kind.
    std::string prTextForAdvertisingExplicitly(int kind) const;
    const std::string& getShortText() const { return shortText; }
    // Makes `node` and `prLabel` the ad: a tap (a release inside them) opens
    // it, and no touch on them reaches what lies below. An ad with nothing to
    // open leaves them as they are, so a drag or tap there still reaches the
    // screen. Their listeners go with the nodes.
    void activateAdView(engine::Node* node, engine::Node* prLabel);

private:
    std::string prText;
    std::string shortText;
    std::function<void()> onTap;
};

}  // namespace nend_module
