// The Java bridge on a real JVM in this process: every call the game makes
// resolves on the app's Java classes with its exact signature, strings and
// numbers cross intact, and a scripted play records on the Java side exactly
// what the desktop stand-ins receive from the same play.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "DesktopJavaSide.h"
#include "Modal/SelectOptionModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "Util/JavaClasses.h"
#include "Ads/nend/NendNativeAd.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/backend/jni/JniJavaSide.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/NodeSearch.h"
#include "engine/text/Font.h"
#include "support/platform_fixtures.h"
#include "support/play_moves.h"

namespace {

using engine::JavaArgument;
using engine::JavaBridge;

JavaVM* gVm = nullptr;

// One JVM for the whole program: a process can create only one.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + CONTRIO_JAVA_CLASS_PATH;
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 2;
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

JNIEnv* mainEnv() {
    JNIEnv* env = nullptr;
    gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// The Java side's record since the last take (org.contrio.app.BridgeRecord).
std::vector<std::string> takeJavaRecord() {
    JNIEnv* env = mainEnv();
    jclass record = env->FindClass("org/contrio/app/BridgeRecord");
    jmethodID take = env->GetStaticMethodID(record, "take", "()[Ljava/lang/String;");
    auto entries = static_cast<jobjectArray>(env->CallStaticObjectMethod(record, take));
    std::vector<std::string> lines;
    for (jsize i = 0; i < env->GetArrayLength(entries); ++i) {
        auto entry = static_cast<jstring>(env->GetObjectArrayElement(entries, i));
        const char* chars = env->GetStringUTFChars(entry, nullptr);  // the record is ASCII
        lines.emplace_back(chars);
        env->ReleaseStringUTFChars(entry, chars);
        env->DeleteLocalRef(entry);
    }
    env->DeleteLocalRef(entries);
    env->DeleteLocalRef(record);
    return lines;
}

// A call written as the Java record writes it (see BridgeRecord.java).
std::string recordEntry(const engine::JavaCall& call) {
    std::string entry = call.className + "." + call.methodName + "(";
    char buffer[16];
    for (size_t i = 0; i < call.arguments.size(); ++i) {
        if (i) entry += ',';
        const JavaArgument& argument = call.arguments[i];
        if (const auto* text = std::get_if<std::string>(&argument)) {
            entry += '"';
            for (char32_t c : engine::decodeUtf8(*text)) {
                std::vector<char32_t> units{c};
                if (c > 0xFFFF) units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
                for (char32_t unit : units) {
                    if (unit == '"' || unit == '\\') {
                        entry += '\\';
                        entry += static_cast<char>(unit);
                    } else if (unit >= 0x20 && unit < 0x7F) {
                        entry += static_cast<char>(unit);
                    } else {
                        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
                        entry += buffer;
                    }
                }
            }
            entry += '"';
        } else if (const auto* number = std::get_if<int>(&argument)) {
            entry += std::to_string(*number);
        } else if (const auto* real = std::get_if<float>(&argument)) {
            uint32_t bits = 0;
            std::memcpy(&bits, real, sizeof bits);
            std::snprintf(buffer, sizeof buffer, "f%08x", static_cast<unsigned>(bits));
            entry += buffer;
        } else {
            entry += std::get<bool>(argument) ? "true" : "false";
        }
    }
    return entry + ")";
}

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        side = std::make_unique<engine::JniJavaSide>(gVm);
        JavaBridge::setJavaSide(side.get());
        takeJavaRecord();
    }
    void TearDown() override {
        JavaBridge::setJavaSide(nullptr);
        JavaBridge::unregisterAll();
        EXPECT_FALSE(mainEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }
    std::unique_ptr<engine::JniJavaSide> side;
};

TEST_F(JniBridge, EveryCallOfTheGameResolvesWithItsExactSignature) {
    const char* text = "(Ljava/lang/String;)V";
    const char* none = "()V";
    struct Method {
        const char* className;
        const char* name;
        const char* signature;
    };
    const std::vector<Method> methods = {
        {JavaClasses::kAdMob, "initBanner", text},
        {JavaClasses::kAdMob, "initRectangle", text},
        {JavaClasses::kAdMob, "initInterstitial", text},
        {JavaClasses::kAdMob, "showBanner", none},
        {JavaClasses::kAdMob, "hideBanner", none},
        {JavaClasses::kAdMob, "setBannerTop", none},
        {JavaClasses::kAdMob, "setBannerBottom", none},
        {JavaClasses::kAdMob, "showInterstitial", none},
        {JavaClasses::kAdMob, "showRectangle", none},
        {JavaClasses::kAdMob, "hideRectangle", none},
        {JavaClasses::kAdMob, "setRectangleBottomMargin", "(F)V"},
        {JavaClasses::kHouseAd, "initInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {JavaClasses::kHouseAd, "showInterstitial", none},
        {JavaClasses::kHouseAd, "cancelInterstitial", none},
        {JavaClasses::kGoogleAnalytics, "setup", text},
        {JavaClasses::kGoogleAnalytics, "trackView", text},
        {JavaClasses::kGoogleAnalytics, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
        {JavaClasses::kShare, "twitter", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {nend_module::kJavaClass, nend_module::kJavaOpenLink, nend_module::kJavaOpenLinkSignature},
    };
    for (const Method& method : methods) {
        EXPECT_TRUE(JavaBridge::hasStaticMethod(method.className, method.name, method.signature))
            << method.className << "." << method.name << method.signature;
    }
    // A near miss is absent: the lookup goes by the exact signature.
    EXPECT_FALSE(JavaBridge::hasStaticMethod(JavaClasses::kAdMob, "setRectangleBottomMargin", "(I)V"));
}

TEST_F(JniBridge, StringsAndNumbersCrossIntact) {
    // Chinese, an emoji (beyond U+FFFF: two surrogates in Java), a quote, a NUL, an ill-formed byte.
    const std::string share = "我道歉了！😀 \"#谢罪\"";
    const std::vector<engine::JavaCall> calls = {
        {JavaClasses::kShare, "twitter", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {share, std::string("share.png"), std::string("https://example.com/app")}},
        {JavaClasses::kGoogleAnalytics, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
         {std::string("Stage 20"), std::string(1, '\0') + "a", std::string("\xff"), -2147483647 - 1}},
        {JavaClasses::kAdMob, "setRectangleBottomMargin", "(F)V", {65.5f}},
    };
    for (const auto& call : calls) {
        EXPECT_TRUE(JavaBridge::callStaticVoidMethod(call.className, call.methodName, call.signature, call.arguments));
    }
    const std::vector<std::string> received = takeJavaRecord();
    ASSERT_EQ(received.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(received[i], recordEntry(calls[i]));
    EXPECT_EQ(received[0], "org/contrio/app/Share.twitter(\"\\u6211\\u9053\\u6b49\\u4e86\\uff01\\ud83d\\ude00 "
                           "\\\"#\\u8c22\\u7f6a\\\"\",\"share.png\",\"https://example.com/app\")");
    EXPECT_EQ(received[1], "org/contrio/app/GoogleAnalytics.trackEvent(\"Stage 20\",\"\\u0000a\",\"\\ufffd\",-2147483648)");
}

TEST(ModifiedUtf8, IsWhatNewStringUtfReads) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {std::string("a\0b", 3), "a\xC0\x80" "b"},
        {"\xE8\xB0\xA2", "\xE8\xB0\xA2"},                          // 谢: unchanged
        {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},          // 😀 as two surrogates
        {"\xFF" "x", "\xEF\xBF\xBD" "x"},                          // ill-formed: U+FFFD
    };
    for (const auto& [utf8, modified] : cases) EXPECT_EQ(engine::toModifiedUtf8(utf8), modified);
}

TEST_F(JniBridge, AThreadNotYetAttachedIsAttached) {
    bool called = false;
    std::thread([&called] {
        called = JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "trackView", "(Ljava/lang/String;)V",
                                                  {std::string("Title")});
    }).join();
    EXPECT_TRUE(called);
    EXPECT_EQ(takeJavaRecord(), std::vector<std::string>{"org/contrio/app/GoogleAnalytics.trackView(\"Title\")"});
}

TEST_F(JniBridge, AThrowingOrMissingMethodIsLoggedAndCallsGoOn) {
    testsupport::LogCapture logs;
    const char* text = "(Ljava/lang/String;)V";
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("org/contrio/test/Faulty", "fails", text, {std::string("no ad today")}));
    EXPECT_EQ(logs.count("org/contrio/test/Faulty.fails(Ljava/lang/String;)V threw "
                         "java.lang.IllegalStateException: no ad today"), 1);
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("org/contrio/test/Faulty", "absent", text, {std::string("x")}));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("org/contrio/app/NoSuchClass", "trackView", text, {std::string("x")}));
    EXPECT_EQ(logs.count("no static method org/contrio/test/Faulty.absent"), 1);
    EXPECT_EQ(logs.count("no class org/contrio/app/NoSuchClass"), 1);
    // Arguments that do not fit the signature are refused before the JVM sees them.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "trackView", text, {7}));
    EXPECT_EQ(logs.count("do not fit"), 1);

    EXPECT_FALSE(mainEnv()->ExceptionCheck());
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(JavaClasses::kGoogleAnalytics, "trackView", text, {std::string("Title")}));
    EXPECT_EQ(takeJavaRecord(), std::vector<std::string>{"org/contrio/app/GoogleAnalytics.trackView(\"Title\")"});
}

