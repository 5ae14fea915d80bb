#include "RestPackGate.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

// The loader's record of the rest pack (Module.contrioRestPack: loaded and
// total bytes, ready once its files are in place). A page without one has
// every asset from the start.
EM_JS(int, restPackReady, (), {
    var pack = Module.contrioRestPack;
    return !pack || pack.ready ? 1 : 0;
});
EM_JS(double, restPackFraction, (), {
    var pack = Module.contrioRestPack;
    return pack && pack.total > 0 ? pack.loaded / pack.total : 0;
});

// Above the title's button row, in the title's yellow on a light track.
constexpr float kBarWidth = 360, kBarHeight = 14, kBarY = 270;
const engine::Color4B kBarTrack(255, 255, 255, 170), kBarFill(242, 181, 41, 255);

}  // namespace

void RestPackGate::touch(engine::TouchPhase phase, engine::Vec2 designPoint) {
    if (arrived_) {
        engine::Director::getInstance()->queueTouch(phase, 0, designPoint);
        return;
    }
    heldTouches_.push_back({phase, designPoint});
    showBar();
}

void RestPackGate::key(engine::KeyCode key) {
    if (arrived_) {
        engine::Director::getInstance()->queueKey(key);
        return;
    }
    heldKeys_.push_back(key);
    showBar();
}

bool RestPackGate::update() {
    if (arrived_) return false;
    if (!restPackReady()) {
        if (fill_) fill_->changeWidthAndHeight(kBarWidth * float(std::clamp(restPackFraction(), 0.0, 1.0)), kBarHeight);
        return false;
    }
    arrived_ = true;
    engine::FileUtils::getInstance()->refreshAssetIndex();
    engine::Director* director = engine::Director::getInstance();
    if (bar_) director->setOverlay(nullptr);
    bar_ = fill_ = nullptr;
    for (engine::KeyCode key : heldKeys_) director->queueKey(key);
    for (const HeldTouch& held : heldTouches_) director->queueTouch(held.phase, 0, held.point);
    heldKeys_.clear();
    heldTouches_.clear();
    return true;
}

void RestPackGate::showBar() {
    if (bar_) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    bar_ = engine::ColorLayer::create(kBarTrack, kBarWidth, kBarHeight);
    bar_->setPosition(origin.x + (visible.width - kBarWidth) / 2, origin.y + kBarY);
    fill_ = engine::ColorLayer::create(kBarFill, 0, kBarHeight);
    bar_->addChild(fill_);
    director->setOverlay(bar_);
}
