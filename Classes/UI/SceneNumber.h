#pragma once
// The stage number players see, "scene 01" to "scene 20", and the nudge its
// two digits get on the list cell and the title plate.
#include <optional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Label;
}

namespace SceneNumber {

// "scene %02d" with `orderIndex` + 1.
std::string text(int orderIndex);

// Moves the label's last two letters `dx` design units along x and, when
// given, colours them.
void moveDigits(engine::Label* label, float dx, std::optional<engine::Color3B> color = std::nullopt);

}  // namespace SceneNumber
