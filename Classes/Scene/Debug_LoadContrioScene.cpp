/*
 * Runs a chain of requests in which the answer to one starts the next. The constructor measures
 * the screen, init() builds the list of stage requests and the two buttons, and the start button
 * leads to loadStart(), which draws the caption and bar and enters load(). The success callback
 * calls load() again until loadIndex reaches the end of loads; then loadPresentStart(),
 * loadPresentEnd() and start() follow. A failed request goes to fail(), from where the skip button
 * still reaches start().
 */
#include "Scene/Debug_LoadContrioScene.h"

#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "Util/Const.h"
#include "Util/UtilColor.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"

namespace layout {
constexpr float kButtonOffsetY = 100;  // start above the middle, skip below
constexpr float kCaptionOffsetY = 100;
constexpr float kCaptionFontSize = 30;
constexpr float kCaptionBoxHeight = 40;  // one line of the caption, glyphs included
constexpr float kCaptionSideMargin = 20;
// Light on the black backdrop, so the failure is read at a glance.
constexpr int kCaptionColor = 0xEEEEEE;
constexpr float kGaugeGapBelowCaption = 20;  // the bar hangs under the caption, never over its text
constexpr float kStepSeconds = 2.0f;     // the bar's glide per download
constexpr int kBarTag = 1;
}  // namespace layout

namespace {
std::string loadingCaption(const std::string& name) { return "【" + name + "】 读取中..."; }
}  // namespace

// The size is read here because visibleWidth and visibleHeight have no initial value in the class,
// and init() and loadStart() place their nodes by them.
Debug_LoadContrioScene::Debug_LoadContrioScene() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    visibleWidth = visible.width;
    visibleHeight = visible.height;
}

engine::Scene* Debug_LoadContrioScene::createScene() { return createScene(BuildSettings::kStageDataUrl); }

engine::Scene* Debug_LoadContrioScene::createScene(const std::string& serviceAddress) {
    return engine::Scene::createWith(Debug_LoadContrioScene::create(serviceAddress));
}

Debug_LoadContrioScene* Debug_LoadContrioScene::create(const std::string& serviceAddress) {
    auto* layer = new Debug_LoadContrioScene();
    return engine::autoreleaseIfBuilt(layer, layer->init(serviceAddress));
}

// The separator depends on whether the address already has a query: without a '?' the id 7 is
// added as "?id=7", otherwise as "&id=7". The id is not escaped, so it must be text that can stand
// in a query as it is.
std::string Debug_LoadContrioScene::addressWithId(const std::string& serviceAddress, const std::string& id) {
    const char separator = serviceAddress.find('?') == std::string::npos ? '?' : '&';
    return serviceAddress + separator + "id=" + id;
}

bool Debug_LoadContrioScene::init(const std::string& address) {
    if (!engine::Layer::init()) return false;
    serviceAddress = address;
    // The list position, the id in the address and the index given to the manager are the same
    // zero-based number. The caption alone counts from one, so id 0 is shown as "scene 1".
    for (int id = 0; id < Const::kContrioCount; ++id) {
        loads.push_back({"scene " + std::to_string(id + 1), addressWithId(serviceAddress, std::to_string(id))});
    }
    addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255)));

    skipButton = GameButton::create("debug_btn_no_loading_start.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        PresentDataManager::getInstance()->useLocalData(false);
        ContrioDataManager::getInstance()->useLocalData(false);
        start();
    });
    skipButton->setPosition(visibleWidth / 2, visibleHeight / 2 - layout::kButtonOffsetY);
    addChild(skipButton);
    startButton = GameButton::create("debug_btn_start.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        // Both buttons go before the first request, so a second tap cannot start another chain on
        // the same loadIndex.
        startButton->setVisible(false);
        skipButton->setVisible(false);
        PresentDataManager::getInstance()->useLocalData(false);
        ContrioDataManager::getInstance()->useLocalData(false);
        loadStart();
    });
    startButton->setPosition(visibleWidth / 2, visibleHeight / 2 + layout::kButtonOffsetY);
    addChild(startButton);
    return true;
}

