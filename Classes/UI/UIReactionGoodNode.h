#pragma once
// The murmur reactions: "play_zawa.png" marks at fixed places, each in its own
// distortion node at a random scale, fading in and wobbling like liquid.
#include <functional>
#include <vector>

#include "UI/UIReactionNode.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/Sprite.h"

class UIReactionGoodNode : public UIReactionNode {
public:
    // Where the marks stand and how large they may be drawn.
    struct MurmurLayout {
        std::vector<engine::Vec2> positions;  // offsets from the screen centre, in order
        float minScale = 1;                   // each mark's scale is drawn from [minScale, maxScale)
        float maxScale = 1;
    };

    // Fades the marks in over 0.5 s and starts their liquid wobble; `callback` after 0.5 s.
    void start(const std::function<void()>& callback) override;
    // Fades the marks out over 0.5 s from where they are; then stops the
    // wobble, calls `callback` and removes the node.
    void stop(const std::function<void()>& callback) override;

    // The marks and their distortion nodes, in the order of the layout.
    const std::vector<engine::Sprite*>& getSprites() const { return sprites; }
    const std::vector<engine::NodeGrid*>& getGrids() const { return grids; }

protected:
    UIReactionGoodNode() = default;
    bool initMurmur(const MurmurLayout& layout);

    std::vector<engine::Sprite*> sprites;
    std::vector<engine::NodeGrid*> grids;
};
