#pragma once
// The page starts the game on a boot pack holding only what the title needs
// and brings the rest of the assets after the first frame. Until the rest is
// here, input waits: a tap on the title leads to screens whose pictures have
// not arrived. Held touches and keys play, in order, once it is here;
// meanwhile a bar over the title shows how far the download has come (the
// director's overlay: the platform installs its own once the rest is here).
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {
class ColorLayer;
class Node;
}  // namespace engine

class RestPackGate {
public:
    // Whether the rest of the assets is here (input goes straight to the game).
    bool arrived() const { return arrived_; }
    // Input from the player: passed on, or held until the rest is here.
    void touch(engine::TouchPhase phase, engine::Vec2 designPoint);
    void key(engine::KeyCode key);
    // Once a frame, before it runs: takes the rest in when it has arrived
    // (the asset folders are listed again, the bar goes, held input is let
    // through) and keeps the bar up to date while input waits. True in the
    // frame the rest arrives.
    bool update();

private:
    struct HeldTouch {
        engine::TouchPhase phase;
        engine::Vec2 point;
    };
    void showBar();

    bool arrived_ = false;
    std::vector<HeldTouch> heldTouches_;
    std::vector<engine::KeyCode> heldKeys_;
    engine::Node* bar_ = nullptr;
    engine::ColorLayer* fill_ = nullptr;
};
