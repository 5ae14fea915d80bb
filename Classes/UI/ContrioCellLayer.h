#pragma once
// One cell of the stage list: the stage number, its title, its three ending
// icons, the counterpart's icon and the achievement badge, centred on the
// layer's origin. The in-feed variant shows a native ad in the number and
// title labels instead, and owns the ad client that fills them.
//
// In the list a cell's labels live in a text node of their own, kept on the
// cell and drawn above all the cells (moveTextsTo): the cells' pictures share
// an atlas page and their glyphs the glyph page, so the list draws each in
// one go instead of switching pages twice per cell.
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

    // Moves every label of the cell (number, title, badge counts) into a new
    // node added to the cell's parent at z-order `z`; the node keeps them
    // where they were on the cell and follows the cell's position. Call once
    // the cell is filled and added.
    void moveTextsTo(engine::Node* parent, int z);
    // The node holding the cell's labels, or the cell itself before moveTextsTo().
    engine::Node* getTexts() const;
    using engine::Layer::setPosition;
    void setPosition(const engine::Vec2& position) override;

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
    engine::Node* texts = nullptr;
    std::unique_ptr<nend_module::NendNativeAdClient> nativeAdClient;
    std::unique_ptr<nend_module::NendNativeAdBinder> nativeAdBinder;
};
