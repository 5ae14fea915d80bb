#pragma once
// One ending of a stage as an icon: the grade's locked picture, or the
// counterpart's picture once the ending is collected. Only a collected icon
// with a delegate takes taps.
#include "Util/Const.h"
#include "engine/ui/Button.h"

class UIIconEnding;

class UIIconEndingDelegate {
public:
    virtual ~UIIconEndingDelegate() = default;
    virtual void didSelect_UIIconEndingDelegate(UIIconEnding* icon) = 0;
};

class UIIconEnding : public engine::Button {
public:
    // A locked icon "icon_ending_<grade letter>.png"; it ignores touches.
    static UIIconEnding* create(ContrioGrade grade);
    // Shows the collected picture "chara_<charaId>_ei_<grade letter>.png".
    void setImage(int charaId);
    // Stores `listener` and starts reporting taps (released inside) to it.
    void setDelegate(UIIconEndingDelegate* listener);
    ContrioGrade getGrade() const { return grade; }

protected:
    UIIconEnding() = default;
    bool initWithGrade(ContrioGrade shown);

private:
    UIIconEndingDelegate* delegate = nullptr;
    ContrioGrade grade = ContrioGrade::None;
};
