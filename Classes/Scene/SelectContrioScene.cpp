/*
 * Shows the stages as a vertical list that can be scrolled, tapped or stepped through, and leads
 * from a tapped cell to its detail card and on to play. init loads the records, then drawStart
 * builds the header and the scroll view before attaching the touch listener that reads both. A
 * cell carries its index into stages as its tag, which links a tap to showModel and, through
 * selectedIndex, to the play callback. Cells are stacked from the bottom up in the container's own
 * space, so highlighting and scrolling work out the visible part from the scroll offset.
 */
#include "Scene/SelectContrioScene.h"

#include <algorithm>
#include <memory>

#include "Ads/AdsManager.h"
#include "Ads/ListCellAd.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "Manager/StageListRules.h"
#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/TitleScene.h"
#include "UI/ContrioCellLayer.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "Util/GoogleAnalytics.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/UtilColor.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GatherPictures.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace layout {
constexpr float kHeaderHeight = 100;
constexpr float kCaptionFontSize = 33, kCaptionY = 23;
constexpr float kHomeX = 55, kHomeY = 50;
// Between cells, and above and below the first and last.
constexpr float kCellSpacing = 20;
// The header lies over the list, so cells scroll away beneath it, and the detail card covers both.
constexpr int kScrollZ = 1, kHeaderZ = 2, kDetailZ = 3;
constexpr float kPlayFade = 0.5, kHomeTransition = 1;
}  // namespace layout

namespace {
constexpr const char* kCaption = "会一览";
// Over the cells: their pictures, then their labels.
constexpr int kPicturesZ = 1;
constexpr int kTextZ = 2;
}  // namespace

SelectContrioScene::SelectContrioScene() { SoundManager::getInstance()->preloadBgm(SoundConst::Bgm); }

engine::Scene* SelectContrioScene::createScene() {
    return engine::Scene::createWith(SelectContrioScene::create());
}

SelectContrioScene* SelectContrioScene::create() {
    auto* layer = new SelectContrioScene();
    return engine::autoreleaseIfBuilt(layer, layer->init());
}

bool SelectContrioScene::init() {
    if (!BaseScene::init()) return false;
    SoundManager::getInstance()->playBgm(SoundConst::Bgm);
    GoogleAnalytics::trackView(GAScreen::SelectContrio);
    // Loaded before drawing, because the cells' tags and selectedIndex are positions in this
    // vector; its order must not change while the scene lives.
    stages = StageListRules::listRecords([](int id) { return ContrioDataManager::getInstance()->getContrioData(id); });
    drawStart();
    return true;
}

void SelectContrioScene::drawStart() {
    engine::Sprite* background = engine::Sprite::create("ss_bg.png");
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(background, 0);
    createHeader();
    createScrollView();
    // Earlier screens may have spread the cells' pictures over several pages.
    engine::gatherPictures(this);
    // Attached last, since its callbacks use the header, the container and the cells.
    addListener();
    Singleton<SDK::AdsManager>::getInstance()->showInterstitialIfNeed();
}

void SelectContrioScene::createHeader() {
    const float w = visibleSize.width;
    header = engine::Node::create();
    engine::ColorLayer* bar =
        engine::ColorLayer::create(UtilColor::getColorForHex(TextBoxes::kTextColor, 255), w, layout::kHeaderHeight);
    header->addChild(bar);
    // A plain node has no size of its own, and the touch test in addListener needs the header's
    // bounding box to cover the bar.
    header->setContentSize(bar->getContentSize());

    if (engine::Label* caption = engine::Label::createWithTTF(
            kCaption, TextBoxes::kFont, layout::kCaptionFontSize, engine::Size(w, layout::kHeaderHeight),
            engine::TextHAlignment::Center, engine::TextVAlignment::Top)) {
        caption->setTextColor(engine::Color4B(engine::Color3B::WHITE, 255));
        // The text box is as tall as the bar but centred at 23, so text aligned to its top starts
        // at 23 + 50 = 73, which is 27 below the bar's upper edge.
        caption->setPosition(w / 2, layout::kCaptionY);
        header->addChild(caption);
    }

    homeButton = GameButton::create("ss_btn_home.png", [] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        engine::Director::getInstance()->replaceScene(
            TransitionJumpZoomBack::create(layout::kHomeTransition, TitleScene::createScene()));
    });
    homeButton->setPosition(layout::kHomeX, layout::kHomeY);
    header->addChild(homeButton);

    header->setPosition(0, visibleSize.height - layout::kHeaderHeight);
    addChild(header, layout::kHeaderZ);
}