void Debug_LoadContrioScene::loadStart() {
    statusLabel = engine::Label::createWithTTF("", TextBoxes::kFont, layout::kCaptionFontSize,
                                               engine::Size(visibleWidth - layout::kCaptionSideMargin, layout::kCaptionBoxHeight),
                                               engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    // load(), loadPresentStart(), loadPresentEnd() and fail() write to statusLabel unchecked, so
    // the chain must not begin without it.
    if (!statusLabel) return;
    statusLabel->setLineBreakWithoutSpace(true);
    statusLabel->setTextColor(UtilColor::getColorForHex(layout::kCaptionColor, 255));
    statusLabel->setPosition(visibleWidth / 2, visibleHeight / 2 + layout::kCaptionOffsetY);
    addChild(statusLabel);

    gauge = engine::Node::create();
    engine::Sprite* gaugeBackground = engine::Sprite::create("debug_bg_gauge.png");
    gauge->addChild(gaugeBackground);
    progressBar = engine::ProgressBar::create("debug_bar_gauge.png");
    if (progressBar) {
        progressBar->setBarChangeRate(engine::Vec2(1, 0));
        progressBar->setMidpoint(engine::Vec2(0, 0));
        progressBar->setPercentage(0);
        gauge->addChild(progressBar, 0, layout::kBarTag);
    }
    gauge->addChild(engine::Sprite::create("debug_frame_gauge.png"));
    // The caption's centre is 100 above the middle and its box is 40 high, so the top edge of the
    // gauge lies 100 - 20 - 20 = 60 above the middle, whatever the height of the picture.
    gauge->setPosition(visibleWidth / 2, statusLabel->getPositionY() - statusLabel->getContentSize().height / 2 -
                                             layout::kGaugeGapBelowCaption -
                                             gaugeBackground->getContentSize().height / 2);
    addChild(gauge);

    loadIndex = 0;
    load();
}

void Debug_LoadContrioScene::load() {
    // An empty list also passes straight on to the presents, which keeps total from being zero in
    // the divisions below.
    if (loadIndex >= static_cast<int>(loads.size())) {
        loadPresentStart();
        return;
    }
    const LoadData& entry = loads[loadIndex];
    const float total = static_cast<float>(loads.size());
    if (progressBar) {
        // The bar shows the place in the list, not the bytes received: with twenty stages, index 3
        // glides from 15 to 20 percent. The old glide is stopped first, since an answer quicker
        // than 2 s would leave two actions setting one percentage.
        progressBar->stopAllActions();
        progressBar->runAction(engine::ProgressFromTo::create(layout::kStepSeconds, loadIndex / total * 100,
                                                              (loadIndex + 1) / total * 100));
    }
    statusLabel->setString(loadingCaption(entry.name));
    // The download may answer after this layer is gone; keep it alive until then.
    engine::RefPtr<Debug_LoadContrioScene> self(this);
    ContrioDataManager::getInstance()->loadContrioData(
        loadIndex, entry.url, [self] { self->load(); }, [self] { self->fail(); });
    ++loadIndex;
}

void Debug_LoadContrioScene::loadPresentStart() {
    if (progressBar) progressBar->setPercentage(0);
    statusLabel->setString(loadingCaption("礼物信息"));
    engine::RefPtr<Debug_LoadContrioScene> self(this);
    PresentDataManager::getInstance()->loadPresentData(
        addressWithId(serviceAddress, "present"), [self] { self->loadPresentEnd(); },
        [self] { self->fail(); });
    if (progressBar) progressBar->runAction(engine::ProgressFromTo::create(layout::kStepSeconds, 0, 100));
}

void Debug_LoadContrioScene::loadPresentEnd() {
    if (progressBar) {
        // The answer may come before the 2 s glide ends; an action left running would overwrite
        // the 100 set here.
        progressBar->stopAllActions();
        progressBar->setPercentage(100);
    }
    statusLabel->setString("读取完成");
    start();
}

// The skip button comes back, so a failed download still leads into the game
// (with whatever files the earlier downloads stored).
void Debug_LoadContrioScene::fail() {
    statusLabel->setString("失败……");
    skipButton->setVisible(true);
}

// Without a finished tutorial the game opens with the intro of stage 0, otherwise with the stage
// list.
void Debug_LoadContrioScene::start() {
    engine::Scene* next = UserDataManager::getAlreadyTutorial() ? SelectContrioScene::createScene()
                                                                : BeforePlayScene::createScene(0);
    engine::Director::getInstance()->replaceScene(next);
}
