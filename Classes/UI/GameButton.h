#pragma once
// The game's button: the normal picture only, no zoom while held, acting on a
// release inside.
#include <functional>
#include <string>

#include "engine/ui/Button.h"

namespace GameButton {

// A button showing `picture` that calls `onRelease` when a touch ends inside it.
engine::Button* create(const std::string& picture, std::function<void()> onRelease);

}  // namespace GameButton
