#include "UI/UIIconEnding.h"

#include <cstdio>
#include <string>

UIIconEnding* UIIconEnding::create(ContrioGrade grade) {
    auto* icon = new UIIconEnding();
    return engine::autoreleaseIfBuilt(icon, icon->initWithGrade(grade));
}

bool UIIconEnding::initWithGrade(ContrioGrade grade) {
    char name[64];
    std::snprintf(name, sizeof name, "icon_ending_%s.png", Const::convertContrioGradeToString(grade).c_str());
    if (!Button::init(name, "", "")) return false;
    this->grade = grade;
    setZoomScale(0);
    setTouchEnabled(false);
    return true;
}

void UIIconEnding::setImage(int charaId) {
    char name[64];
    std::snprintf(name, sizeof name, "chara_%d_ei_%s.png", charaId, Const::convertContrioGradeToString(grade).c_str());
    loadTextureNormal(name);
}

void UIIconEnding::setDelegate(UIIconEndingDelegate* delegate) {
    this->delegate = delegate;
    setTouchEnabled(true);
    addClickEventListener([this](engine::Ref*) {
        if (this->delegate) this->delegate->didSelect_UIIconEndingDelegate(this);
    });
}
