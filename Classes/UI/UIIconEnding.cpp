/*
 * Builds an ending's icon as a button that starts locked and deaf to touches. Showing the
 * collected picture and accepting taps are separate steps: setImage() only swaps the texture, and
 * setDelegate() alone turns touches on.
 */
#include "UI/UIIconEnding.h"

#include <string>

#include "Util/UtilString.h"

UIIconEnding* UIIconEnding::create(ContrioGrade grade) {
    auto* icon = new UIIconEnding();
    return engine::autoreleaseIfBuilt(icon, icon->initWithGrade(grade));
}

bool UIIconEnding::initWithGrade(ContrioGrade shown) {
    const std::string name =
        UtilString::format("icon_ending_%s.png", Const::convertContrioGradeToString(shown).c_str());
    if (!Button::init(name, "", "")) return false;
    grade = shown;
    setZoomScale(0);
    setTouchEnabled(false);
    return true;
}

void UIIconEnding::setImage(int charaId) {
    loadTextureNormal(
        UtilString::format("chara_%d_ei_%s.png", charaId, Const::convertContrioGradeToString(grade).c_str()));
}

void UIIconEnding::setDelegate(UIIconEndingDelegate* listener) {
    delegate = listener;
    setTouchEnabled(true);
    // The listener is looked up at each tap, so a null one makes taps do nothing.
    addClickEventListener([this](engine::Ref*) {
        if (delegate) delegate->didSelect_UIIconEndingDelegate(this);
    });
}
