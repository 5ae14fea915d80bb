// The desktop native-ad module and the play screen's ad strip: when a load
// reports, what cancels it, what a local ad file fills in, and where a tap on
// a filled ad goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ads/UINajimaseAdNode.h"
#include "Ads/nend/NendNativeAdClient.h"
#include "BuildSettings.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;
using nend_module::NendNativeAd;
using nend_module::NendNativeAdClient;

// What one callback received, copied out so that checks made after the callback do not touch the
// ad object.
struct LoadResult {
    bool hasAd = false;
    int code = 0;
    std::string prText;
    std::string shortText;
};

class NativeAdTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::MainThreadQueue::runPending();  // nothing of an earlier test is left to deliver
    }
    void TearDown() override {
        // The ad file is a static setting shared by all clients, so the build's own value is put
        // back for the tests that follow.
        NendNativeAdClient::setLocalAdFile(BuildSettings::kNendLocalAdFile);
        ScreenTest::TearDown();
    }
    // The links the ad module asked the Java side to open, in order.
    std::vector<std::string> opened() const {
        std::vector<std::string> links;
        for (const auto& call : calls(nend_module::kJavaClass, nend_module::kJavaOpenLink)) {
            // at() and std::get throw when a call has no argument or one of another type, so a
            // malformed call fails the test instead of being passed over.
            links.push_back(std::get<std::string>(call.arguments.at(0)));
        }
        return links;
    }
    // Points the module at `content` written as a local ad file.
    void useLocalAd(const std::string& content) {
        // The file is written under its bare name and then handed to the module by its full path
        // in the headless run's writable directory; the two names must stay the same.
        engine::FileUtils::getInstance()->writeStringToFile(content, "local_ad.json");
        NendNativeAdClient::setLocalAdFile(headless.getWritablePath() + "local_ad.json");
    }
    // The callback appends to `results` by reference, so the vector has to live until the load has
    // reported or been cancelled. Each report adds one entry, which lets a test count them.
    NendNativeAdClient::Callback recordInto(std::vector<LoadResult>& results) {
        return [&results](NendNativeAd* ad, int code, const std::string&) {
            LoadResult result{ad != nullptr, code, "", ""};
            // A failed load passes a null ad; its entry keeps the code and leaves both texts
            // empty.
            if (ad) {
                result.prText = ad->prTextForAdvertisingExplicitly(0);
                result.shortText = ad->getShortText();
            }
            results.push_back(result);
        };
    }

};

TEST_F(NativeAdTest, LoadReportsOnceInALaterFrameAndFailsWithoutAnAdFile) {
    NendNativeAdClient::setLocalAdFile("");
    NendNativeAdClient client(BuildSettings::kNendApiKeyPlay, BuildSettings::kNendSpotPlay);
    std::vector<LoadResult> results;
    client.loadAd(recordInto(results));
    EXPECT_TRUE(results.empty());  // never inside loadAd
    headless.step(1.0f / 60);
    // The second frame gives a repeated report the chance to show up; the count below must still
    // be exactly one.
    headless.step(1.0f / 60);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].hasAd);
    // Only the difference from success matters here; which failure code it is stays open.
    EXPECT_NE(results[0].code, nend_module::kLoadSuccess);
}

TEST_F(NativeAdTest, DeletingTheClientBeforeDeliveryCancelsTheCallback) {
    useLocalAd(testsupport::readFixture("play_modals/local_ad.json"));
    std::vector<LoadResult> results;
    auto client = std::make_unique<NendNativeAdClient>(BuildSettings::kNendApiKeyPlay, BuildSettings::kNendSpotPlay);
    client->loadAd(recordInto(results));
    // The load is still waiting for the next frame at this point. Without the cancel, the step
    // below would deliver it and add an entry, whether it had succeeded or failed.
    client.reset();
    headless.step(1.0f / 60);
    EXPECT_TRUE(results.empty());
}

// One local ad file and the code its load must report. Whether an ad comes along is not listed,
// because it follows from the code.
struct LocalAdCase {
    const char* name;
    std::string content;
    int code;
};

