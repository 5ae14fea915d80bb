#pragma once
// One cell of the stage list: the stage number, its title, its three ending
// icons, the counterpart's icon and the achievement badge, centred on the
// layer's origin. The in-feed variant shows a native ad in the number and
// title labels instead, filled by the ad it is handed and keeps.
//
// In the list a cell's labels live in a text node of their own, kept on the
// cell and drawn above all the cells (moveTextsTo), and so do its pictures
// other than the background, one node per kind (movePicturesTo), none of
// which overlaps another: the list draws them in one go per atlas page they
// lie on, instead of switching pages several times per cell when the screens
// loaded before it put its pictures on different pages.
#include <memory>
#include <vector>

#include "Manager/Contrio.h"
#include "engine/base/Value.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class UIIconEnding;

// What fills an ad cell's two labels. The cell keeps it, and so any load
// still on its way, for as long as the cell lives.
class CellAd {
public:
    virtual ~CellAd() = default;
    // Starts filling the labels; called once, when the cell is built.
    virtual void fill(engine::Label* prLabel, engine::Label* longTextLabel) = 0;
};

class ContrioCellLayer : public engine::Layer {
public:
    // Height of every cell (design units).
    static constexpr float kHeight = 195.0f;
    // Names the ad module finds the two ad labels by.
    static constexpr const char* kPrLabelName = "NendNativeAdPrLabel";
    static constexpr const char* kLongTextLabelName = "NendNativeAdLongTextLabel";

    // A regular cell, to be filled by draw(); `visibleSize` does not affect the layout.
    static ContrioCellLayer* create(const engine::Size& visibleSize);
    // A native-ad cell, which `ad` starts filling at once.
    static ContrioCellLayer* createInfeed(const engine::Size& visibleSize, std::unique_ptr<CellAd> ad);
    // Deleting the ad cuts off a load still on its way.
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
    static constexpr int kPictureLayers = 3;
    // Moves the counterpart's icon, the badge's picture and the ending icons
    // into three nodes added to the cell's parent at z-order `z`, kept where
    // they were on the cell and following its position. Call once the cell is
    // filled and added.
    void movePicturesTo(engine::Node* parent, int z);
    // The nodes holding the cell's moved pictures, bottom first (none before movePicturesTo()).
    const std::vector<engine::Node*>& getPictureLayers() const { return pictureLayers; }
    using engine::Layer::setPosition;
    void setPosition(const engine::Vec2& position) override;

    // A yellow frame round the cell's picture: where the keyboard stands in the list.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return frame && frame->isVisible(); }

    int getContrioId() const { return contrioId; }
    engine::Label* getSceneLabel() const { return sceneLabel; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    const std::vector<UIIconEnding*>& getEndingIcons() const { return endingIcons; }

protected:
    ContrioCellLayer();
    using engine::Layer::init;
    bool init(const engine::Size& visibleSize);
    bool initInfeed(const engine::Size& visibleSize, std::unique_ptr<CellAd> ad);

private:
    // The counterpart's icon on the left, the ending counter on the right.
    bool addSideBadges(const std::string& iconPicture, int collected);
    // A new node on `parent` at z-order `z` holding `nodes`, each moved from
    // wherever it hangs in the cell to the same place on the cell.
    engine::Node* lift(const std::vector<engine::Node*>& nodes, engine::Node* parent, int z);

    int contrioId = -1;
    engine::Sprite* background = nullptr;
    engine::Label* sceneLabel = nullptr;
    engine::Label* titleLabel = nullptr;
    std::vector<UIIconEnding*> endingIcons;
    engine::Node* charaIcon = nullptr;
    engine::Node* achievement = nullptr;
    engine::Node* texts = nullptr;
    engine::Node* frame = nullptr;  // made on the first highlight
    std::vector<engine::Node*> pictureLayers;
    std::unique_ptr<CellAd> nativeAd;
};
