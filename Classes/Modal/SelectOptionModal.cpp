#include "Modal/SelectOptionModal.h"

#include <utility>

#include "Manager/SoundManager.h"
#include "UI/TextBoxes.h"
#include "Util/UtilRandom.h"
#include "Util/UtilString.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/AppIdentity.h"
#include "engine/ui/Menu.h"

namespace layout {
constexpr int kDimTag = 999;
// The middle of the card stack lies this far below the top edge.
constexpr float kMenuBelowTop = TextBoxes::kCardStackDrop;
// The counterpart rests with its centre this high above the bottom of a
// screen of the design height (lower on a shorter one), after a 20-unit overshoot.
constexpr float kCharaRestY = 100, kCharaOvershoot = 20;
constexpr float kCharaRise = 0.2f, kCharaSettle = 0.05f, kCharaDrop = 0.2f;
constexpr float kEntranceDelay = 0.2f;
// Card k pops in after kCardDelay + k * kCardStagger.
constexpr float kCardDelay = 0.3f, kCardStagger = 0.05f;
constexpr float kCardGrow = 0.15f, kCardSettle = 0.05f, kCardOvershootScale = 1.1f;
// Taps count once the entrance has been under way this long.
constexpr float kReadyAfterEntrance = 0.5f;
constexpr float kCardShrink = 0.2f;
// From the tap: the others shrink at once, the chosen card and the
// counterpart leave after kLeaveAfterTap, the delegate hears of it kReportAfterLeave later.
constexpr float kLeaveAfterTap = 0.5f, kReportAfterLeave = 0.3f;
}  // namespace layout

SelectOptionModal* SelectOptionModal::create(int charaId, const std::vector<Option>& options, bool footprints) {
    auto* modal = new SelectOptionModal();
    return engine::autoreleaseIfBuilt(modal, modal->init(charaId, options, footprints));
}

bool SelectOptionModal::init(int charaId, const std::vector<Option>& options, bool footprints) {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    dimLayer = addDimLayer(ModalPattern::kAnswerDimOpacity);
    dimLayer->setTag(layout::kDimTag);

    charaPicture = engine::Sprite::create(UtilString::format("chara_%d.png", charaId));
    charaPicture->setPosition(visible.width / 2, -charaPicture->getContentSize().height / 2);
    addChild(charaPicture);

    // The first offered option is the lowest card; the cards touch each other
    // and the stack is centred on the menu.
    const int count = static_cast<int>(options.size());

    auto* menu = engine::Menu::create();
    for (int i = 0; i < count; ++i) {
        const Option& option = options[i];
        auto* card = UIPlayOptionSprite::create(option.text, footprints, option.alreadySelected,
                                                option.value == OptionValue::GameOver);
        if (!card) return false;
        const engine::Size cardSize = card->getContentSize();
        card->setPosition(cardSize.width / 2, cardSize.height / 2);
        card->setScale(0);
        card->setTag(option.id);
        auto* item = engine::MenuItemSprite::create(card, card, [this](engine::Ref* sender) { onClickOption(sender); });
        if (!item) return false;
        item->setPosition(0, TextBoxes::cardOffsetY(count, i, visible.height));
        item->setTag(option.id);
        menu->addChild(item);
        cards.push_back(card);
    }
    menu->setPosition(visible.width / 2, visible.height - layout::kMenuBelowTop);
    addChild(menu);

    swallowTouches();
    return true;
}

void SelectOptionModal::show() {
    UtilRandom random;
    for (std::size_t i = 1; i < cards.size(); ++i) {
        const std::size_t j = random(static_cast<unsigned>(i + 1));
        if (j != i) std::swap(cards[i], cards[j]);
    }

    const float height = engine::Director::getInstance()->getVisibleSize().height;
    auto popIn = [this, height] {
        for (std::size_t k = 0; k < cards.size(); ++k) {
            cards[k]->runAction(engine::Sequence::create({
                engine::DelayTime::create(layout::kCardDelay + layout::kCardStagger * static_cast<float>(k)),
                engine::ScaleTo::create(layout::kCardGrow, layout::kCardOvershootScale),
                engine::ScaleTo::create(layout::kCardSettle, 1.0f),
            }));
        }
        const float restY = height - engine::appIdentity().designSize.height + layout::kCharaRestY;
        const float x = charaPicture->getPositionX();
        charaPicture->runAction(engine::Sequence::create({
            engine::MoveTo::create(layout::kCharaRise, engine::Vec2(x, restY + layout::kCharaOvershoot)),
            engine::MoveTo::create(layout::kCharaSettle, engine::Vec2(x, restY)),
        }));
    };
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kEntranceDelay),
        engine::CallFunc::create(popIn),
        engine::DelayTime::create(layout::kReadyAfterEntrance),
        engine::CallFunc::create([this] { isReady = true; }),
    }));
}

void SelectOptionModal::onClickOption(engine::Ref* sender) {
    if (!isReady) return;
    // One choice per modal: a second tap while this one plays out changes nothing.
    isReady = false;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);

    const int chosenId = static_cast<engine::Node*>(sender)->getTag();
    UIPlayOptionSprite* chosen = nullptr;
    for (UIPlayOptionSprite* card : cards) {
        if (card->getTag() == chosenId) {
            chosen = card;
        } else {
            card->runAction(engine::ScaleTo::create(layout::kCardShrink, 0));
        }
    }
    auto leave = [this, chosen] {
        const float x = charaPicture->getPositionX();
        charaPicture->runAction(engine::MoveTo::create(
            layout::kCharaDrop, engine::Vec2(x, -charaPicture->getContentSize().height / 2)));
        if (chosen) chosen->runAction(engine::ScaleTo::create(layout::kCardShrink, 0));
    };
    auto report = [this, chosenId] {
        reportAndRemove(&SelectOptionModalDelegate::didSelectOption_SelectOptionModal, chosenId);
    };
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kLeaveAfterTap),
        engine::CallFunc::create(leave),
        engine::DelayTime::create(layout::kReportAfterLeave),
        engine::CallFunc::create(std::move(report)),
    }));
}

std::vector<SelectOptionModal::CardView> SelectOptionModal::getCardViews() const {
    std::vector<CardView> views;
    for (const UIPlayOptionSprite* card : cards) {
        views.push_back({card->getTag(), card->getText(), card->convertToWorldSpace(engine::Vec2(0, 0))});
    }
    return views;
}
