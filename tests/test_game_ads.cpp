// Ad registry, full-screen ad scheduling, analytics and share: what reaches
// the Java side, in which order, and what the stored counters do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ads/Admob.h"
#include "Ads/AdsManager.h"
#include "BuildSettings.h"
#include "Manager/TrapRectangleAdManager.h"
#include "Util/GoogleAnalytics.h"
#include "Util/JavaClasses.h"
#include "Util/Share.h"
#include "engine/app/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "support/platform_fixtures.h"

namespace {

using engine::JavaArgument;
using engine::JavaCall;

// Records every call that reaches the bridge, as the Java side would see it.
class RecordingBridge {
public:
    RecordingBridge() {
        engine::JavaBridge::setObserver([this](const JavaCall& call) { calls.push_back(call); });
    }
    ~RecordingBridge() { engine::JavaBridge::setObserver(nullptr); }
    std::vector<JavaCall> calls;
};

class FreshStore : public ::testing::Test {
protected:
    void SetUp() override { engine::KeyValueStore::openAt(dir.path() + "store.db"); }
    void TearDown() override { engine::KeyValueStore::close(); }
    testsupport::ScopedTempDir dir;
};

struct ExpectedCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaArgument> arguments;
};

void expectCalls(const std::vector<JavaCall>& actual, const std::vector<ExpectedCall>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i) + " " + expected[i].method);
        EXPECT_EQ(actual[i].className, expected[i].className);
        EXPECT_EQ(actual[i].methodName, expected[i].method);
        EXPECT_EQ(actual[i].signature, expected[i].signature);
        EXPECT_EQ(actual[i].arguments, expected[i].arguments);
    }
}

}  // namespace

TEST_F(FreshStore, RegistryInitTalksToJavaInOrderAndCountsVisits) {
    RecordingBridge bridge;
    Singleton<SDK::AdsManager>::createInstance();
    auto* manager = Singleton<SDK::AdsManager>::getInstance();
    manager->init();

    const std::string s = "(Ljava/lang/String;)V";
    expectCalls(bridge.calls,
                {{JavaClasses::kAdMob, "initBanner", s, {std::string(BuildSettings::kAdmobBannerId)}},
                 {JavaClasses::kAdMob, "initInterstitial", s, {std::string(BuildSettings::kAdmobInterstitialId)}},
                 {JavaClasses::kAdMob, "initRectangle", s, {std::string(BuildSettings::kAdmobRectangleId)}},
                 {JavaClasses::kAdMob, "setBannerBottom", "()V", {}},
                 {JavaClasses::kAdMob, "hideBanner", "()V", {}},
                 {JavaClasses::kAdMob, "hideRectangle", "()V", {}},
                 {JavaClasses::kHouseAd, "initInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
                  {std::string(BuildSettings::kHouseAdUrl), std::string(BuildSettings::kHouseAdKey)}}});

    // Fresh install: calls 1-4 show nothing, 5 shows, then every fourth.
    bridge.calls.clear();
    std::vector<int> shownAt;
    for (int call = 1; call <= 9; ++call) {
        size_t before = bridge.calls.size();
        manager->showInterstitialIfNeed();
        if (bridge.calls.size() > before) {
            EXPECT_EQ(bridge.calls.back().methodName, "showInterstitial");
            EXPECT_EQ(bridge.calls.back().className, JavaClasses::kAdMob);
            shownAt.push_back(call);
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{5, 9}));
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("count_interstitial"), 1);

    // A count left above 4 triggers at once and restarts at 1.
    engine::KeyValueStore::getInstance()->setIntegerForKey("count_interstitial", 7);
    bridge.calls.clear();
    manager->showInterstitialIfNeed();
    ASSERT_EQ(bridge.calls.size(), 1u);
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("count_interstitial"), 1);

    // Unregistered kinds give null; the house ad's banner is bookkeeping only.
    EXPECT_EQ(manager->getAds(static_cast<SDK::kAdType>(1)), nullptr);
    bridge.calls.clear();
    SDK::Ads* houseAd = manager->getAds(SDK::kAdTypeHouseAd);
    houseAd->showBanner();
    EXPECT_TRUE(houseAd->bannerVisible);
    EXPECT_TRUE(bridge.calls.empty());
}

TEST(AdmobBridge, EveryOperationUsesItsMethodAndSignature) {
    RecordingBridge bridge;
    SDK::Admob admob;
    admob.showBanner();
    admob.setBannerTop();
    admob.showInterstitial();
    admob.showRectangle();
    admob.setRectangleBottomMargin(65.0f);
    admob.cancelInterstitial();  // base default: reaches no Java code
    expectCalls(bridge.calls, {{JavaClasses::kAdMob, "showBanner", "()V", {}},
                               {JavaClasses::kAdMob, "setBannerTop", "()V", {}},
                               {JavaClasses::kAdMob, "showInterstitial", "()V", {}},
                               {JavaClasses::kAdMob, "showRectangle", "()V", {}},
                               {JavaClasses::kAdMob, "setRectangleBottomMargin", "(F)V", {65.0f}}});
    EXPECT_FALSE(admob.bannerVisible) << "the AdMob provider leaves the base bookkeeping alone";
}

