/*
 * Turns a key press into a touch at a point on the front layer. A press first finds that layer:
 * the deepest visible modal under the scene's last child, or that child itself. On the stage list,
 * the arrow and page keys then move the highlight and end the press there. Other keys run through
 * a table whose aim functions each check the layer's type and give a point or nothing. Nothing is
 * cached between presses, so the answer follows whatever is in front at that moment.
 */
#include "KeyboardControl.h"

#include <algorithm>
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
#include "UI/ContrioCellLayer.h"
#include "engine/app/Director.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::KeyCode;
using engine::Node;
using engine::Vec2;

// Where a key taps on `layer` now, or nothing when it means nothing there.
using Aim = std::optional<Vec2> (*)(Node* layer, KeyCode key);

// Anywhere on the screen: the middle of what is visible.
template <class Screen>
std::optional<Vec2> screen(Node* layer, KeyCode) {
    // The cast is the test for being on this screen. An open modal is itself the front layer, so
    // the cast fails and the key does not reach the screen behind it.
    if (!dynamic_cast<Screen*>(layer)) return std::nullopt;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return Vec2(visible.width / 2, visible.height / 2);
}

// The button the layer names, once a finger could press it.
template <class Owner, engine::Button* (Owner::*named)() const>
std::optional<Vec2> button(Node* layer, KeyCode) {
    const auto* owner = dynamic_cast<const Owner*>(layer);
    if (!owner) return std::nullopt;
    // The getter is a template argument, so each instantiation is a plain function matching Aim
    // and can sit in the table.
    const engine::Button* target = (owner->*named)();
    if (!engine::isReadyButton(target)) return std::nullopt;
    return engine::worldCentreOf(target);
}

// The answer card of the digit, counted from the top.
std::optional<Vec2> card(Node* layer, KeyCode key) {
    const auto* modal = dynamic_cast<const SelectOptionModal*>(layer);
    if (!modal) return std::nullopt;
    std::vector<SelectOptionModal::CardView> cards = modal->getCardViews();
    // A larger y is higher up. Centres at y 300, 500 and 400 sort to 500, 400, 300, so Digit2
    // picks the card at 400.
    std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.worldCentre.y > b.worldCentre.y; });
    // Needs the digit key codes to be consecutive. Digit3 gives 2, which finds nothing when there
    // are two cards; a key below Digit1 would wrap to a huge index and fail the same check.
    const auto index = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(KeyCode::Digit1));
    if (index >= cards.size()) return std::nullopt;
    return cards[index].worldCentre;
}

// The highlighted stage of the list, while a finger could tap it there.
std::optional<Vec2> highlightedStage(Node* layer, KeyCode) {
    const auto* list = dynamic_cast<const SelectContrioScene*>(layer);
    const ContrioCellLayer* cell = list ? list->getHighlightedCell() : nullptr;
    if (!cell) return std::nullopt;
    const Vec2 centre = cell->convertToWorldSpace(Vec2(0, 0));
    // The highlighted cell may be scrolled out of view, and a tap at its position would then land
    // on whatever else is there.
    if (!list->getScrollView()->containsWorldPoint(centre)) return std::nullopt;
    return centre;
}

// One row of the table. The aim checks the layer itself, so a key may appear in many rows.
struct Binding {
    KeyCode key;
    Aim aim;
};