// Stacks one cell per record in a single layer, adds up the height, then fits the scroll view
// between the header and the bottom strip. The layer gets its final size after the loop, when the
// total is known.
void SelectContrioScene::createScrollView() {
    const float s = layout::kCellSpacing;
    container = engine::Layer::create();
    // The scroll view skips only its own children when out of view; the cells are this layer's.
    container->setCullsChildren(true);
    // Cells never overlap, nor do the pictures of one kind or the labels lifted
    // above them: each kind draws page by page, wherever earlier screens left its pictures.
    container->setChildrenDrawInAnyOrder(true);
    const int lastPlayed = UserDataManager::getLastPlayContrioId();
    // focusTop stays 0 when the last played stage has no cell in the list.
    float total = 0, focusTop = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Contrio& record = stages[i];
        ContrioCellLayer* cell = nullptr;
        if (record.isInfeed) {
            // The cell takes over the ad object; no pointer to it is kept here.
            cell = ContrioCellLayer::createInfeed(visibleSize, std::make_unique<SDK::ListCellAd>());
        } else {
            cell = ContrioCellLayer::create(visibleSize);
            if (cell) cell->draw(record, ContrioDataManager::getInstance()->getHasPresents(record.id));
        }
        if (!cell) continue;
        const float h = cell->getContentSize().height;
        // An index into stages, not into cells: the two differ once a cell could not be built and
        // was skipped.
        cell->setTag(static_cast<int>(i));
        // The first record lies at the bottom. With cells 100 high and a spacing of 20, the
        // centres are at 70, 190 and 310. The formula counts on cells of equal height.
        cell->setPosition(container->getContentSize().width / 2, h / 2 + (h + s) * static_cast<float>(i) + s);
        container->addChild(cell);
        // Its pictures and its labels go above all the cells, culled like
        // them: a draw per page at most, one for the glyphs.
        cell->movePicturesTo(container, kPicturesZ);
        cell->moveTextsTo(container, kTextZ);
        cells.push_back(cell);
        if (record.id == lastPlayed) focusTop = cell->getPositionY() + h / 2;
        total += h + (i != 0 ? s : 0);
    }
    // The margins below the first and above the last cell. Three cells of 100 make 300 + 40
    // between them + 40 here = 380, which is 20 above the third cell's top at 360.
    total += 2 * s;

    const engine::Size viewSize(visibleSize.width,
                                visibleSize.height - (layout::kHeaderHeight + bottomStrip->getContentSize().height));
    container->setContentSize(engine::Size(viewSize.width, total));

    scrollView = engine::ScrollView::create();
    // Lets touches pass on, so that one touch can scroll the list and still reach the scene's own
    // tap test.
    scrollView->setSwallowTouches(false);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setContentSize(viewSize);
    scrollView->setInnerContainerSize(container->getContentSize());
    scrollView->addChild(container);
    scrollView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Works out to the middle of the space between strip and header. With a screen 1000 high and a
    // strip of 80, the view is 820 high and its centre is 90 + 500 - 100 = 490, that is 80 + 410.
    scrollView->setPosition(viewSize.width / 2, (visibleSize.height - viewSize.height) / 2 + visibleSize.height / 2 -
                                                    layout::kHeaderHeight);
    scrollView->setContentOffset(engine::Vec2(0, StageListRules::openingOffsetY(viewSize.height, focusTop)));
    // A list shorter than the view has nothing to scroll to.
    if (viewSize.height > total) scrollView->setEnabled(false);
    addChild(scrollView, layout::kScrollZ);
}

void SelectContrioScene::addListener() {
    engine::TouchListener* listener = engine::addTouchListener(this, true);
    listener->onTouchBegan = [this](engine::Touch* touch) {
        const engine::Vec2 location = touch->getLocation();
        // Touches on the header or the strip are refused, so a cell scrolled beneath them is not
        // opened by accident.
        if (header->getBoundingBox().containsPoint(location) || bottomStrip->getBoundingBox().containsPoint(location)) {
            return false;
        }
        // Every claimed touch starts its own tap test, wherever it began.
        touchStart = location;
        return true;
    };
    listener->onTouchEnded = [this](engine::Touch* touch) {
        const engine::Vec2 location = touch->getLocation();
        // Compares heights alone, the direction in which the list scrolls; a touch that moved too
        // far counts as a scroll and opens nothing.
        if (!StageListRules::isTap(touchStart.y, location.y)) return;
        // The container moves with the scroll, so in its space the cells' positions can be
        // compared directly, without the offset.
        const engine::Vec2 inContainer = container->convertToNodeSpace(location);
        for (ContrioCellLayer* cell : cells) {
            const engine::Size size = cell->getContentSize();
            const engine::Rect rect(cell->getPositionX() - size.width / 2, cell->getPositionY() - size.height / 2,
                                    size.width, size.height);
            // The gaps between cells match nothing, so a tap there stays silent.
            if (!rect.containsPoint(inContainer)) continue;
            // Sounds for a locked stage too; showModel is what turns that one away.
            SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
            showModel(cell->getTag());
            return;
        }
    };
}

