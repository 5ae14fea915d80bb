/*
 * Builds a button that starts with touches off; setImage swaps its texture using the grade kept at
 * init, and setDelegate is the step that turns taps on.
 */
#include "UI/UIIconEnding.h"

#include <string>

#include "Util/UtilString.h"

UIIconEnding* UIIconEnding::create(ContrioGrade grade) {
    auto* icon = new UIIconEnding();
    return engine::autoreleaseIfBuilt(icon, icon->initWithGrade(grade));
}

bool UIIconEnding::initWithGrade(ContrioGrade grade) {
    const std::string name =
        UtilString::format("icon_ending_%s.png", Const::convertContrioGradeToString(grade).c_str());
    if (!Button::init(name, "", "")) return false;
    this->grade = grade;
    setZoomScale(0);
    setTouchEnabled(false);
    return true;
}

void UIIconEnding::setImage(int charaId) {
    loadTextureNormal(
        UtilString::format("chara_%d_ei_%s.png", charaId, Const::convertContrioGradeToString(grade).c_str()));
}

void UIIconEnding::setDelegate(UIIconEndingDelegate* delegate) {
    // The pointer is read at tap time, so the delegate must outlive the icon or be replaced.
    this->delegate = delegate;
    setTouchEnabled(true);
    addClickEventListener([this](engine::Ref*) {
        if (this->delegate) this->delegate->didSelect_UIIconEndingDelegate(this);
    });
}
