#pragma once
// The row of a stage's three endings, S, A, B from the left: locked or
// collected icons on "sd_present_bg.png", and the blinking new mark on the
// ending the run just collected. Tapping a collected ending reports its place.
#include <array>

#include "UI/UIIconEnding.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

// Which endings of a stage are collected, from its grades-earned dictionary.
namespace EndingCollection {
// True when `presents` holds true under the grade's letter; absent is false.
bool isCollected(const engine::ValueMap& presents, ContrioGrade grade);
// How many of S, A, B are collected (0 to 3).
int collectedCount(const engine::ValueMap& presents);

// How one icon of the row looks.
struct IconState {
    ContrioGrade grade;
    bool collected;
    bool markedNew;  // only ever on a collected icon
};
// The row's three icons in display order; `newGrade` None marks none.
std::array<IconState, 3> iconStates(const engine::ValueMap& presents, ContrioGrade newGrade);
}  // namespace EndingCollection

class UIEndingListNodeDelegate {
public:
    virtual ~UIEndingListNodeDelegate() = default;
    // `index` 0, 1, 2: the ending of grade S, A, B.
    virtual void didSelect_UIEndingListNodeDelegate(int index) = 0;
};

class UIEndingListNode : public engine::Node, public UIIconEndingDelegate {
public:
    // The row of stage `stageId` as its progress stands now; `newGrade` is the
    // ending to mark new (None: no mark).
    static UIEndingListNode* create(int stageId, ContrioGrade newGrade);
    void setDelegate(UIEndingListNodeDelegate* listener) { delegate = listener; }

    // Plays the click and reports the icon's place; nothing without a delegate.
    void didSelect_UIIconEndingDelegate(UIIconEnding* icon) override;

protected:
    UIEndingListNode() = default;
    bool initWithStage(int stageId, ContrioGrade newGrade);

private:
    UIEndingListNodeDelegate* delegate = nullptr;
};
