#pragma once
// The native-ad strip under the play screen, drawn with the game's own
// picture and font: "PR" and "读取中..." until an ad arrives, then the ad's
// texts, with taps handled by the ad module.
#include <memory>

#include "engine/scene/Node.h"

namespace nend_module {
class NendNativeAdBinder;
class NendNativeAdClient;
}  // namespace nend_module

class UINajimaseAdNode : public engine::Node {
public:
    // The strip, already loading its ad; nullptr when the build fails.
    static UINajimaseAdNode* create();
    bool init() override;

protected:
    UINajimaseAdNode() = default;
    // Deleting the client cuts off a load still on its way.
    ~UINajimaseAdNode() override;

private:
    std::unique_ptr<nend_module::NendNativeAdClient> nativeAdClient;
    std::unique_ptr<nend_module::NendNativeAdBinder> nativeAdBinder;
};
