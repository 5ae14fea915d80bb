// Start-up of the application object, the scene base and the jump-zoom transitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Scene/BaseScene.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/TransitionJumpZoomPush.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "support/platform_fixtures.h"

namespace {

using engine::Director;
using engine::Vec2;

// Records what the launch preloads.
class PreloadRecorder : public engine::AudioBackend {
public:
    // The list belongs to the test and is held by reference, because the audio engine takes
    // ownership of the recorder itself. The list must therefore outlive the backend.
    explicit PreloadRecorder(std::vector<std::string>& effects) : effects_(effects) {}
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    bool isMusicPlaying() const override { return false; }
    // Only the bare file name is kept, so the check does not depend on the folder. Without a
    // slash, npos + 1 wraps to 0 and the whole string stays.
    void preloadEffect(const std::string& path) override { effects_.push_back(path.substr(path.find_last_of('/') + 1)); }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}

private:
    std::vector<std::string>& effects_;
};

// The sandbox, the key-value store and the audio backend must stand before the launch, because the
// checks after it look at what the launch left in each of them.
TEST(AppDelegateLaunch, SetsUpSearchListViewFlagsAndFirstScene) {
    testsupport::ScopedFileSandbox files;
    engine::HeadlessApp headless;
    engine::KeyValueStore::openAt(files.dir().path() + "store.db");
    std::vector<std::string> preloaded;
    engine::AudioEngine::setBackend(std::make_unique<PreloadRecorder>(preloaded));
    // The same bare name in two listed folders: the earlier folder wins.
    files.dir().put("assets/images/same.png", "images");
    files.dir().put("assets/images/title/same.png", "title");
    // chara_0 is the one character folder the launch leaves out of its list, so this file must
    // stay out of reach by its bare name.
    files.dir().put("assets/images/chara/chara_0/only0.png", "x");
    // The first scene writes text.
    files.dir().put("assets/fonts/rounded-mplus-1m-bold.ttf",
                    engine::FileUtils::getInstance()->getStringFromFile(std::string(CONTRIO_RESOURCES_DIR) +
                                                                        "/fonts/rounded-mplus-1m-bold.ttf"));

    AppDelegate app;
    const engine::GLContextAttrs attrs = app.initGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    ASSERT_TRUE(headless.launch(app));

    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    // The count is asserted first because the fixed indexes below rely on it. With 74 entries the
    // last index is 73.
    ASSERT_EQ(paths.size(), 74u);
    EXPECT_EQ(paths.front(), "fonts");
    EXPECT_EQ(paths[3], "images/chara");
    // Character folders sit at their number plus 3: chara_1 at 4, chara_27 at 30. A folder added
    // before them shifts each index from here on.
    EXPECT_EQ(paths[4], "images/chara/chara_1");
    EXPECT_EQ(paths[30], "images/chara/chara_27");
    EXPECT_EQ(paths[31], "images/clear");
    EXPECT_EQ(paths[46], "images/share");
    // The twenty stage folders follow the same pattern at their number plus 47, so contrio_19
    // lands at 66.
    EXPECT_EQ(paths[47], "images/contrio/contrio_0");
    EXPECT_EQ(paths[66], "images/contrio/contrio_19");
    EXPECT_EQ(paths[67], "images/contrio_detail");
    EXPECT_EQ((std::vector<std::string>(paths.end() - 3, paths.end())),
              (std::vector<std::string>{"shaders", "contrio", "sound"}));
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "images/chara/chara_0"), 0);
    // Each same.png holds the name of its folder, so the text read back tells which folder
    // answered.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile("same.png"), "images");
    // A name found in no listed folder reads as an empty string.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile("only0.png"), "");

    auto* director = Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(director->isProjection2D());
    EXPECT_FALSE(director->isDepthTestEnabled());
    EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(640, 1136));
    EXPECT_EQ(preloaded.front(), "click.ogg");
    // The default is false, so true can only come from a value the launch stored.
    EXPECT_TRUE(engine::KeyValueStore::getInstance()->getBoolForKey("already_initialize", false));

    headless.step(1.0f / 60);
    engine::Scene* first = director->getRunningScene();
    ASSERT_NE(first, nullptr);

    // Background and back: the loop stops and restarts, nothing is rebuilt.
    headless.enterBackground(app);
    EXPECT_FALSE(director->isAnimating());
    headless.enterForeground(app);
    EXPECT_TRUE(director->isAnimating());
    headless.step(1.0f / 60);
    // Comparing the pointer shows that the very same scene goes on after the pause.
    EXPECT_EQ(director->getRunningScene(), first);

    // The recorder is taken out while the list it writes to still exists.
    engine::AudioEngine::setBackend(nullptr);
    engine::KeyValueStore::close();
}

// The strip is made inside create(), before the two nodes are added, and still comes last. The
// order of the children thus follows the z order, where 999 beats 998, and not the order of
// adding.
TEST(BaseSceneStrip, StaysOnTopOfLowerChildren) {
    engine::HeadlessApp headless;
    BaseScene* layer = BaseScene::create();
    ASSERT_NE(layer, nullptr);
    layer->addChild(engine::Node::create(), 998);
    layer->addChild(engine::Node::create(), 0);
    const auto& children = layer->getChildren();
    ASSERT_EQ(children.size(), 3u);
    auto* strip = dynamic_cast<engine::ColorLayer*>(children.back());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getLocalZOrder(), 999);
    EXPECT_EQ(strip->getColor(), (engine::Color3B{26, 26, 26}));
    EXPECT_EQ(strip->getOpacity(), 255);
    EXPECT_EQ(strip->getContentSize(), engine::Size(640, 100));
    EXPECT_EQ(strip->getPosition(), Vec2(0, 0));
}

