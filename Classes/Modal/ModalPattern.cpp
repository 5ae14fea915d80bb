#include "Modal/ModalPattern.h"

#include "engine/app/Director.h"

namespace ModalPattern {

engine::ColorLayer* addDimLayer(engine::Layer* modal, std::uint8_t opacity) {
    auto* dim = engine::ColorLayer::create(engine::Color4B(0, 0, 0, opacity));
    modal->addChild(dim);
    return dim;
}

engine::TouchListener* swallowTouches(engine::Layer* modal) {
    auto* listener = engine::addTouchListener(modal, true);
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    // Nor does a list under it scroll by the wheel.
    listener->onWheel = [](engine::Vec2, float) { return true; };
    return listener;
}

}  // namespace ModalPattern