// --- One scripted play, through the stand-ins and through the JVM ---------

constexpr float kFrame = 1.0f / 60;
const engine::Vec2 kOnTheSet{320, 640};  // clear of every button

engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

template <class T>
bool showing() {
    return engine::childOfType<T>(runningScene()) != nullptr;
}

// Steps frames, letting `player` act before each, until `done` holds.
bool playUntil(engine::HeadlessApp& headless, const std::function<bool()>& done, const std::function<void()>& player) {
    for (float waited = 0; waited < 60; waited += kFrame) {
        if (done() && !engine::Director::getInstance()->isInTransition()) return true;
        player();
        headless.step(kFrame);
    }
    return false;
}

std::function<void()> pressing(engine::HeadlessApp& headless, std::vector<std::string> pictures) {
    return [&headless, pictures = std::move(pictures)] {
        for (const std::string& picture : pictures) {
            if (engine::Button* button = engine::readyButton(runningScene(), picture)) {
                headless.tap(engine::worldCentreOf(button));
                return;
            }
        }
    };
}

// Taps on through the lines, picks `answer`, then OK on the clear modal.
std::function<void()> answering(engine::HeadlessApp& headless, std::string answer) {
    return [&headless, answer = std::move(answer), ok = pressing(headless, {"clear_btn_ok.png"})] {
        if (PlayScene* play = engine::childOfType<PlayScene>(runningScene())) {
            testsupport::playOneMove(headless, play, answer, kOnTheSet);
        }
        ok();
    };
}

