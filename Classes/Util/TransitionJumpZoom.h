#pragma once
// The jump-and-zoom movement shared by the push and back transitions.
#include "engine/scene/Transition.h"

class TransitionJumpZoom {
public:
    // Which way the screens travel.
    enum class Direction { Left, Right };

    // Over the transition's duration d: the outgoing scene shrinks to 0.8
    // (d/4) and hops off sideways (d/4); after d/2 the incoming scene, already
    // at 0.8 one window width away, hops in (d/4), grows to 1.0 (d/4) and the
    // transition finishes.
    static void start(engine::TransitionScene& transition, Direction direction);
};
