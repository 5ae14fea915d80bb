#pragma once
// The base of the audience reactions: a full-screen overlay whose origin is
// the centre of the visible screen, so every picture is placed as an offset
// from it. start() and stop() do nothing here.
#include <functional>

#include "engine/scene/Node.h"

class UIReactionNode : public engine::Node {
public:
    bool init() override;

    // Plays the entrance and the loops; calls `callback` once, 0.5 s after the start.
    virtual void start(const std::function<void()>& callback);
    // Ends the reaction, calls `callback` and removes the node from its parent.
    virtual void stop(const std::function<void()>& callback);

protected:
    UIReactionNode() = default;
};
