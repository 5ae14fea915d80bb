/*
 * Builds a murmur from a layout of positions and a scale range, then plays it in and out. Each
 * mark fades as a sprite, while the distortion node around it carries position, scale and wobble,
 * so the two effects run independently. The timed callbacks run as sequences on the reaction node
 * itself.
 */
#include "UI/UIReactionGoodNode.h"

#include <algorithm>

#include "Util/UtilNumber.h"
#include "engine/action/Actions.h"

namespace layout {
constexpr float kFadeSeconds = 0.5f;
constexpr float kSettleSeconds = 0.5f;
const engine::Size kLiquidGrid{32, 24};
constexpr unsigned kLiquidWaves = 5;
constexpr float kLiquidAmplitude = 5;
constexpr float kLiquidSeconds = 5;
}  // namespace layout

bool UIReactionGoodNode::initMurmur(const MurmurLayout& murmur) {
    if (!UIReactionNode::init()) return false;
    for (const engine::Vec2& position : murmur.positions) {
        auto* grid = engine::NodeGrid::create();
        auto* mark = engine::Sprite::create("play_zawa.png");
        mark->setOpacity(0);
        grid->addChild(mark);
        const float scale = UtilNumber::getRandomFloat(murmur.minScale, murmur.maxScale);
        // A mark stays whole on screen: one that would reach past a side edge
        // at its scale moves in just enough.
        const float limit = getContentSize().width / 2 - mark->getContentSize().width * scale / 2;
        // With a 640 wide screen and a 400 wide mark at scale 0.8, the limit is 320 - 160 = 160,
        // so an offset of 220 becomes 160. The scaled mark must not be wider than the screen, as
        // clamp needs -limit <= limit.
        grid->setPosition(std::clamp(position.x, -limit, limit), position.y);
        addChild(grid);
        grid->setScale(scale);
        sprites.push_back(mark);
        grids.push_back(grid);
    }
    return true;
}

void UIReactionGoodNode::start(const std::function<void()>& callback) {
    for (engine::Sprite* mark : sprites) mark->runAction(engine::FadeIn::create(layout::kFadeSeconds));
    for (engine::NodeGrid* grid : grids) {
        grid->runAction(engine::RepeatForever::create(engine::Liquid::create(
            layout::kLiquidSeconds, layout::kLiquidGrid, layout::kLiquidWaves, layout::kLiquidAmplitude)));
    }
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kSettleSeconds),
        engine::CallFunc::create(callback),
    }));
}

void UIReactionGoodNode::stop(const std::function<void()>& callback) {
    for (engine::Sprite* mark : sprites) {
        // Ends a fade-in still under way, which would compete with the fade-out for the opacity.
        mark->stopAllActions();
        mark->runAction(engine::FadeOut::create(layout::kFadeSeconds));
    }
    // The wobble lasts until the marks are invisible, and removal comes last because this node
    // runs the sequence. A start() callback still pending is not cancelled.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kFadeSeconds),
        engine::CallFunc::create([this] {
            for (engine::NodeGrid* grid : grids) grid->stopAllActions();
        }),
        engine::CallFunc::create(callback),
        engine::RemoveSelf::create(),
    }));
}
