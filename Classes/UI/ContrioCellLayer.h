#pragma once
// One cell of the stage list: the stage number, its title, its three ending
// icons, the counterpart's icon and the achievement badge, centred on the
// layer's origin. The in-feed variant shows a native ad in the number and
// title labels instead, and owns the ad client that fills them.
#include <memory>
#include <vector>

#include "Manager/Contrio.h"
#include "engine/base/Value.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
namespace nend_module {
class NendNativeAdBinder;
class NendNativeAdClient;
}  // namespace nend_module
class UIIconEnding;

class ContrioCellLayer : public engine::Layer {
public:
    // Height of every cell (design units).
    static constexpr float kHeight = 195.0f;
    // Names the ad module finds the two ad labels by.
    static constexpr const char* kPrLabelName = "NendNativeAdPrLabel";
    static constexpr const char* kLongTextLabelName = "NendNativeAdLongTextLabel";

    // A regular cell, to be filled by draw(); `visibleSize` does not affect the layout.
    static ContrioCellLayer* create(const engine::Size& visibleSize);
    // A native-ad cell; it starts loading its ad at once.
    static ContrioCellLayer* createInfeed(const engine::Size& visibleSize);
    // Deleting the ad client cuts off a load still on its way.
    ~ContrioCellLayer() override;

    // Fills the cell from `record`; `hasPresents` is the stage's grades-earned dictionary.
    using engine::Layer::draw;
    void draw(const Contrio& record, const engine::ValueMap& hasPresents);

    int getContrioId() const { return contrioId; }
    engine::Label* getSceneLabel() const { return sceneLabel; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    const std::vector<UIIconEnding*>& getEndingIcons() const { return endingIcons; }

protected:
    ContrioCellLayer();
    bool init(const engine::Size& visibleSize);
    bool initInfeed(const engine::Size& visibleSize);

private:
    // The counterpart's icon on the left, the ending counter on the right.
    bool addSideBadges(const std::string& iconPicture, int collected);

    int contrioId = -1;
    engine::Sprite* background = nullptr;
    engine::Label* sceneLabel = nullptr;
    engine::Label* titleLabel = nullptr;
    std::vector<UIIconEnding*> endingIcons;
    std::unique_ptr<nend_module::NendNativeAdClient> nativeAdClient;
    std::unique_ptr<nend_module::NendNativeAdBinder> nativeAdBinder;
};
