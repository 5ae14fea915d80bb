/*
 * Types out a short intro on black, then hands over to PlayScene for the same stage. init()
 * records the stage as last played, builds two hidden labels and starts a short wait.
 * startAnimation() then schedules everything in advance as delayed actions, the letters as well as
 * the scene change. The delays run in scaled time, so a tap, which raises the time scale of the
 * director's scheduler, shortens whatever is left. That scale outlives the scene and is therefore
 * set back to 1 just before the change.
 */
#include "Scene/BeforePlayScene.h"

#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/PlayScene.h"
#include "UI/TextBoxes.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kSceneLabelLift = 80;  // the scene number sits above the title
constexpr float kStartWait = 0.5f;
constexpr float kLetterStep = 0.2f;     // one character turns white per step, blanks included
constexpr float kTitleGap = 0.5f;       // after the scene number's last character
constexpr float kBeforePlayWait = 1.6f; // after the title's last character
constexpr float kFastForward = 5.0f;    // the time scale a tap sets
}  // namespace layout

namespace {

// Turns every character of `label` black now and white one step apart from
// `startDelay`, each with the typing sound.
void scheduleTyping(engine::Node* scene, engine::Label* label, float startDelay) {
    for (int i = 0; i < label->getStringLength(); ++i) {
        engine::Node* letter = label->getLetter(i);
        if (letter) letter->setColor(engine::Color3B::BLACK);
        // The sequence runs on the scene, not on the letter, so an index without a letter still
        // takes its 0.2 s and plays its sound. With a start delay of 1.9 s, index 3 turns white at
        // 1.9 + 0.2 * 3 = 2.5 s.
        scene->runAction(engine::Sequence::create({
            engine::DelayTime::create(startDelay + layout::kLetterStep * static_cast<float>(i)),
            engine::CallFunc::create([letter] {
                SoundManager::getInstance()->playSoundEffect(SoundConst::SeText);
                if (letter) letter->setColor(engine::Color3B::WHITE);
            }),
        }));
    }
}

}  // namespace

BeforePlayScene::BeforePlayScene() { SoundManager::getInstance()->preloadSoundEffect(SoundConst::SeText); }

BeforePlayScene::~BeforePlayScene() { SoundManager::getInstance()->unloadSoundEffect(SoundConst::SeText); }

engine::Scene* BeforePlayScene::createScene(int contrioId) {
    return engine::Scene::createWith(BeforePlayScene::create(contrioId));
}

BeforePlayScene* BeforePlayScene::create(int contrioId) {
    auto* scene = new BeforePlayScene();
    return engine::autoreleaseIfBuilt(scene, scene->init(contrioId));
}

bool BeforePlayScene::init(int contrioId) {
    if (!BaseScene::init()) return false;
    SoundManager::getInstance()->stopBgm();
    UserDataManager::setLastPlayContrioId(contrioId);
    stageData = ContrioDataManager::getInstance()->getContrioData(contrioId);

    addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), visibleSize.width, visibleSize.height), 0);

    auto makeLabel = [this](const std::string& text, float y) {
        auto* label = engine::Label::createWithTTF(text, TextBoxes::kFont, TextBoxes::kIntroTitle.fontSize,
                                                   engine::Size(0, 0), engine::TextHAlignment::Left,
                                                   engine::TextVAlignment::Top);
        if (!label) return label;
        label->setPosition(visibleSize.width / 2, y);
        // Hidden through the opening wait, because the letters turn black only when
        // scheduleTyping() runs; shown earlier, the whole text could be read at once.
        label->setVisible(false);
        addChild(label);
        return label;
    };
    sceneLabel = makeLabel("scene " + std::to_string(stageData.orderIndex + 1),
                           visibleSize.height / 2 + layout::kSceneLabelLift);
    titleLabel = makeLabel(stageData.title, visibleSize.height / 2);
    if (!sceneLabel || !titleLabel) return false;

    runAfter(layout::kStartWait, [this] { startAnimation(); });
    addTouchEventListener();
    return true;
}

// The two lengths fix the timetable. With "scene 1" (7 characters) and a title of 5, the title
// starts at 0.2 * 7 + 0.5 = 1.9 s and play follows at 0.2 * 12 + 0.5 + 1.6 = 4.5 s, counted from
// this call.
void BeforePlayScene::startAnimation() {
    const auto m = static_cast<float>(sceneLabel->getStringLength());
    const auto n = static_cast<float>(titleLabel->getStringLength());
    scheduleTyping(this, sceneLabel, 0);
    scheduleTyping(this, titleLabel, layout::kLetterStep * m + layout::kTitleGap);
    sceneLabel->setVisible(true);
    titleLabel->setVisible(true);

    const int contrioId = stageData.id;
    runAfter(layout::kLetterStep * (m + n) + layout::kTitleGap + layout::kBeforePlayWait, [contrioId] {
        auto* director = engine::Director::getInstance();
        // PlayScene does not reset the scale until its walk-in is over, so a 5 left here would
        // also speed up its opening fade.
        director->getScheduler()->setTimeScale(1);
        if (engine::Scene* play = PlayScene::createScene(contrioId)) director->replaceScene(play);
    });
}

void BeforePlayScene::addTouchEventListener() {
    engine::addTouchListener(this, true)->onTouchBegan = [](engine::Touch*) {
        engine::Director::getInstance()->getScheduler()->setTimeScale(layout::kFastForward);
        return false;
    };
}