// Moves the highlight by `cellsUp` stage cells, negative for down, passing over ad cells and
// stopping at either end. The first call has no highlight to move: it ignores `cellsUp` and picks
// the topmost stage cell whose centre is in view, or the lowest stage cell when none is.
void SelectContrioScene::moveHighlight(int cellsUp) {
    std::vector<int> stageCells;  // indexes into cells, bottom to top
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!stages[static_cast<std::size_t>(cells[i]->getTag())].isInfeed) stageCells.push_back(static_cast<int>(i));
    }
    if (stageCells.empty()) return;
    int at = 0;
    if (highlighted < 0) {
        // The offset is negative once scrolled up: at -300 in a view 820 high, the container's
        // range from 300 to 1120 is visible.
        const float viewBottom = -scrollView->getContentOffset().y;
        const float viewTop = viewBottom + scrollView->getContentSize().height;
        for (std::size_t k = 0; k < stageCells.size(); ++k) {
            const float y = cells[static_cast<std::size_t>(stageCells[k])]->getPositionY();
            if (y >= viewBottom && y <= viewTop) at = static_cast<int>(k);
        }
    } else {
        cells[static_cast<std::size_t>(highlighted)]->setHighlighted(false);
        const auto now = std::find(stageCells.begin(), stageCells.end(), highlighted);
        // Steps within stageCells, then maps back to cells. With an ad at cell 2, stageCells is
        // {0, 1, 3}; from cell 1 one step up gives position 2, which is cell 3. A further step is
        // clamped and stays there.
        at = std::clamp(static_cast<int>(now - stageCells.begin()) + cellsUp, 0, static_cast<int>(stageCells.size()) - 1);
    }
    highlighted = stageCells[static_cast<std::size_t>(at)];
    ContrioCellLayer* cell = cells[static_cast<std::size_t>(highlighted)];
    cell->setHighlighted(true);
    scrollIntoView(cell);
}

// Scrolls by the least that brings the cell and its spacing into view, and not at all when they
// are already there.
void SelectContrioScene::scrollIntoView(const ContrioCellLayer* cell) {
    // The cell and the spacing round it, in the container's space.
    const float half = cell->getContentSize().height / 2 + layout::kCellSpacing;
    const float top = cell->getPositionY() + half, bottom = cell->getPositionY() - half;
    const float viewHeight = scrollView->getContentSize().height;
    float offset = scrollView->getContentOffset().y;
    // The visible part runs from -offset to viewHeight - offset. With a view of 820 at offset 0
    // and a top of 970, the offset becomes -150 and the view shows 150 to 970.
    if (top > viewHeight - offset) offset = viewHeight - top;
    // Tested after the top edge, so the lower edge wins should the cell not fit the view.
    if (bottom < -offset) offset = -bottom;
    scrollView->setContentOffset(engine::Vec2(scrollView->getContentOffset().x, offset));
}

// Counts whole cells: a view 3.8 pitches high gives 3. At least 1, so that a page step still moves
// in a very low view.
int SelectContrioScene::getCellsPerPage() const {
    const float pitch = ContrioCellLayer::kHeight + layout::kCellSpacing;
    return std::max(1, static_cast<int>(scrollView->getContentSize().height / pitch));
}

ContrioCellLayer* SelectContrioScene::getHighlightedCell() const {
    return highlighted < 0 ? nullptr : cells[static_cast<std::size_t>(highlighted)];
}

void SelectContrioScene::showModel(int index) {
    // Remembered because the play callback arrives without saying which stage the card was for.
    selectedIndex = index;
    const Contrio& record = stages[static_cast<std::size_t>(index)];
    if (!record.unlocked) return;
    ContrioDetailModal* modal = ContrioDetailModal::create(record);
    if (!modal) return;
    modal->setDelegate(this);
    addChild(modal, layout::kDetailZ);
    modal->show();
}

// Relies on showModel having set selectedIndex, which it does before the card exists. An ad record
// is no stage to play and is passed over.
void SelectContrioScene::didSelectPlay_ContrioDetailModalDelegate() {
    const Contrio& record = stages[static_cast<std::size_t>(selectedIndex)];
    if (record.isInfeed) return;
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(record.id), GAEventAction::Start, GAEventLabel::Null, 0);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionCrossFade::create(layout::kPlayFade, BeforePlayScene::createScene(record.id)));
}
