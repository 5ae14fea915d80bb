/*
 * Stacks three buttons over a dimmed screen, each bound to one delegate method. They differ only
 * in picture and method, so a single helper builds them all. A press reports to the delegate first
 * and then removes the modal, with no animation in between.
 */
#include "Modal/PauseModal.h"

#include "Manager/SoundManager.h"
#include "UI/GameButton.h"
#include "engine/app/Director.h"
#include "engine/ui/Button.h"

namespace layout {
constexpr float kRetryLift = 180;  // Retry centre above the screen's middle
constexpr float kGiveupGap = 100;  // Give up centre below Retry's bottom edge
constexpr float kCloseGap = 150;   // Close centre below Give up's bottom edge
}  // namespace layout

PauseModal* PauseModal::create() {
    auto* modal = new PauseModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool PauseModal::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    addDimLayer();

    using Operation = void (PauseModalDelegate::*)();
    // Adds the button without placing it; the positions follow once all three exist.
    auto addButton = [this](const char* picture, Operation operation) {
        auto* button = GameButton::create(picture, [this, operation] {
            // The sound depends on the delegate, while the removal in reportAndRemove() happens
            // either way.
            if (delegate()) SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
            reportAndRemove(operation);
        });
        addChild(button, 0);
        return button;
    };
    auto* retry = addButton("play_btn_retry.png", &PauseModalDelegate::didSelectRetry_PauseModalDelegate);
    auto* giveup = addButton("play_btn_giveup.png", &PauseModalDelegate::didSelectGiveup_PauseModalDelegate);
    closeButton = addButton("play_btn_close.png", &PauseModalDelegate::didSelectClose_PauseModalDelegate);

    auto below = [](const engine::Node* above, float gap) {
        return above->getPositionY() - above->getContentSize().height / 2 - gap;
    };
    // Each position is derived from the one above, so keep this order. With the middle at 568 and
    // buttons 100 tall, Retry is at 748, Give up at 748 - 50 - 100 = 598 and Close at 598 - 50 -
    // 150 = 398.
    retry->setPosition(size.width / 2, size.height / 2 + layout::kRetryLift);
    giveup->setPosition(retry->getPositionX(), below(retry, layout::kGiveupGap));
    closeButton->setPosition(retry->getPositionX(), below(giveup, layout::kCloseGap));

    swallowTouches();
    return true;
}
