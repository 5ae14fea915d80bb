#pragma once
// The frame every modal shares: a dim layer under everything it shows, and a
// listener registered last that claims and swallows every touch and wheel
// turn, so nothing under the modal can be touched or scrolled while its own
// buttons still come first.
#include <cstdint>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace ModalPattern {

// Dim-layer opacities (0..255): most modals, the answer modal, the all-clear modal.
constexpr std::uint8_t kDimOpacity = 180;
constexpr std::uint8_t kAnswerDimOpacity = 100;
constexpr std::uint8_t kFinalDimOpacity = 200;

// Adds a full-window black layer of `opacity` as `modal`'s first child; call it first.
engine::ColorLayer* addDimLayer(engine::Layer* modal, std::uint8_t opacity = kDimOpacity);

// Registers the claiming, swallowing one-touch listener at `modal`'s
// scene-graph priority; call it after the panel and buttons are added.
engine::TouchListener* swallowTouches(engine::Layer* modal);

}  // namespace ModalPattern
