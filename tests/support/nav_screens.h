#pragma once
// Shared ground for tests of the title, the stage list and the detail card:
// the shipped pictures and stages on the search list, the ad registry, a
// record of every Java call (analytics, share, ads) and a few probes of the
// running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ads/AdsManager.h"
#include "AppDelegate.h"
#include "Manager/SoundManager.h"
#include "Util/JavaClasses.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "support/game_sandbox.h"

namespace testsupport {

class ScreenTest : public GameSandboxTest {
protected:
    void SetUp() override {
        GameSandboxTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        for (const std::string& folder : AppDelegate::getSearchFolders()) files->addSearchPath(folder);
        Singleton<SDK::AdsManager>::createInstance();
        Singleton<SDK::AdsManager>::getInstance()->init();
        bridge.clear();
    }
    // The music ends with the test's audio device, so the next test starts silent.
    void TearDown() override {
        SoundManager::getInstance()->stopBgm();
        GameSandboxTest::TearDown();
    }

    // Writes `content` as `name` where bare names are looked up first.
    void putInWritable(const std::string& name, const std::string& content) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(content, name));
    }

    // Runs `scene` as the first scene and lets one frame pass.
    void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        headless.step(0);
    }

    static engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }
    // The game layer of type T in the running scene, or nullptr.
    template <class T>
    static T* running() { return engine::childOfType<T>(runningScene()); }

    // Every node of type T in the tree under `root` (itself included).
    template <class T>
    static std::vector<T*> all(engine::Node* root) {
        return engine::allOfType<T>(root);
    }
    // One node of type T under `root`, or nullptr.
    template <class T>
    static T* find(engine::Node* root) {
        return engine::firstOfType<T>(root);
    }
    // The middle of `node`'s content box, on screen.
    static engine::Vec2 centreOf(const engine::Node* node) { return engine::worldCentreOf(node); }
    // Whether `button` shows the picture `name` (a bare file name).
    static bool shows(engine::Button* button, const std::string& name) { return button->showsPicture(name); }

    // How often the effect `name` (a bare file name) has played.
    int played(const std::string& name) const {
        int count = 0;
        for (const std::string& effect : headless.getAudio()->playedEffects()) count += effect.ends_with(name);
        return count;
    }
    int clicks() const { return played("click.ogg"); }

    // Calls of `method` on the Java class `className`, in order.
    std::vector<engine::JavaCall> calls(const std::string& className, const std::string& method) const {
        std::vector<engine::JavaCall> found;
        for (const auto& call : bridge.calls()) {
            if (call.className == className && call.methodName == method) found.push_back(call);
        }
        return found;
    }
    // The AdMob calls so far, by method name, in order.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> names;
        for (const auto& call : bridge.calls()) {
            if (call.className == JavaClasses::kAdMob) names.push_back(call.methodName);
        }
        return names;
    }
    // The screens reported to analytics, in order.
    std::vector<std::string> trackedViews() const {
        std::vector<std::string> screens;
        for (const auto& call : calls(JavaClasses::kGoogleAnalytics, "trackView")) {
            screens.push_back(std::get<std::string>(call.arguments.at(0)));
        }
        return screens;
    }
    // Analytics events as "category/action/label/value".
    std::vector<std::string> trackedEvents() const {
        std::vector<std::string> events;
        for (const auto& call : calls(JavaClasses::kGoogleAnalytics, "trackEvent")) {
            events.push_back(std::get<std::string>(call.arguments.at(0)) + "/" +
                             std::get<std::string>(call.arguments.at(1)) + "/" +
                             std::get<std::string>(call.arguments.at(2)) + "/" +
                             std::to_string(std::get<int>(call.arguments.at(3))));
        }
        return events;
    }

    engine::HeadlessApp headless;
    RecordingJavaBridge bridge;
};

}  // namespace testsupport
