#pragma once
// The autoplay's hands and eyes on the headless engine: frames of 1/60 s,
// taps and drags at design points, and probes of what stands on the running
// screen (a game layer, a modal, a button ready to be touched).
#include <functional>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace autoplay {

class Driver {
public:
    static constexpr float kFrame = 1.0f / 60;

    explicit Driver(engine::HeadlessApp& app) : app_(app) {}

    // One frame of game time.
    void frame();
    // Called after every frame() (the walk's own measurements); none by default.
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // A touch that begins and ends at `point` (design units).
    void tap(engine::Vec2 point);
    // A slow drag from `from` to `to` that leaves no glide behind.
    void drag(engine::Vec2 from, engine::Vec2 to);
    // Steps frames, calling `act` before each, until `done` holds; false when
    // `patience` seconds of game time pass first.
    bool until(const std::function<bool()>& done, const std::function<void()>& act, float patience);
    bool until(const std::function<bool()>& done, float patience) {
        return until(
            done, [] {}, patience);
    }

    // Game time stepped and taps made so far.
    double gameTime() const { return gameTime_; }
    int taps() const { return taps_; }

    // The running scene when no transition runs, else nullptr.
    static engine::Scene* screen();
    // The game layer of type T on the running screen, or nullptr.
    template <class T>
    static T* screenLayer() { return engine::childOfType<T>(screen()); }

    // The bare name of the picture a texture was loaded from.
    static std::string pictureName(const std::string& texturePath);
    // Taps `button` where a finger would; false when it is not ready (engine::isReadyButton).
    bool tapButton(const engine::Button* button);

private:
    engine::HeadlessApp& app_;
    std::function<void()> afterFrame_;
    double gameTime_ = 0;
    int taps_ = 0;
};

}  // namespace autoplay
