#pragma once
// A stage's ending counter, "n / 3" on "ss_achievement.png"; "- / -" when
// there is no stage to count (a negative n).
#include <string>

#include "engine/scene/Node.h"

class UIAchievementNode : public engine::Node {
public:
    // `collected` 0 to 3, or negative for no stage.
    static UIAchievementNode* create(int collected);

    // The two texts shown: the count and the total.
    static std::string collectedText(int collected);
    static std::string totalText(int collected);

protected:
    UIAchievementNode() = default;
    bool initWithCount(int collected);
};
