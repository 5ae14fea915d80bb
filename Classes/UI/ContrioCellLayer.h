#pragma once
// One cell of the stage list: the stage number, its title, its three ending
// icons, the counterpart's icon and the achievement badge, centred on the
// layer's origin. The in-feed variant shows a native ad in the number and
// title labels instead.
#include <array>
#include <vector>

#include "Manager/Contrio.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class UIIconEnding;

class ContrioCellLayer : public engine::Layer {
public:
    // Height of every cell (design units).
    static constexpr float kHeight = 195.0f;

    // A regular cell, to be filled by draw(); `visibleSize` does not affect the layout.
    static ContrioCellLayer* create(const engine::Size& visibleSize);
    // A native-ad cell; it starts loading its ad at once.
    static ContrioCellLayer* createInfeed(const engine::Size& visibleSize);
    ~ContrioCellLayer() override;

    // Fills the cell from `record`; `collected` holds the endings earned, S, A, B.
    using engine::Layer::draw;
    void draw(const Contrio& record, const std::array<bool, 3>& collected);

    int getContrioId() const { return contrioId; }
    engine::Label* getSceneLabel() const { return sceneLabel; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    const std::vector<UIIconEnding*>& getEndingIcons() const { return endingIcons; }

protected:
    ContrioCellLayer() = default;
    bool init(const engine::Size& visibleSize);
    bool initInfeed(const engine::Size& visibleSize);

private:
    int contrioId = -1;
    engine::Sprite* background = nullptr;
    engine::Label* sceneLabel = nullptr;
    engine::Label* titleLabel = nullptr;
    std::vector<UIIconEnding*> endingIcons;
};
