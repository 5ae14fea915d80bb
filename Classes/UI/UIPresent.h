#pragma once
// A collected present standing as a prop: its picture, anchored at the
// middle of its bottom edge so that its position is where it stands.
#include <vector>

#include "Util/Const.h"
#include "engine/base/Value.h"
#include "engine/render/Sprite.h"

class UIPresent : public engine::Sprite {
public:
    // The prop "contrio_<stage>_p_<grade letter>.png" (empty when the picture is missing).
    static UIPresent* create(int stageId, ContrioGrade grade);

    // The grades of a stage's present map ("s"/"a"/"b" -> true) whose props
    // stand on its set, in the order S, A, B.
    static std::vector<ContrioGrade> collectedGrades(const engine::ValueMap& hasPresents);

private:
    UIPresent() = default;
    bool initPresent(int stageId, ContrioGrade grade);
};
