#pragma once
// What the stage list decides, apart from pictures: which records it lists and
// in what order, where it opens, what counts as a tap.
#include <functional>
#include <vector>

#include "Manager/Contrio.h"

namespace StageListRules {

// Stages between two ad cells, counted from the top.
constexpr int kStagesPerAdCell = 4;
// A touch that moves this far vertically, or further, is a scroll (design units).
constexpr float kTapSlop = 20.0f;

// The list bottom to top: the stage at the last play position first, the one
// at position 0 last, and an ad placeholder just above every unlocked stage
// at a non-zero position that is a multiple of kStagesPerAdCell. `readStage`
// gives the record of a stage id.
std::vector<Contrio> listRecords(const std::function<Contrio(int id)>& readStage);

// The record of an ad cell: empty, not unlocked, marked as in-feed.
Contrio adPlaceholder();

// The inner container's opening y in a view `viewHeight` high, for a
// container whose last played stage's cell has its top edge at `focusTop`:
// that edge at the view's top, or the container's bottom at the view's bottom
// where that would run past it.
float openingOffsetY(float viewHeight, float focusTop);

// Whether a touch from screen y `startY` to `endY` is a tap rather than a scroll.
bool isTap(float startY, float endY);

}  // namespace StageListRules