TEST_F(NativeAdTest, LocalAdFileFillsTheAdOnlyWhenComplete) {
    const std::vector<LocalAdCase> cases = {
        {"complete", testsupport::readFixture("play_modals/local_ad.json"), nend_module::kLoadSuccess},
        {"not json", "{\"pr\": ", nend_module::kLoadInvalidAd},
        {"no short text", R"({"pr": "PR", "link": "https://ads.example.invalid/"})", nend_module::kLoadInvalidAd},
        {"not a web link", R"({"pr": "PR", "shortText": "x", "link": "file:///etc/passwd"})",
         nend_module::kLoadInvalidAd},
        {"option as link", R"({"pr": "PR", "shortText": "x", "link": "--help"})", nend_module::kLoadInvalidAd},
        {"empty file", "", nend_module::kLoadInvalidAd},
        // Nesting deep enough to overflow a recursive parser's stack.
        {"200 kB of [", std::string(200 * 1024, '['), nend_module::kLoadInvalidAd},
    };
    for (const LocalAdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is in place before the load starts, and each case gets its own client and
        // results, so nothing carries over from the case before.
        useLocalAd(c.content);
        NendNativeAdClient client(BuildSettings::kNendApiKeyPlay, BuildSettings::kNendSpotPlay);
        std::vector<LoadResult> results;
        client.loadAd(recordInto(results));
        headless.step(1.0f / 60);
        // This has to be an ASSERT: the lines below index results[0], which would be undefined on
        // an empty vector.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].code, c.code);
        // An ad is handed over exactly when the code is success; an incomplete file must not yield
        // a half-filled one.
        EXPECT_EQ(results[0].hasAd, c.code == nend_module::kLoadSuccess);
        if (results[0].hasAd) {
            EXPECT_EQ(results[0].prText, "AD");
            EXPECT_EQ(results[0].shortText, "本地测试广告：新蛋糕上市");
        }
    }
}

TEST_F(NativeAdTest, PlacementSettingsHaveTheirFormAndDifferPerPlacement) {
    auto allOf = [](const std::string& text, std::size_t length, int (*isDigitKind)(int)) {
        // The length is compared as well because all_of is true for an empty range, so an empty
        // setting would otherwise pass.
        return text.size() == length &&
               std::all_of(text.begin(), text.end(), [isDigitKind](unsigned char c) { return isDigitKind(c) != 0; });
    };
    for (const char* key : {BuildSettings::kNendApiKey, BuildSettings::kNendApiKeyPlay}) {
        EXPECT_TRUE(allOf(key, 40, isxdigit)) << key;
    }
    for (const char* spot : {BuildSettings::kNendSpotList, BuildSettings::kNendSpotPlay}) {
        EXPECT_TRUE(allOf(spot, 6, isdigit)) << spot;
    }
    // One side is turned into a std::string so that the texts are compared; two const char
    // pointers would only compare addresses.
    EXPECT_NE(std::string(BuildSettings::kNendApiKey), BuildSettings::kNendApiKeyPlay);
    EXPECT_NE(std::string(BuildSettings::kNendSpotList), BuildSettings::kNendSpotPlay);
}

// Adds a strip placed in a running scene to the ad setup, with pointers to its parts. A test picks
// its ad file before calling placeStrip, because the strip starts its own load.
class AdStripTest : public NativeAdTest {
protected:
    UINajimaseAdNode* placeStrip() {
        engine::Scene* scene = engine::Scene::create();
        strip = UINajimaseAdNode::create();
        // The label pointers stay null in this case, so tests assert on the result before using
        // them.
        if (!strip) return nullptr;
        strip->setPosition(320, 160);
        scene->addChild(strip, 4);
        run(scene);
        // The PR label is a direct child of the strip, while the text label sits one level deeper.
        // The loop therefore looks inside each child and keeps the one that contains the text as
        // `holder`, the node that tests tap.
        prLabel = dynamic_cast<engine::Label*>(strip->getChildByName("NendNativeAdPrLabel"));
        for (engine::Node* child : strip->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child->getChildByName("NendNativeAdLongTextLabel"))) {
                holder = child;
                textLabel = label;
            }
        }
        return strip;
    }
    // Plain pointers that own nothing; they are good only as long as the running scene keeps the
    // strip.
    UINajimaseAdNode* strip = nullptr;
    engine::Label* prLabel = nullptr;
    engine::Label* textLabel = nullptr;
    engine::Node* holder = nullptr;
};

