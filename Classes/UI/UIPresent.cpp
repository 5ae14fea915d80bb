#include "UI/UIPresent.h"

#include "UI/UIEndingListNode.h"
#include "Util/UtilString.h"

UIPresent* UIPresent::create(int stageId, ContrioGrade grade) {
    auto* present = new UIPresent();
    return engine::autoreleaseIfBuilt(present, present->initPresent(stageId, grade));
}

bool UIPresent::initPresent(int stageId, ContrioGrade grade) {
    if (!Sprite::init()) return false;
    // A missing picture leaves an empty prop that draws nothing; the cache logs it.
    setTexture(UtilString::format("contrio_%d_p_%s.png", stageId, Const::convertContrioGradeToString(grade).c_str()));
    // The stage set gives the point where the prop stands.
    setAnchorPoint(engine::Vec2(0.5f, 0));
    return true;
}

std::vector<ContrioGrade> UIPresent::collectedGrades(const engine::ValueMap& hasPresents) {
    std::vector<ContrioGrade> grades;
    for (ContrioGrade grade : Const::getAlignmentPresents()) {
        if (EndingCollection::isCollected(hasPresents, grade)) grades.push_back(grade);
    }
    return grades;
}
