/*
 * Gives scenes a common base layer: a dark strip along the bottom edge, the visible size, and a
 * helper for delayed steps.
 */
#include "Scene/BaseScene.h"

#include <utility>

#include "Util/UtilColor.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"

// The size is read once, before init() needs it for the strip's width, and is not refreshed here
// later.
BaseScene::BaseScene() : visibleSize(engine::Director::getInstance()->getVisibleSize()) {}

engine::Scene* BaseScene::createScene() {
    return engine::Scene::createWith(BaseScene::create());
}

BaseScene* BaseScene::create() {
    auto* layer = new BaseScene();
    return engine::autoreleaseIfBuilt(layer, layer->init());
}

bool BaseScene::init() {
    if (!engine::Layer::init()) return false;
    bottomStrip = engine::ColorLayer::create(UtilColor::getColorForHex(0x1A1A1A, 255), visibleSize.width,
                                             kBottomStripHeight);
    if (!bottomStrip) return false;
    bottomStrip->setPosition(0, 0);
    addChild(bottomStrip, kBottomStripZOrder);
    return true;
}

// The returned action lets a caller stop the wait before `next` runs.
engine::Action* BaseScene::runAfter(float seconds, std::function<void()> next) {
    return runAction(engine::Sequence::create({
        engine::DelayTime::create(seconds),
        engine::CallFunc::create(std::move(next)),
    }));
}
