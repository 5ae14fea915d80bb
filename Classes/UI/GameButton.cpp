/*
 * Wraps the engine's button so that callers pass a plain callback and never handle the click
 * listener's sender argument.
 */
#include "UI/GameButton.h"

namespace GameButton {

engine::Button* create(const std::string& picture, std::function<void()> onRelease) {
    engine::Button* button = engine::Button::create(picture);
    button->setZoomScale(0);
    button->addClickEventListener([onRelease = std::move(onRelease)](engine::Ref*) { onRelease(); });
    return button;
}

}  // namespace GameButton
