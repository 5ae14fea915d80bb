/*
 * Turns key presses into queued touches, so a key reaches the game as a tap. install gives press
 * to the director; press asks target for a point and queues a tap there. target picks one layer,
 * the front-most visible modal or else the scene's last child, and looks the key up in kBindings
 * for that layer alone. An open modal therefore hides the bindings of the screen behind it, and a
 * key with no match does nothing.
 */
#include "Util/KeyboardControl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Ads/TrapRectangleAdModal.h"
#include "Modal/ClearModal.h"
#include "Modal/ContrioDetailModal.h"
#include "Modal/EndingModal.h"
#include "Modal/FinalModal.h"
#include "Modal/GameOverModal.h"
#include "Modal/HelpModal.h"
#include "Modal/PauseModal.h"
#include "Modal/SelectOptionModal.h"
#include "Modal/SimpleModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/Debug_LoadContrioScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "engine/app/Director.h"
#include "engine/ui/Button.h"

namespace {

using engine::KeyCode;
using engine::Node;

// What a key does on one kind of screen or modal.
struct Binding {
    KeyCode key;
    bool (*isOn)(const Node* layer);
    enum class Target { Screen, Card, Button } target;
    // A Button row must set it, since findButton takes a std::string, which can't be made from a
    // null pointer.
    const char* picture = nullptr;  // the button's picture, for Target::Button
};

// Also true for classes derived from T. Each instantiation has the signature of Binding::isOn, so
// the table can hold it directly.
template <class T>
bool is(const Node* layer) {
    return dynamic_cast<const T*>(layer) != nullptr;
}

bool isTapScreen(const Node* layer) { return is<TitleScene>(layer) || is<BeforePlayScene>(layer) || is<PlayScene>(layer); }
bool isOkModal(const Node* layer) {
    return is<ClearModal>(layer) || is<EndingModal>(layer) || is<FinalModal>(layer) || is<SimpleModal>(layer);
}
// Card rows must test for SelectOptionModal, because target casts the layer to it unchecked. A
// modal named here must also be known to isModal, or frontModal passes it over and its rows don't
// match.
const Binding kBindings[] = {
    {KeyCode::Space, isTapScreen, Binding::Target::Screen},
    {KeyCode::Enter, isTapScreen, Binding::Target::Screen},
    {KeyCode::Digit1, is<SelectOptionModal>, Binding::Target::Card},
    {KeyCode::Digit2, is<SelectOptionModal>, Binding::Target::Card},
    {KeyCode::Digit3, is<SelectOptionModal>, Binding::Target::Card},
    {KeyCode::Digit4, is<SelectOptionModal>, Binding::Target::Card},
    {KeyCode::Enter, is<ClearModal>, Binding::Target::Button, "clear_btn_ok.png"},
    {KeyCode::Enter, is<EndingModal>, Binding::Target::Button, "ending_btn_ok.png"},
    {KeyCode::Enter, is<FinalModal>, Binding::Target::Button, "final_btn_ok.png"},
    {KeyCode::Enter, is<SimpleModal>, Binding::Target::Button, "modal_btn_ok.png"},
    {KeyCode::Enter, is<GameOverModal>, Binding::Target::Button, "gameover_btn_retry.png"},
    {KeyCode::Enter, is<PauseModal>, Binding::Target::Button, "play_btn_close.png"},
    {KeyCode::Enter, is<ContrioDetailModal>, Binding::Target::Button, "sd_btn_play.png"},
    {KeyCode::Escape, is<PlayScene>, Binding::Target::Button, "play_btn_pause.png"},
    {KeyCode::Escape, is<PauseModal>, Binding::Target::Button, "play_btn_close.png"},
    {KeyCode::Escape, is<HelpModal>, Binding::Target::Button, "help_btn_close.png"},
    {KeyCode::Escape, is<ContrioDetailModal>, Binding::Target::Button, "sd_btn_back.png"},
    {KeyCode::Escape, is<TrapRectangleAdModal>, Binding::Target::Button, "ra_btn_close.png"},
    {KeyCode::Escape, is<SelectContrioScene>, Binding::Target::Button, "ss_btn_home.png"},
    {KeyCode::Escape, is<ResultScene>, Binding::Target::Button, "result_btn_back.png"},
    {KeyCode::Escape, is<Debug_LoadContrioScene>, Binding::Target::Button, "debug_btn_no_loading_start.png"},
};

// The layers that take the whole screen: every modal claims all touches.
bool isModal(const Node* node) {
    return is<SelectOptionModal>(node) || is<PauseModal>(node) || is<HelpModal>(node) || is<TrapRectangleAdModal>(node) ||
           is<GameOverModal>(node) || is<ContrioDetailModal>(node) || isOkModal(node);
}

// The front-most visible modal under `node`, depth first from the front.
Node* frontModal(Node* node) {
    const std::vector<Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A hidden node takes its whole subtree out of the search.
        if (!(*it)->isVisible()) continue;
        // A match ends the search, so a modal nested inside another is not reached.
        if (isModal(*it)) return *it;
        if (Node* deeper = frontModal(*it)) return deeper;
    }
    return nullptr;
}

