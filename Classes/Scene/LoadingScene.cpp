/*
 * Fills a fixed stretch of time between two attempts at a stage and swaps the ads around it.
 * init() lays out the picture, gauge, caption and a random tip under a black curtain and takes the
 * banner down. The curtain's own action sequence drives what follows: it waits, fades, calls
 * startLoading() and removes itself. startLoading() shows the rectangle ad and fills the bar; when
 * the bar is full, the ads are swapped back and PlayScene is created. Progress is pure animation
 * and depends on no work being done.
 */
#include "Scene/LoadingScene.h"

#include "Ads/AdsManager.h"
#include "Scene/PlayScene.h"
#include "UI/TextBoxes.h"
#include "Util/GoogleAnalytics.h"
#include "Util/UtilColor.h"
#include "Util/UtilNumber.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kGaugeDrop = 150;       // gauge frame centre below the top edge
constexpr float kBarShiftX = -1;        // the bar picture sits one unit left of the frame's centre
constexpr float kBarLift = 60;          // bar centre above the frame's bottom edge
constexpr float kCaptionLift = 15;      // caption centre above the frame's top edge
constexpr float kTextSize = 24;
constexpr float kTipSideRoom = 150;     // the tip wraps this much short of the screen width
constexpr float kTipLineHeight = 33;
constexpr float kTipLift = 258;         // tip centre above the screen's middle
constexpr float kRectangleBottomMargin = 10;
constexpr float kCurtainWait = 1.0f;
constexpr float kCurtainFadeOut = 1.0f;
constexpr float kGaugeFill = 3.0f;
constexpr float kCrossFade = 0.5f;
constexpr int kBackgroundZ = 0, kContentZ = 1, kCurtainZ = 2;
}  // namespace layout

const std::array<std::string, LoadingScene::kTipCount>& LoadingScene::getTips() {
    // Built on the first call and then shared by reference. The array's size is kTipCount, so that
    // constant must change along with the list: with fewer texts than kTipCount the code still
    // compiles, and the rest are empty tips.
    static const std::array<std::string, kTipCount> tips = {
        "发现了吗？\n每个场景都有3个结局。",
        "完成新的结局，\n舞台上会多出摆设。\n真奇怪啊...",
        "偷偷告诉你，摆设对游戏内容没有任何影响（笑）",
        "故事似乎会根据选项分歧。",
    };
    return tips;
}

engine::Scene* LoadingScene::createScene(int contrioId) {
    return engine::Scene::createWith(LoadingScene::create(contrioId));
}

LoadingScene* LoadingScene::create(int contrioId) {
    auto* scene = new LoadingScene();
    return engine::autoreleaseIfBuilt(scene, scene->init(contrioId));
}

bool LoadingScene::init(int contrioId) {
    if (!BaseScene::init()) return false;
    GoogleAnalytics::trackView(GAScreen::Loading);
    const float w = visibleSize.width, h = visibleSize.height;

    auto* background = engine::Sprite::create("loading_bg.png");
    auto* gauge = engine::Sprite::create("loading_gauge.png");
    auto* gaugeBar = engine::ProgressBar::create("loading_gauge_bar.png");
    background->setPosition(w / 2, h / 2);
    addChild(background, layout::kBackgroundZ);
    gauge->setPosition(w / 2, h - layout::kGaugeDrop);
    addChild(gauge, layout::kContentZ);
    // The bar and the caption are both placed from the gauge frame. For a frame 100 high, its
    // centre is at h - 150, the bar at h - 150 - 50 + 60 = h - 140 and the caption at h - 150 + 50
    // + 15 = h - 85.
    const float gaugeY = gauge->getPositionY(), gaugeHeight = gauge->getContentSize().height;

    gaugeBar->setMidpoint(engine::Vec2(0, 0));
    gaugeBar->setBarChangeRate(engine::Vec2(1, 0));
    gaugeBar->setPercentage(0);
    gaugeBar->setPosition(w / 2 + layout::kBarShiftX, gaugeY - gaugeHeight / 2 + layout::kBarLift);
    addChild(gaugeBar, layout::kContentZ);

    auto* caption = engine::Label::createWithTTF("正在准备舞台...", TextBoxes::kFont, layout::kTextSize,
                                                 engine::Size(w, 0), engine::TextHAlignment::Center);
    // The upper bound is the last valid index; operator[] on the array does no range check.
    const int tipIndex = UtilNumber::getRandomInteger(0, kTipCount - 1);
    auto* tip = engine::Label::createWithTTF(getTips()[tipIndex], TextBoxes::kFont, layout::kTextSize,
                                             engine::Size(w - layout::kTipSideRoom, 0),
                                             engine::TextHAlignment::Left);
    if (!caption || !tip) return false;
    caption->setTextColor(UtilColor::getColorForHex(0xFFFFFF, 255));
    caption->setPosition(w / 2, gaugeY + gaugeHeight / 2 + layout::kCaptionLift);
    addChild(caption, layout::kContentZ);
    tip->setTextColor(UtilColor::getColorForHex(TextBoxes::kTextColor, 255));
    tip->setLineHeight(layout::kTipLineHeight);
    tip->setPosition(w / 2, h / 2 + layout::kTipLift);
    addChild(tip, layout::kContentZ);

    removeChild(bottomStrip);
    // The strip belongs behind the banner, which this scene hides. The inherited pointer is
    // cleared because the removed layer may already be destroyed.
    bottomStrip = nullptr;

    auto* curtain = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    addChild(curtain, layout::kCurtainZ);

    SDK::admob()->hideBanner();

    // The curtain hides everything for 1 s and fades for 1 s, so the bar starts at 2 s, is full at
    // 5 s, and the 0.5 s cross-fade to play begins then. RemoveSelf stands last because it takes
    // away the node that runs this sequence.
    curtain->runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kCurtainWait),
        engine::FadeOut::create(layout::kCurtainFadeOut),
        engine::CallFunc::create([this, gaugeBar, contrioId] { startLoading(gaugeBar, contrioId); }),
        engine::RemoveSelf::create(),
    }));
    return true;
}

void LoadingScene::startLoading(engine::ProgressBar* gaugeBar, int contrioId) {
    // The margin is set before the ad is shown, so that the ad comes up in its final place.
    SDK::admob()->setRectangleBottomMargin(layout::kRectangleBottomMargin);
    SDK::admob()->showRectangle();
    gaugeBar->runAction(engine::Sequence::create({
        engine::ProgressTo::create(layout::kGaugeFill, 100),
        engine::CallFunc::create([contrioId] {
            // The ads are not children of this scene, so replacing the scene would not change
            // them; they are switched by hand first, and play starts with the banner up.
            SDK::admob()->hideRectangle();
            SDK::admob()->showBanner();
            if (engine::Scene* play = PlayScene::createScene(contrioId)) {
                engine::Director::getInstance()->replaceScene(
                    engine::TransitionCrossFade::create(layout::kCrossFade, play));
            }
        }),
    }));
}