TEST_F(AdStripTest, LaysOutThePrLabelAndTheTextLevelWithIt) {
    ASSERT_NE(placeStrip(), nullptr);
    ASSERT_TRUE(prLabel && textLabel && holder);
    const float width = strip->getContentSize().width;
    EXPECT_GT(width, 0);
    EXPECT_EQ(prLabel->getPosition(), Vec2(-width / 2 + 155, 4));
    EXPECT_EQ(prLabel->getLineCount(), 1);
    EXPECT_EQ(prLabel->getContentSize().height, 40);
    // The label's centre plus half its width of 30. For a strip 640 wide the centre is at -165 and
    // this edge at -150, so the text starts at -140 and is 640 - 150 - 60 = 430 wide.
    const float prRight = -width / 2 + 155 + 15;
    // The text's box in the strip's space: left edge 10 after the PR label, centre level with it.
    engine::Rect textBox = textLabel->getBoundingBox();
    // getBoundingBox answers in the holder's space; adding the holder's position moves the box
    // into the strip's, where the PR label was measured.
    textBox.origin = textBox.origin + holder->getPosition();
    EXPECT_FLOAT_EQ(textBox.getMinX(), prRight + 10);
    EXPECT_FLOAT_EQ(textBox.size.width, width - std::abs(prRight) - 60);
    EXPECT_FLOAT_EQ(textBox.getMidY(), 4);
    EXPECT_EQ(holder->getContentSize(), textBox.size);  // the tappable area is the text's box
}

TEST_F(AdStripTest, WithoutAnAdThePlaceholdersStayAndTapsDoNothing) {
    NendNativeAdClient::setLocalAdFile("");
    ASSERT_NE(placeStrip(), nullptr);
    // Time enough for the load to report its failure, so the checks see the labels after the
    // callback and not merely before it.
    headless.stepFor(0.5f);
    EXPECT_EQ(prLabel->getString(), "PR");
    EXPECT_EQ(textLabel->getString(), "读取中...");
    headless.tap(centreOf(holder));
    headless.tap(centreOf(prLabel));
    EXPECT_TRUE(opened().empty());
}

TEST_F(AdStripTest, ALocalAdFillsTheStripAndATapOpensItsLink) {
    // This must come before placeStrip, which sets the load going; the single frame after it is
    // enough to deliver the ad.
    useLocalAd(testsupport::readFixture("play_modals/local_ad.json"));
    ASSERT_NE(placeStrip(), nullptr);
    headless.step(1.0f / 60);
    EXPECT_EQ(prLabel->getString(), "AD");
    EXPECT_EQ(textLabel->getString(), "本地测试广告：新蛋糕上市");

    const std::string open = "https://ads.example.invalid/cake?from=strip";
    headless.tap(centreOf(holder));
    EXPECT_EQ(opened(), std::vector<std::string>{open});
    headless.tap(centreOf(prLabel));
    // The log is never cleared, so the second tap appends the same link: the PR label and the text
    // both open it.
    EXPECT_EQ(opened(), (std::vector<std::string>{open, open}));
    // Pressed on the ad and released off it: nothing opens.
    headless.touch(engine::TouchPhase::Began, centreOf(holder));
    // The strip stands at height 160, so a release at 900 is far outside it. The count stays at
    // the two links opened before.
    headless.touch(engine::TouchPhase::Ended, Vec2(320, 900));
    EXPECT_EQ(opened().size(), 2u);
}

TEST_F(AdStripTest, AStripGoneBeforeItsAdArrivesIsNotCalledBack) {
    useLocalAd(testsupport::readFixture("play_modals/local_ad.json"));
    // Creating the strip is enough to start its load; it is never added to a scene, so only the
    // autorelease pool holds it.
    ASSERT_NE(UINajimaseAdNode::create(), nullptr);
    engine::AutoreleasePool::drain();  // nobody kept the strip: it is gone, its load still queued
    // This is the frame in which the queued load would report, so a callback that outlived the
    // strip would run here.
    headless.step(1.0f / 60);
    // Under the sanitizers a late callback would have written into freed labels.
    EXPECT_TRUE(opened().empty());
}

}  // namespace
