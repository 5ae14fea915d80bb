/*
 * Steps the headless app frame by frame and turns taps and drags into touch events, counting game
 * time and taps on the way. Game time is added in frame() alone, so drag() and until() go through
 * it and thereby also run the after-frame hook.
 */
#include "Driver.h"

#include <cmath>

#include "engine/render/Texture2D.h"

namespace autoplay {
namespace {
// A drag moves this far per frame: slow enough that the list does not glide on.
constexpr float kDragStep = 8;
// Frames held still at the end of a drag before lifting the finger.
constexpr int kDragRestFrames = 10;
}  // namespace

void Driver::frame() {
    app_.step(kFrame);
    gameTime_ += kFrame;
    if (afterFrame_) afterFrame_();
}

void Driver::tap(engine::Vec2 point) {
    app_.tap(point);
    ++taps_;
}

void Driver::drag(engine::Vec2 from, engine::Vec2 to) {
    app_.touch(engine::TouchPhase::Began, from);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // At least one step, so a drag of no length still sends a Moved. A drag of 20 units takes
    // ceil(20 / 8) = 3 steps, the last with t = 1, at the end point.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / kDragStep)));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        app_.touch(engine::TouchPhase::Moved, from + (to - from) * t);
        frame();
    }
    for (int i = 0; i < kDragRestFrames; ++i) {
        app_.touch(engine::TouchPhase::Moved, to);
        frame();
    }
    app_.touch(engine::TouchPhase::Ended, to);
}

bool Driver::until(const std::function<bool()>& done, const std::function<void()>& act, float patience) {
    for (double waited = 0; !done(); waited += kFrame) {
        if (waited > patience) return false;
        act();
        // Asked again because act() itself may have met the condition; success then costs no
        // further frame.
        if (done()) break;
        frame();
    }
    return true;
}

engine::Scene* Driver::screen() {
    engine::Director* director = engine::Director::getInstance();
    return director->isInTransition() ? nullptr : director->getRunningScene();
}

std::string Driver::pictureName(const std::string& texturePath) {
    const std::size_t slash = texturePath.find_last_of('/');
    return slash == std::string::npos ? texturePath : texturePath.substr(slash + 1);
}

bool Driver::tapButton(const engine::Button* button) {
    if (!engine::isReadyButton(button)) return false;
    tap(engine::worldCentreOf(button));
    return true;
}

}  // namespace autoplay