// Searched from the top, and the first row of the key whose aim gives a point wins. Order matters
// only if two rows of one key could both accept the same layer.
const Binding kBindings[] = {
    {KeyCode::Space, screen<TitleScene>},
    {KeyCode::Enter, screen<TitleScene>},
    {KeyCode::Space, screen<BeforePlayScene>},
    {KeyCode::Enter, screen<BeforePlayScene>},
    {KeyCode::Space, screen<PlayScene>},
    {KeyCode::Enter, screen<PlayScene>},
    {KeyCode::Digit1, card},
    {KeyCode::Digit2, card},
    {KeyCode::Digit3, card},
    {KeyCode::Digit4, card},
    {KeyCode::Enter, button<ClearModal, &ClearModal::getOkButton>},
    {KeyCode::Enter, button<EndingModal, &EndingModal::getOkButton>},
    {KeyCode::Enter, button<FinalModal, &FinalModal::getOkButton>},
    {KeyCode::Enter, button<SimpleModal, &SimpleModal::getOkButton>},
    {KeyCode::Enter, button<GameOverModal, &GameOverModal::getRetryButton>},
    {KeyCode::Enter, button<PauseModal, &PauseModal::getCloseButton>},
    {KeyCode::Enter, button<ContrioDetailModal, &ContrioDetailModal::getPlayButton>},
    {KeyCode::Enter, highlightedStage},
    {KeyCode::Escape, button<PlayScene, &PlayScene::getPauseButton>},
    {KeyCode::Escape, button<PauseModal, &PauseModal::getCloseButton>},
    {KeyCode::Escape, button<HelpModal, &HelpModal::getCloseButton>},
    {KeyCode::Escape, button<ContrioDetailModal, &ContrioDetailModal::getBackButton>},
    {KeyCode::Escape, button<TrapRectangleAdModal, &TrapRectangleAdModal::getCloseButton>},
    {KeyCode::Escape, button<SelectContrioScene, &SelectContrioScene::getHomeButton>},
    {KeyCode::Escape, button<ResultScene, &ResultScene::getBackButton>},
    {KeyCode::Escape, button<Debug_LoadContrioScene, &Debug_LoadContrioScene::getSkipButton>},
};

// The front-most visible modal under `node`; a modal opened from inside
// another (an ending watched from the stage card) stands in front of it.
Node* frontModal(Node* node) {
    // Walked from the last child back, so among siblings the later one wins.
    const std::vector<Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Skips the whole subtree, including any modal inside a hidden node.
        if (!(*it)->isVisible()) continue;
        // Children are asked before the node itself, so a modal nested in another is returned
        // instead of its holder.
        if (Node* deeper = frontModal(*it)) return deeper;
        if (dynamic_cast<ModalLayer*>(*it)) return *it;
    }
    return nullptr;
}

// Moves through `layer` for the keys that move rather than tap; false for the others.
bool moveThrough(Node* layer, KeyCode key) {
    auto* list = dynamic_cast<SelectContrioScene*>(layer);
    if (!list) return false;
    switch (key) {
        // A positive step is up the list. The key counts as handled whether or not the highlight
        // could move, so it never goes on to become a tap.
        case KeyCode::Up: list->moveHighlight(1); return true;
        case KeyCode::Down: list->moveHighlight(-1); return true;
        case KeyCode::PageUp: list->moveHighlight(list->getCellsPerPage()); return true;
        case KeyCode::PageDown: list->moveHighlight(-list->getCellsPerPage()); return true;
        default: return false;
    }
}

// The screen or modal in front on the running scene, or nullptr.
Node* frontLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The emptiness check must come first, because back() on an empty vector is undefined.
    if (!scene || scene->getChildren().empty()) return nullptr;
    Node* screenLayer = scene->getChildren().back();
    Node* modal = frontModal(screenLayer);
    return modal ? modal : screenLayer;
}

}  // namespace

namespace KeyboardControl {

void install() { engine::Director::getInstance()->setKeyHandler(press); }

void press(KeyCode key) {
    if (Node* layer = frontLayer(); layer && moveThrough(layer, key)) return;
    const std::optional<Vec2> point = target(key);
    if (!point) return;
    auto* director = engine::Director::getInstance();
    // Both phases share one touch id and one point, so they form a single tap without a drag.
    // Began has to be queued before Ended.
    director->queueTouch(engine::TouchPhase::Began, 0, *point);
    director->queueTouch(engine::TouchPhase::Ended, 0, *point);
}

std::optional<Vec2> target(KeyCode key) {
    Node* layer = frontLayer();
    if (!layer) return std::nullopt;
    for (const Binding& binding : kBindings) {
        if (binding.key != key) continue;
        // A row that gives nothing does not end the search: Escape on a PauseModal fails the
        // PlayScene row and is answered by the next one.
        if (std::optional<Vec2> point = binding.aim(layer, key)) return point;
    }
    return std::nullopt;
}

}  // namespace KeyboardControl