TEST(AnalyticsAndShare, ReportsCarryTheirTextsInOrder) {
    RecordingBridge bridge;
    GoogleAnalytics::setup("UA-12345678-01");
    GoogleAnalytics::trackView(GAScreen::ContrioDetail);
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(0), GAEventAction::PresentCount, "0", 0);
    Share::twitter("「甲」现在即将开始w  #Contrio", "chara_3.png", "https://example.invalid/s");
    const std::string one = "(Ljava/lang/String;)V";
    expectCalls(bridge.calls,
                {{JavaClasses::kGoogleAnalytics, "setup", one, {std::string("UA-12345678-01")}},
                 {JavaClasses::kGoogleAnalytics, "trackView", one, {std::string("关卡详情")}},
                 {JavaClasses::kGoogleAnalytics, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                  {std::string("Stage 1"), std::string("礼物获得数"), std::string("0"), 0}},
                 {JavaClasses::kShare, "twitter", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                  {std::string("「甲」现在即将开始w  #Contrio"), std::string("chara_3.png"),
                   std::string("https://example.invalid/s")}}});
    EXPECT_EQ(GAEventCategory::contrioId(19), "Stage 20");
}

TEST(JavaBridgeAbsent, CallsToMissingMethodsAreSilentNoOps) {
    engine::JavaBridge::unregisterAll();
    EXPECT_FALSE(engine::JavaBridge::hasStaticMethod(JavaClasses::kShare, "twitter",
                                                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"));
    Share::twitter("t", "p", "l");  // must not crash or throw
}

class TrapAd : public FreshStore {
protected:
    void SetUp() override {
        FreshStore::SetUp();
        engine::Director::getInstance()->setFrameSize(720, 1280);
    }
    TrapRectangleAdManager* manager = TrapRectangleAdManager::getInstance();
};

TEST_F(TrapAd, EveryThirdOpportunityShowsAndSmallScreensNever) {
    std::vector<bool> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(manager->needShow());
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, false, true}));

    engine::Director::getInstance()->setFrameSize(640, 960);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager->needShow());
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("rectangle_full_count"), 0);
}

TEST_F(TrapAd, DelayFollowsTheMeanOfTheLastThreePressTimes) {
    struct Row {
        std::vector<double> pressTimes;
        double delay;
    };
    const std::vector<Row> rows = {
        {{}, 0.5},
        {{2.0, 1.0}, 0.5},
        {{2.0, 1.0, 1.5}, 1.2},
        {{2.0, 1.0, 1.8}, 2.0},
        {{0.9, 0.6, 0.9}, 0.6},
        {{0.5, 0.5, 0.5}, 0.3},
        {{9.0, 0.2, 0.2, 0.2}, 0.3},  // the fourth pushes out the oldest
    };
    int modal = 0;
    for (const Row& row : rows) {
        const std::string name = "on_clocks_test_" + std::to_string(modal++);
        for (double seconds : row.pressTimes) manager->setClock(seconds, name);
        EXPECT_DOUBLE_EQ(manager->getDelayTime(name), row.delay) << name;
    }
    EXPECT_EQ(manager->getClocks("on_clocks_test_6"), (std::vector<double>{0.2, 0.2, 0.2}));

    // An empty slot 1 hides slot 2.
    auto* store = engine::KeyValueStore::getInstance();
    store->setDoubleForKey("on_clocks_gap_0", 1.0);
    store->setDoubleForKey("on_clocks_gap_2", 1.0);
    EXPECT_EQ(manager->getClocks("on_clocks_gap"), (std::vector<double>{1.0}));
}

TEST_F(TrapAd, MeasurementStoresElapsedWallSecondsOnlyWhileMeasuring) {
    double now = 100.0;
    manager->setClockSource([&now] { return now; });
    manager->stopMeasurement("on_clocks_clear_modal");  // idle: records nothing
    EXPECT_TRUE(manager->getClocks("on_clocks_clear_modal").empty());

    manager->startMeasurement();
    now += 1.25;  // the player waited, the game's processor mostly idle
    manager->stopMeasurement("on_clocks_clear_modal");
    manager->stopMeasurement("on_clocks_clear_modal");
    EXPECT_EQ(manager->getClocks("on_clocks_clear_modal"), (std::vector<double>{1.25}));
    manager->setClockSource(nullptr);
}
