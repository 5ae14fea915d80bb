// The developer downloader scene end to end: taps on its buttons, the twenty
// stage files and the catalogue from a loopback server serving our own data.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "KeyboardControl.h"
#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/Debug_LoadContrioScene.h"
#include "Scene/SelectContrioScene.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "support/nav_screens.h"
#include "support/platform_http_server.h"

namespace {

// Reads a file from the resources directory fixed at build time. The same text serves as the
// server's answer and as the expected download.
std::string shippedFile(const std::string& name) {
    return engine::FileUtils::getInstance()->getStringFromFile(std::string(CONTRIO_RESOURCES_DIR) + "/contrio/" + name);
}

// The server knows one exact target per stage, query included, so a request with a wrongly built
// address does not get a stage file back.
class DebugLoader : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(server.start());
        // Ids 0 to 19 get their own JSON file each; the catalogue is asked for with the word
        // "present" in place of a number.
        for (int id = 0; id < 20; ++id) {
            server.setResponse("/api/stage?id=" + std::to_string(id),
                               {200, shippedFile("contrio_" + std::to_string(id) + ".json"), {}});
        }
        server.setResponse("/api/stage?id=present", {200, shippedFile("presents.json"), {}});
    }
    // The order matters. The client is shut down first, then the callbacks already queued for the
    // main thread are run, and both happen before the base fixture's own tear-down.
    void TearDown() override {
        engine::HttpClient::getInstance()->shutdown();
        engine::MainThreadQueue::runPending();
        ScreenTest::TearDown();
    }

    Debug_LoadContrioScene* open() {
        // The scene takes its base address as an argument, which lets the test point it at the
        // loopback server.
        run(Debug_LoadContrioScene::createScene(server.url("/api/stage")));
        return running<Debug_LoadContrioScene>();
    }
    void tapButton(engine::Node* button) {
        // A node's position is given in the space of its parent, so the parent does the conversion
        // to the screen.
        headless.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    }
    // Frames of 1/60 s until `done` holds; the transfers run on the client's own thread.
    bool stepUntil(const std::function<bool()>& done) {
        // The limit is 3000 frames, which is 50 s of game time but at least 6 s of real time with
        // the 2 ms sleeps. The sleep gives the transfer thread time to work.
        for (int frame = 0; frame < 3000 && !done(); ++frame) {
            headless.step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts.
        return done();
    }
    static std::string stored(const std::string& name) {
        auto* files = engine::FileUtils::getInstance();
        return files->getStringFromFile(files->getWritablePath() + name);
    }
    // A file with nothing in it counts as not stored.
    static bool isStored(const std::string& name) { return !stored(name).empty(); }

    testsupport::LoopbackHttpServer server;
};

TEST_F(DebugLoader, DownloadsEveryStageThenTheCatalogueAndEntersTheGame) {
    Debug_LoadContrioScene* loader = open();
    ASSERT_NE(loader, nullptr);
    tapButton(loader->getStartButton());

    EXPECT_FALSE(loader->getStartButton()->isVisible());
    EXPECT_FALSE(loader->getSkipButton()->isVisible());
    ASSERT_NE(loader->getStatusLabel(), nullptr);
    EXPECT_EQ(loader->getStatusLabel()->getString(), "【scene 1】 读取中...");
    ASSERT_TRUE(stepUntil([] { return running<BeforePlayScene>() != nullptr; }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 21u);
    for (int id = 0; id < 20; ++id) {
        EXPECT_EQ(requests[id].target, "/api/stage?id=" + std::to_string(id));
        EXPECT_EQ(stored("contrio_" + std::to_string(id) + ".json"),
                  shippedFile("contrio_" + std::to_string(id) + ".json"));
    }
    EXPECT_EQ(requests[20].target, "/api/stage?id=present");
    EXPECT_EQ(stored("presents.json"), shippedFile("presents.json"));
}

TEST_F(DebugLoader, FailureOnTheFifthStageStopsAndKeepsTheEarlierFiles) {
    server.setResponse("/api/stage?id=4", {500, "", {}});
    Debug_LoadContrioScene* loader = open();
    tapButton(loader->getStartButton());
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(KeyboardControl::target(engine::KeyCode::Escape).has_value());  // no way out mid-download
    ASSERT_TRUE(stepUntil([loader] { return loader->getStatusLabel()->getString() == "失败……"; }));
    const float barAtFailure = loader->getProgressBar()->getPercentage();
    headless.stepFor(3.0f);

    EXPECT_EQ(server.requests().size(), 5u);
    for (int id = 0; id < 4; ++id) EXPECT_TRUE(isStored("contrio_" + std::to_string(id) + ".json")) << id;
    EXPECT_FALSE(isStored("contrio_4.json"));
    EXPECT_FALSE(isStored("presents.json"));
    EXPECT_TRUE(running<Debug_LoadContrioScene>() != nullptr);
    EXPECT_FALSE(loader->getStartButton()->isVisible());
    // The bar stays where its glide was when the failure came in: between 4 and 5 of 20.
    EXPECT_GE(barAtFailure, 20.0f);
    EXPECT_LE(loader->getProgressBar()->getPercentage(), 25.0f);

    // The skip button is back as the way on, and Escape with it: the game
    // starts with the files stored so far.
    ASSERT_TRUE(loader->getSkipButton()->isVisibleInTree());
    KeyboardControl::press(engine::KeyCode::Escape);
    headless.step(0);
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(running<BeforePlayScene>() != nullptr);
}

// The caption reads light on black and may break anywhere; the bar hangs
// below its box, so no bar covers the text.
TEST_F(DebugLoader, CaptionIsReadableAndClearOfTheBar) {
    Debug_LoadContrioScene* loader = open();
    tapButton(loader->getStartButton());
    engine::Label* caption = loader->getStatusLabel();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->getLineBreakWithoutSpace());
    const engine::Color4B colour = caption->getTextColor();
    EXPECT_GE(colour.r + colour.g + colour.b, 3 * 200);
    const float captionBottom = caption->getPositionY() - caption->getContentSize().height / 2;
    engine::Node* bar = loader->getProgressBar();
    const float barTop = bar->convertToWorldSpace(engine::Vec2(0, bar->getContentSize().height)).y;
    EXPECT_LT(barTop, captionBottom);
    // The download runs on; the test ends with it, not with a transfer still on its thread.
    EXPECT_TRUE(stepUntil([] { return running<BeforePlayScene>() != nullptr; }));
}

TEST_F(DebugLoader, SkipEntersAtOnceWithoutDownloading) {
    UserDataManager::setAlreadyTutorial(true);
    Debug_LoadContrioScene* loader = open();
    tapButton(loader->getSkipButton());
    headless.step(0);

    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(running<SelectContrioScene>() != nullptr);
    EXPECT_TRUE(server.requests().empty());
}

// The id joins with "?" when the address has no query yet and with "&" when it already has one.
TEST(DebugLoaderAddress, IdJoinsTheQuery) {
    EXPECT_EQ(Debug_LoadContrioScene::addressWithId("https://h/api/stage", "3"), "https://h/api/stage?id=3");
    EXPECT_EQ(Debug_LoadContrioScene::addressWithId("https://h/api?v=2", "present"), "https://h/api?v=2&id=present");
}

}  // namespace
