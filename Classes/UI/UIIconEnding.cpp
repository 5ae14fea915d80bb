#include "UI/UIIconEnding.h"

#include <string>

UIIconEnding* UIIconEnding::create(ContrioGrade grade) {
    auto* icon = new UIIconEnding();
    return engine::autoreleaseIfBuilt(icon, icon->initWithGrade(grade));
}

bool UIIconEnding::initWithGrade(ContrioGrade grade) {
    if (!Button::init("icon_ending_" + Const::convertContrioGradeToString(grade) + ".png", "", "")) return false;
    this->grade = grade;
    setZoomScale(0);
    setTouchEnabled(false);
    return true;
}

void UIIconEnding::setImage(int charaId) {
    loadTextureNormal("chara_" + std::to_string(charaId) + "_ei_" + Const::convertContrioGradeToString(grade) + ".png");
}

void UIIconEnding::setDelegate(UIIconEndingDelegate* delegate) {
    this->delegate = delegate;
    setTouchEnabled(true);
    addClickEventListener([this](engine::Ref*) {
        if (this->delegate) this->delegate->didSelect_UIIconEndingDelegate(this);
    });
}