// What both scenes should look like at one moment: "out" is the scene that leaves, "in" the one
// that arrives. As the transition lasts 1 s, elapsed is also the fraction done.
struct Pose {
    float elapsed;
    float outScale;
    Vec2 outPosition;
    float inScale;
    Vec2 inPosition;
};

// Runs a 1 s transition from one scene to another and checks both at each row.
// `sign` is +1 for a transition whose screens travel right, -1 for left.
template <class Transition>
void checkJumpZoom(float sign) {
    engine::HeadlessApp headless;
    auto* director = Director::getInstance();
    engine::Scene* from = BaseScene::createScene();
    director->runWithScene(from);
    // This frame puts the first scene on stage, so that the replacement below has a scene to
    // leave.
    headless.step(0);
    engine::Scene* to = BaseScene::createScene();
    director->replaceScene(Transition::create(1.0f, to));
    headless.step(0);  // the transition starts with this frame
    ASSERT_TRUE(director->isInTransition());

    // One screen width is the whole distance travelled, and a hop rises a quarter of it, 160.
    const float w = 640, h = w / 4;
    // The second splits into four quarters: the old scene shrinks to 0.8, hops out twice, the new
    // one hops in twice, then grows to 1. At 0.125 the shrinking is half done, so the scale is 1 -
    // 0.2 / 2 = 0.9. A hop lasts 0.125 s and peaks midway: at 0.3125 the old scene is at x = 160,
    // y = 160 when sign is +1, and at 0.5625 the new one is at -640 + 160 = -480.
    const std::vector<Pose> rows = {
        {0.0f, 1.0f, {0, 0}, 0.8f, {-sign * w, 0}},
        {0.125f, 0.9f, {0, 0}, 0.8f, {-sign * w, 0}},
        {0.25f, 0.8f, {0, 0}, 0.8f, {-sign * w, 0}},
        {0.3125f, 0.8f, {sign * w / 4, h}, 0.8f, {-sign * w, 0}},  // top of the first hop
        {0.375f, 0.8f, {sign * w / 2, 0}, 0.8f, {-sign * w, 0}},   // between the hops
        {0.5f, 0.8f, {sign * w, 0}, 0.8f, {-sign * w, 0}},
        {0.5625f, 0.8f, {sign * w, 0}, 0.8f, {-sign * 3 * w / 4, h}},
        {0.75f, 0.8f, {sign * w, 0}, 0.8f, {0, 0}},
        {0.875f, 0.8f, {sign * w, 0}, 0.9f, {0, 0}},
    };
    constexpr float dt = 1.0f / 64;  // exact in binary, so the rows fall on frame ends
    float elapsed = 0;
    for (const Pose& row : rows) {
        SCOPED_TRACE(row.elapsed);
        // Time carries over from row to row, so the rows must stay in rising order. The row at 0
        // takes no step, and the one at 0.3125 is reached after 20 frames in all.
        while (elapsed < row.elapsed) {
            headless.step(dt);
            elapsed += dt;
        }
        ASSERT_TRUE(director->isInTransition());
        EXPECT_NEAR(from->getScale(), row.outScale, 1e-4);
        EXPECT_NEAR(from->getPositionX(), row.outPosition.x, 1e-2);
        EXPECT_NEAR(from->getPositionY(), row.outPosition.y, 1e-2);
        EXPECT_NEAR(to->getScale(), row.inScale, 1e-4);
        EXPECT_NEAR(to->getPositionX(), row.inPosition.x, 1e-2);
        EXPECT_NEAR(to->getPositionY(), row.inPosition.y, 1e-2);
    }
    // With the anchor in the middle, the zoom shrinks and grows a scene about its centre and not
    // towards a corner.
    EXPECT_EQ(from->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(to->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // One frame short of 1 s it still runs; the frame that reaches 1 s ends it.
    while (elapsed < 1.0f - dt) {
        // The last row leaves off at 56 frames, so seven more make 63 of the 64 that fill the
        // second.
        headless.step(dt);
        elapsed += dt;
    }
    EXPECT_TRUE(director->isInTransition());
    headless.step(dt);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(director->getRunningScene(), to);
    // The last row saw the new scene at 0.9, so the end has to bring it to exactly full size and
    // the origin, or the game would go on slightly shrunk.
    EXPECT_FLOAT_EQ(to->getScale(), 1.0f);
    EXPECT_EQ(to->getPosition(), Vec2(0, 0));
}

// With +1 the new scene starts at x = -640 and the old one leaves towards +640.
TEST(JumpZoomTransition, BackTravelsRight) { checkJumpZoom<TransitionJumpZoomBack>(+1); }
// With -1 the same table is mirrored: the new scene comes from +640 and the old one ends at -640.
// Heights and scales do not change.
TEST(JumpZoomTransition, PushTravelsLeft) { checkJumpZoom<TransitionJumpZoomPush>(-1); }

}  // namespace