// From the launch: the title's first tap into the stage 0 fixture, a clear,
// the result's share, back to the list, home, and the title again, where a
// returning player meets the house ad.
void playTheScriptedRun() {
    engine::HeadlessApp headless;
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(CONTRIO_RESOURCES_DIR);
    ASSERT_TRUE(files->writeStringToFile(testsupport::readFile(std::string(CONTRIO_FIXTURES_DIR) + "/nav/contrio_0.json"),
                                         "contrio_0.json"));
    AppDelegate app;
    ASSERT_TRUE(headless.launch(app));
    headless.step(0);
    ASSERT_TRUE(showing<TitleScene>());
    ASSERT_TRUE(playUntil(headless, showing<BeforePlayScene>, [&headless] { headless.tap(kOnTheSet); }));
    ASSERT_TRUE(playUntil(headless, showing<ResultScene>, answering(headless, "道歉。")));
    bool shared = false;
    auto share = pressing(headless, {"result_btn_tw.png"});
    auto onwards = pressing(headless, {"ending_btn_ok.png", "modal_btn_ok.png"});
    ASSERT_TRUE(playUntil(headless, [&shared] { return shared; }, [&] {
        if (engine::readyButton(runningScene(), "result_btn_tw.png") &&
            !engine::readyButton(runningScene(), "modal_btn_ok.png")) {
            share();
            shared = true;
        } else {
            onwards();
        }
    }));
    ASSERT_TRUE(playUntil(headless, showing<SelectContrioScene>, pressing(headless, {"result_btn_back.png"})));
    ASSERT_TRUE(playUntil(headless, showing<TitleScene>, pressing(headless, {"ss_btn_home.png"})));
    headless.stepFor(5);  // the title animation, then the house ad
}

TEST_F(JniBridge, AScriptedPlayRecordsOnTheJavaSideWhatTheStandInsReceive) {
    JavaBridge::setJavaSide(nullptr);
    registerDesktopJavaSide(nullptr);
    std::vector<std::string> standIns;
    JavaBridge::setObserver([&standIns](const engine::JavaCall& call) {
        if (JavaBridge::hasStaticMethod(call.className, call.methodName, call.signature)) {
            standIns.push_back(recordEntry(call));
        }
    });
    playTheScriptedRun();
    JavaBridge::setObserver(nullptr);
    JavaBridge::unregisterAll();

    JavaBridge::setJavaSide(side.get());
    playTheScriptedRun();
    const std::vector<std::string> java = takeJavaRecord();

    EXPECT_EQ(java, standIns);
    auto has = [&java](const std::string& start) {
        for (const auto& entry : java) if (entry.starts_with(start)) return true;
        return false;
    };
    EXPECT_TRUE(has("org/contrio/app/AdMob.initBanner("));
    EXPECT_TRUE(has("org/contrio/app/Share.twitter("));
    EXPECT_TRUE(has("org/contrio/app/HouseAd.showInterstitial()"));
    EXPECT_TRUE(has("org/contrio/app/AdMob.setRectangleBottomMargin(f41200000)"));  // 10 on the result
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