// The front-most button under `node` that shows `picture` and could take a touch now.
engine::Button* findButton(Node* node, const std::string& picture) {
    const std::vector<Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A button that fails a test doesn't end the search: its children and the nodes behind it
        // are still tried.
        if (auto* button = dynamic_cast<engine::Button*>(*it); button && button->showsPicture(picture) &&
                                                               button->isVisibleInTree() && button->isEnabled()) {
            return button;
        }
        if (engine::Button* deeper = findButton(*it, picture)) return deeper;
    }
    return nullptr;
}

// Converting from the node's own space takes its parents' positions and scales into account.
engine::Vec2 worldCentre(const Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Zero-based: Digit1 gives 0 and Digit4 gives 3, which relies on the digit codes being
// consecutive.
int cardNumber(KeyCode key) { return static_cast<int>(key) - static_cast<int>(KeyCode::Digit1); }

}  // namespace

namespace KeyboardControl {

void install() { engine::Director::getInstance()->setKeyHandler(press); }

void press(KeyCode key) {
    const std::optional<engine::Vec2> point = target(key);
    if (!point) return;
    auto* director = engine::Director::getInstance();
    // Both touches share id 0 and one point, so they read as a tap with no movement; Began must be
    // queued first.
    director->queueTouch(engine::TouchPhase::Began, 0, *point);
    director->queueTouch(engine::TouchPhase::Ended, 0, *point);
}

std::optional<engine::Vec2> target(KeyCode key) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return std::nullopt;
    Node* screen = scene->getChildren().back();
    Node* layer = frontModal(screen);
    if (!layer) layer = screen;
    for (const Binding& binding : kBindings) {
        if (binding.key != key || !binding.isOn(layer)) continue;
        switch (binding.target) {
            case Binding::Target::Screen: {
                const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
                return engine::Vec2(visible.width / 2, visible.height / 2);
            }
            case Binding::Target::Card: {
                std::vector<SelectOptionModal::CardView> cards = static_cast<SelectOptionModal*>(layer)->getCardViews();
                // Sorted by height, highest first, so Digit1 means the top card whatever order the
                // modal returns them in.
                std::sort(cards.begin(), cards.end(),
                          [](const auto& a, const auto& b) { return a.worldCentre.y > b.worldCentre.y; });
                const int index = cardNumber(key);
                // With three cards Digit4 gives index 3, which is out of range, so the key does
                // nothing.
                if (index >= static_cast<int>(cards.size())) return std::nullopt;
                return cards[index].worldCentre;
            }
            case Binding::Target::Button:
                // If the button is absent, hidden or disabled, the loop goes on and, without
                // another matching row, ends in nullopt.
                if (engine::Button* button = findButton(layer, binding.picture)) return worldCentre(button);
                break;
        }
    }
    return std::nullopt;
}

}  // namespace KeyboardControl
