/*
 * Checks how calls to Java find their registered handler, and how log lines are formatted and
 * routed. A bridge call runs a handler only if class, method and signature all match, while a
 * recorder sees the unmatched calls as well. Log lines go to stderr until a capture takes them
 * over, and return there once it is destroyed. Handlers and sinks are both global state, so the
 * fixture unregisters the handlers and the sink test limits its capture to an inner scope.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "support/platform_fixtures.h"

using engine::JavaArgument;
using engine::JavaBridge;
using testsupport::LogCapture;
using testsupport::RecordingJavaBridge;

namespace {

class PlatformJavaBridge : public ::testing::Test {
protected:
    void TearDown() override { JavaBridge::unregisterAll(); }
};

TEST_F(PlatformJavaBridge, CallsReachOnlyTheExactTriple) {
    std::vector<std::vector<JavaArgument>> received;
    // In JNI notation this is three strings and an int, returning void, which matches the four
    // arguments built below.
    const char* signature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";
    JavaBridge::registerStaticMethod("GoogleAnalytics", "trackEvent", signature,
                                     [&received](const std::vector<JavaArgument>& args) { received.push_back(args); });
    RecordingJavaBridge recorder;
    const std::vector<JavaArgument> args{std::string("Stage 1"), std::string("Clear"), std::string("S"), 1};

    EXPECT_TRUE(JavaBridge::hasStaticMethod("GoogleAnalytics", "trackEvent", signature));
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod("GoogleAnalytics", "trackEvent", signature, args));
    // Wrong signature, wrong method, wrong class: no-ops.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("GoogleAnalytics", "trackEvent", "(Ljava/lang/String;)V", args));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("GoogleAnalytics", "trackView", signature, args));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("Share", "trackEvent", signature, args));

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], args);
    // One matched call and three unmatched ones make four records, though the handler ran once.
    // Index 3 is the call with the wrong class.
    ASSERT_EQ(recorder.calls().size(), 4u);
    EXPECT_EQ(recorder.calls()[3].className, "Share");
    EXPECT_EQ(recorder.calls()[0].arguments, args);
}

TEST_F(PlatformJavaBridge, MethodMayReplaceItselfWhileRunning) {
    int calls = 0;
    JavaBridge::registerStaticMethod("AdMob", "showBanner", "()V", [&calls](const std::vector<JavaArgument>&) {
        ++calls;
        // This replaces the handler that is running at this moment. The bridge has to keep the old
        // one alive until it returns, as its captures are still in use.
        JavaBridge::registerStaticMethod("AdMob", "showBanner", "()V", [&calls](const std::vector<JavaArgument>&) { calls += 10; });
    });
    JavaBridge::callStaticVoidMethod("AdMob", "showBanner", "()V", {});
    JavaBridge::callStaticVoidMethod("AdMob", "showBanner", "()V", {});
    // The first call adds 1 and installs the replacement, the second adds 10. A replacement that
    // did not take effect would give 2.
    EXPECT_EQ(calls, 11);
}

TEST(PlatformLog, StderrLinesCarryPriorityAndTag) {
    ::testing::internal::CaptureStderr();
    engine::log("getContrioData");
    engine::log("stage %d of %s", 7, "20");
    engine::logWrite(engine::LogPriority::Info, "main", "launch");
    engine::logWrite(engine::LogPriority::Error, "contrio", "parse error!!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "D/contrio: getContrioData\nD/contrio: stage 7 of 20\nI/main: launch\nE/contrio: parse error!!\n");
}

TEST(PlatformLog, SinkReceivesLinesUntilRemoved) {
    {
        LogCapture logs;
        engine::log("parse error!!");
        // A message this long shows that the text reaches the sink uncut, with no fixed-size
        // buffer on the way.
        engine::logWrite(engine::LogPriority::Warn, "main", std::string(5000, 'x'));
        ASSERT_EQ(logs.lines().size(), 2u);
        EXPECT_EQ(logs.lines()[0].priority, engine::LogPriority::Debug);
        EXPECT_EQ(logs.lines()[0].tag, "contrio");
        EXPECT_TRUE(logs.hasExact("parse error!!"));
        EXPECT_EQ(logs.lines()[1].message.size(), 5000u);
    }
    ::testing::internal::CaptureStderr();
    // The capture was destroyed at the end of the block, so this line must appear on stderr again.
    engine::log("after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/contrio: after\n");
}

}  // namespace
