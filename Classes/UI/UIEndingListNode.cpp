/*
 * Works out which endings of a stage are collected and lays them out as a row of icons. The
 * EndingCollection functions turn the progress dictionary into icon states without touching the
 * scene, and the node builds its icons from those states. Progress is read once, at creation, so a
 * later change needs a new row. Taps come back from an icon through its delegate call and go on to
 * the row's own delegate as an index.
 */
#include "UI/UIEndingListNode.h"

#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "UI/UIIconNew.h"
#include "engine/render/Sprite.h"

namespace layout {
constexpr float kIconSpacing = 95;  // between the centres of neighbouring icons
constexpr float kIconDrop = 24;     // icons sit this far below the background's middle
// The new mark sits on the icon's top-left corner.
constexpr float kNewMarkLeft = 21;
constexpr float kNewMarkUp = 26;
}  // namespace layout

namespace EndingCollection {

bool isCollected(const engine::ValueMap& presents, ContrioGrade grade) {
    auto found = presents.find(Const::convertContrioGradeToString(grade));
    // A grade stored as false counts as not collected, just like a missing one.
    return found != presents.end() && found->second.asBool();
}

int collectedCount(const engine::ValueMap& presents) {
    int count = 0;
    for (ContrioGrade grade : Const::getAlignmentPresents()) count += isCollected(presents, grade) ? 1 : 0;
    return count;
}

std::array<IconState, 3> iconStates(const engine::ValueMap& presents, ContrioGrade newGrade) {
    std::array<IconState, 3> states{};
    const auto grades = Const::getAlignmentPresents();
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const bool collected = isCollected(presents, grades[i]);
        // The new mark also requires the grade to be collected, so a newGrade missing from the
        // dictionary marks nothing.
        states[i] = {grades[i], collected, collected && grades[i] == newGrade};
    }
    return states;
}

}  // namespace EndingCollection

UIEndingListNode* UIEndingListNode::create(int stageId, ContrioGrade newGrade) {
    auto* list = new UIEndingListNode();
    return engine::autoreleaseIfBuilt(list, list->initWithStage(stageId, newGrade));
}

bool UIEndingListNode::initWithStage(int stageId, ContrioGrade newGrade) {
    if (!Node::init()) return false;
    // Icons and marks hang under the background, so both levels must pass opacity on for a fade of
    // the row to reach them.
    setCascadeOpacityEnabled(true);
    auto* background = engine::Sprite::create("sd_present_bg.png");
    background->setCascadeOpacityEnabled(true);
    addChild(background);
    const engine::Size size = background->getContentSize();
    setContentSize(size);

    auto* data = ContrioDataManager::getInstance();
    const int charaId = data->getContrioData(stageId).charaId;
    const auto states = EndingCollection::iconStates(data->getHasPresents(stageId), newGrade);
    for (std::size_t i = 0; i < states.size(); ++i) {
        auto* icon = UIIconEnding::create(states[i].grade);
        // Positions are in the background's space, from its lower left corner; the three icons
        // land at -95, 0 and +95 from the middle.
        icon->setPosition(size.width / 2 + (static_cast<float>(i) - 1) * layout::kIconSpacing,
                          size.height / 2 - layout::kIconDrop);
        background->addChild(icon);
        // A locked icon keeps its initial look and gets no delegate, so this row never hears of a
        // tap on it.
        if (!states[i].collected) continue;
        icon->setImage(charaId);
        icon->setDelegate(this);
        // The tag carries the icon's place in the row to the selection callback.
        icon->setTag(static_cast<int>(i));
        if (!states[i].markedNew) continue;
        auto* mark = UIIconNew::create();
        mark->setPosition(icon->getPositionX() - layout::kNewMarkLeft, icon->getPositionY() + layout::kNewMarkUp);
        background->addChild(mark);
        mark->startAnimation();
    }
    return true;
}

void UIEndingListNode::didSelect_UIIconEndingDelegate(UIIconEnding* icon) {
    // Checked before the sound, so a row nobody listens to stays silent.
    if (!delegate) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    delegate->didSelect_UIEndingListNodeDelegate(icon->getTag());
}
