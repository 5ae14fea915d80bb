#pragma once
// A player's move on the play screen, for tests that walk the game by taps.
#include <string>

#include "Modal/SelectOptionModal.h"
#include "Scene/PlayScene.h"
#include "engine/app/HeadlessApp.h"

namespace testsupport {

// On `play`: taps `onTheSet` (a spot clear of the buttons) on to the next
// line, or the card reading `answer` once the cards take taps.
inline void playOneMove(engine::HeadlessApp& headless, PlayScene* play, const std::string& answer, engine::Vec2 onTheSet) {
    if (SelectOptionModal* modal = play->getAnswerModal()) {
        if (!modal->isAcceptingTaps()) return;
        for (const auto& card : modal->getCardViews()) {
            if (card.text == answer) headless.tap(card.worldCentre);
        }
        return;
    }
    switch (play->getState()) {
        case PlayState::WaitLine:
        case PlayState::WaitQuestion:
        case PlayState::WaitAnswer:
        case PlayState::WaitReaction:
            headless.tap(onTheSet);
            break;
        default:
            break;
    }
}

}  // namespace testsupport
