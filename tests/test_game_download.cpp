// Stage and catalogue downloads of the developer downloader, against a real
// HTTP server on loopback.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/DataDownloader.h"
#include "Manager/PresentDataManager.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/HttpClient.h"
#include "support/game_sandbox.h"
#include "support/platform_http_server.h"

namespace {

using testsupport::readFixture;

TEST(DownloadAddress, OnlyTheFirstIntegerConversionTakesTheTime) {
    struct Case { const char* format; const char* expected; };
    for (const auto& c : std::vector<Case>{
             {"http://h/api?id=3", "http://h/api?id=3"},
             {"http://h/api?t=%d", "http://h/api?t=1700000000"},
             {"http://h/api?t=%ld&id=2", "http://h/api?t=1700000000&id=2"},
             {"http://h/api?t=%u&u=%d", "http://h/api?t=1700000000&u=%d"},
             // Percent-escapes and other conversions go out as written.
             {"http://h/a%2Fb?q=%E5%AE%B6&t=%i", "http://h/a%2Fb?q=%E5%AE%B6&t=1700000000"},
             {"http://h/%da%s%n%x%%d%", "http://h/%da%s%n%x%%d%"},
             {"http://h/%lld", "http://h/1700000000"},
         }) {
        EXPECT_EQ(DataDownloader::formatAddress(c.format, 1700000000LL), c.expected) << c.format;
    }
}

class Download : public testsupport::GameSandboxTest {
protected:
    void SetUp() override {
        GameSandboxTest::SetUp();
        ASSERT_TRUE(server.start());
        engine::HttpClient::getInstance()->setCookieFile(files_.writable() + "cookies.txt");
    }
    void TearDown() override {
        engine::HttpClient::getInstance()->shutdown();
        engine::MainThreadQueue::runPending();
        engine::HttpClient::getInstance()->setCookieFile("");
        GameSandboxTest::TearDown();
    }

    struct Outcome { int successes = 0; int failures = 0; };

    // Starts `load` and waits for its callback; then drains the queue to catch a second one.
    template <class Load>
    Outcome run(Load load) {
        Outcome outcome;
        load([&outcome] { ++outcome.successes; }, [&outcome] { ++outcome.failures; });
        testsupport::pumpMainThreadUntil([&outcome] { return outcome.successes + outcome.failures > 0; });
        engine::HttpClient::getInstance()->shutdown();
        engine::MainThreadQueue::runPending();
        return outcome;
    }
    Outcome loadStage(int id, const std::string& url) {
        return run([&](auto onSuccess, auto onFailure) {
            ContrioDataManager::getInstance()->loadContrioData(id, url, onSuccess, onFailure);
        });
    }
    Outcome loadPresents(const std::string& url) {
        return run([&](auto onSuccess, auto onFailure) {
            PresentDataManager::getInstance()->loadPresentData(url, onSuccess, onFailure);
        });
    }

    testsupport::LoopbackHttpServer server;
};

TEST_F(Download, GoodStageReplacesItsFileWithTheBody) {
    std::string body = readFixture("game/stage.json");
    body.replace(body.find("\"id\": 13"), 8, "\"id\": 7");
    server.setResponse("/api/stage", {200, body, {}});
    putWritable("contrio_7.json", "old");
    testsupport::LogCapture log;

    const long long before = std::time(nullptr);
    const Outcome outcome = loadStage(7, server.url("/api/stage?id=7&t=%d"));
    const long long after = std::time(nullptr);

    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_TRUE(log.hasExact("loadContrioData"));
    EXPECT_EQ(readWritable("contrio_7.json"), body);
    EXPECT_EQ(ContrioDataManager::getInstance()->getContrioData(7).id, 7);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    const long long sent = std::stoll(requests[0].target.substr(requests[0].target.find("t=") + 2));
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, after);
}

TEST_F(Download, RejectedStageBodiesFailAndKeepTheStoredFile) {
    const std::string good = readFixture("game/stage.json");
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case { const char* name; int status; std::string body; const char* logLine; };
    const std::vector<Case> cases = {
        {"server error", 500, good, nullptr},
        {"malformed", 200, "{\"data\": {\"id\": 13,", "parse error!!"},
        {"no data", 200, "{\"stage\": {}}", "data error!!"},
        {"no id", 200, "{\"data\": {\"title\": \"x\"}}", "data error!!"},
        // Bodies the reader would stop on or refuse must not replace a stage.
        {"comments not an array", 200, with("\"comments\": [", "\"comments\": 1, \"x\": ["), "data error!!"},
        {"missing title", 200, with("\"title\":", "\"titel\":"), "data error!!"},
        // Far deeper than any stack would take in a recursive parse.
        {"nested 300000 deep", 200, std::string(300000, '['), "parse error!!"},
        {"longer than the cap", 200, good + std::string(BuildSettings::kDownloadMaxBytes, ' '), nullptr},
        {"closed 300000 deep", 200, "{\"data\": " + std::string(300000, '[') + std::string(300000, ']') + "}",
         "data error!!"},
        // A good stage, but not the one asked for, or none the game has.
        {"another stage", 200, with("\"id\": 13", "\"id\": 7"), "data error!!"},
        {"no stage of the game", 200, with("\"id\": 13", "\"id\": 20"), "data error!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse("/api/stage", {c.status, c.body, {}});
        putWritable("contrio_13.json", "kept");
        testsupport::LogCapture log;
        const Outcome outcome = loadStage(13, server.url("/api/stage?id=13"));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        if (c.logLine) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        EXPECT_EQ(readWritable("contrio_13.json"), "kept");
        EXPECT_FALSE(writableExists("contrio_7.json"));
        EXPECT_FALSE(writableExists("contrio_20.json"));
    }
}

TEST_F(Download, UnreachableServerFailsOnce) {
    const std::string url = server.url("/api/stage?id=1");
    server.stop();
    const Outcome outcome = loadStage(1, url);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
}

TEST_F(Download, PresentsCatalogue) {
    const std::string good = readFixture("game/presents.json");
    struct Case { const char* name; std::string body; bool stored; const char* logLine; };
    const std::vector<Case> cases = {
        {"good", good, true, nullptr},
        {"malformed", "{\"data\": {", false, "parse error!!"},
        {"no data", "{\"presents\": {}}", false, "data error!!"},
        {"data is a string", "{\"data\": \"x\"}", false, "data error!!"},
        {"nested 300000 deep", "{\"data\": " + std::string(300000, '['), false, "parse error!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse("/api/stage", {200, c.body, {}});
        putWritable("presents.json", "kept");
        testsupport::LogCapture log;
        const Outcome outcome = loadPresents(server.url("/api/stage?id=present"));
        EXPECT_TRUE(log.hasExact("loadPresentData"));
        EXPECT_EQ(outcome.successes, c.stored ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.stored ? 0 : 1);
        if (c.logLine) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        EXPECT_EQ(readWritable("presents.json"), c.stored ? good : "kept");
    }
}

}  // namespace
