#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <thread>

#include "engine/base/MainThreadQueue.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/HttpClient.h"
#include "support/platform_fixtures.h"
#include "support/platform_http_server.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::CannedResponse;
using testsupport::LoopbackHttpServer;
using testsupport::pumpMainThreadUntil;

namespace {

// Gives each test its own sandbox and server. Both members are built before SetUp runs, so the
// cookie path can already point into the sandbox.
class PlatformHttp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        HttpClient::getInstance()->setCookieFile(sandbox.writable() + "cookies.txt");
    }
    void TearDown() override {
        // Shutdown comes first, so that the worker's last responses are in the queue before it is
        // emptied. In the other order a late one could be delivered during the next test.
        HttpClient::getInstance()->shutdown();
        engine::MainThreadQueue::runPending();
        HttpClient::getInstance()->setCookieFile("");
    }

    // Sends a GET and waits for its delivery.
    std::optional<HttpResponse> get(const std::string& url, std::size_t maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes) {
        std::optional<HttpResponse> received;
        HttpRequest request;
        request.url = url;
        request.maxBodyBytes = maxBodyBytes;
        request.timeoutSeconds = 5;
        request.onResponse = [&received](const HttpResponse& response) { received = response; };
        HttpClient::getInstance()->send(std::move(request));
        // The callback runs inside this call, on the calling thread, so received needs no lock.
        pumpMainThreadUntil([&received] { return received.has_value(); });
        // Empty means that nothing was delivered before the pump gave up. A failed request still
        // gives a value, with succeeded set to false.
        return received;
    }

    testsupport::ScopedFileSandbox sandbox;
    LoopbackHttpServer server;
};

TEST_F(PlatformHttp, ResponseArrivesOnTheMainThreadOnlyWhenTheQueueRuns) {
    server.setResponse("/api/stage", {200, "{\"data\":{\"id\":7}}", {}});
    const auto mainThread = std::this_thread::get_id();
    int deliveries = 0;
    HttpResponse received;
    std::thread::id deliveredOn;
    HttpRequest request;
    request.url = server.url("/api/stage?id=7");
    request.onResponse = [&](const HttpResponse& response) {
        ++deliveries;
        received = response;
        deliveredOn = std::this_thread::get_id();
    };
    HttpClient::getInstance()->send(std::move(request));

    // The worker finishes the transfer, but nothing runs until the main thread asks.
    HttpClient::getInstance()->shutdown();
    // Shutdown has waited for the transfer, so the response is ready by now; a count of zero shows
    // that only running the queue delivers it.
    EXPECT_EQ(deliveries, 0);
    engine::MainThreadQueue::runPending();

    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_TRUE(received.succeeded);
    EXPECT_EQ(received.responseCode, 200);
    EXPECT_EQ(received.body, "{\"data\":{\"id\":7}}");
    ASSERT_EQ(server.requests().size(), 1u);
    // The response was registered without the query, so the server matches the path alone but
    // records the full target.
    EXPECT_EQ(server.requests()[0].target, "/api/stage?id=7");
}

TEST_F(PlatformHttp, FailuresAreDeliveredAsFailures) {
    // Started and stopped just to obtain a port on which nothing listens any more, which makes the
    // connection fail at once.
    LoopbackHttpServer closed;
    ASSERT_TRUE(closed.start());
    const std::string refusedUrl = closed.url("/api/stage");
    closed.stop();
    server.setResponse("/broken", {500, "oops", {}});

    struct Case {
        const char* label;
        std::string url;
        long code;
        std::string body;
        bool transportError;
    };
    // An HTTP error keeps its status and body and leaves errorMessage empty. A transport error has
    // code 0, no body and a message. The path /missing was never registered, so the server answers
    // it with its own 404.
    const std::vector<Case> cases{
        {"not found", server.url("/missing"), 404, "not found", false},
        {"server error", server.url("/broken"), 500, "oops", false},
        {"connection refused", refusedUrl, 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto response = get(c.url);
        ASSERT_TRUE(response.has_value());
        EXPECT_FALSE(response->succeeded);
        EXPECT_EQ(response->responseCode, c.code);
        EXPECT_EQ(response->body, c.body);
        EXPECT_EQ(response->errorMessage.empty(), !c.transportError);
    }
}

TEST_F(PlatformHttp, RequestWhoseOwnerIsGoneDeliversNothing) {
    server.setResponse("/api/stage", {200, "body", {}});
    int deliveries = 0;
    auto owner = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.url = server.url("/api/stage");
        request.owner = owner;
        // An owner that is gone and one that was never set can look alike, so this flag tells the
        // client that the owner's lifetime counts.
        request.hasOwner = true;
        request.onResponse = [&deliveries](const HttpResponse&) { ++deliveries; };
        HttpClient::getInstance()->send(std::move(request));
    }
    // The request must not keep its owner alive, or this reset would change nothing. It happens
    // before the queue runs, so however far the worker has got, no callback may follow.
    owner.reset();
    HttpClient::getInstance()->shutdown();
    engine::MainThreadQueue::runPending();
    EXPECT_EQ(deliveries, 0);

    // A live owner still gets its answer.
    auto liveOwner = std::make_shared<int>(0);
    HttpRequest request;
    request.url = server.url("/api/stage");
    request.owner = liveOwner;
    request.hasOwner = true;
    request.onResponse = [&deliveries](const HttpResponse&) { ++deliveries; };
    // The client was shut down above, so this send also shows that it takes up work again.
    HttpClient::getInstance()->send(std::move(request));
    EXPECT_TRUE(pumpMainThreadUntil([&deliveries] { return deliveries == 1; }));
}

TEST_F(PlatformHttp, ShutdownFinishesQueuedRequestsInOrder) {
    std::vector<std::string> bodies;
    for (int id = 0; id < 4; ++id) {
        server.setResponse("/s" + std::to_string(id), {200, "stage " + std::to_string(id), {}});
        HttpRequest request;
        request.url = server.url("/s" + std::to_string(id));
        request.onResponse = [&bodies](const HttpResponse& response) { bodies.push_back(response.body); };
        HttpClient::getInstance()->send(std::move(request));
    }
    // Up to four requests may still be waiting here. Shutdown must finish them rather than drop
    // them, and in the order they were sent.
    HttpClient::getInstance()->shutdown();
    engine::MainThreadQueue::runPending();
    EXPECT_EQ(bodies, (std::vector<std::string>{"stage 0", "stage 1", "stage 2", "stage 3"}));
}

TEST_F(PlatformHttp, PostSendsBodyAndHeaders) {
    server.setResponse("/submit", {200, "ok", {}});
    std::optional<HttpResponse> received;
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = server.url("/submit");
    request.postBody = "a=1&b=2";
    request.headers = {"X-Contrio: yes"};
    request.onResponse = [&received](const HttpResponse& response) { received = response; };
    HttpClient::getInstance()->send(std::move(request));
    ASSERT_TRUE(pumpMainThreadUntil([&received] { return received.has_value(); }));

    ASSERT_EQ(server.requests().size(), 1u);
    const auto seen = server.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "a=1&b=2");
    // The header was sent as X-Contrio; the server stores names in lower case, so lookups must use
    // that form.
    EXPECT_EQ(seen.headers.at("x-contrio"), "yes");
    // The next GET on the same worker is a GET again.
    get(server.url("/submit"));
    EXPECT_EQ(server.requests()[1].method, "GET");
}

TEST_F(PlatformHttp, CookiesAreSentBackAndKeptInTheCookieFile) {
    server.setResponse("/login", {200, "in", {"Set-Cookie: session=abc123; Path=/"}});
    server.setResponse("/api/stage", {200, "data", {}});

    ASSERT_TRUE(get(server.url("/login")).has_value());
    ASSERT_TRUE(get(server.url("/api/stage")).has_value());

    ASSERT_EQ(server.requests().size(), 2u);
    // The first request goes out before any cookie is known; the second must carry the one set by
    // the login.
    EXPECT_FALSE(server.requests()[0].headers.contains("cookie"));
    EXPECT_EQ(server.requests()[1].headers.at("cookie"), "session=abc123");
    // Read while the client is still running, so cookies must reach the file along with the
    // requests and not just at shutdown.
    EXPECT_NE(sandbox.dir().read("writable/cookies.txt").find("abc123"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((sandbox.writable() + "cookies.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the session cookies are the owner's alone";
}

TEST_F(PlatformHttp, ACookieFileThatIsALinkIsNeitherFollowedNorChanged) {
    const std::string target = sandbox.dir().put("elsewhere.txt", "the player's own file\n");
    // The writable folder has to exist before the link is made in it, as symlink creates no parent
    // folders.
    engine::FileUtils::getInstance()->getWritablePath();
    // Sets the mode explicitly, whatever the umask is, so that tightening it to 0600 through the
    // link would show up below.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(target.c_str(), (sandbox.writable() + "cookies.txt").c_str()), 0);
    server.setResponse("/login", {200, "in", {"Set-Cookie: session=abc123; Path=/"}});
    server.setResponse("/api/stage", {200, "data", {}});

    ASSERT_TRUE(get(server.url("/login")).has_value());
    ASSERT_TRUE(get(server.url("/api/stage")).has_value());
    // Shut down before the checks, so that anything written when the client closes has already
    // happened.
    HttpClient::getInstance()->shutdown();

    EXPECT_EQ(server.requests()[1].headers.at("cookie"), "session=abc123") << "cookies still work, in memory";
    EXPECT_EQ(sandbox.dir().read("elsewhere.txt"), "the player's own file\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(PlatformHttp, RedirectsAreFollowedToHttpsOnly) {
    server.setResponse("/landing", {200, "landed", {}});
    // The ftp address uses this server's own port, so the refusal has to come from the scheme and
    // not from an unreachable host.
    server.setResponse("/to-ftp", {302, "", {"Location: ftp://127.0.0.1:" + std::to_string(server.port()) + "/landing"}});
    server.setResponse("/to-http", {302, "", {"Location: " + server.url("/landing")}});
    for (const char* target : {"/to-ftp", "/to-http"}) {
        SCOPED_TRACE(target);
        auto response = get(server.url(target));
        ASSERT_TRUE(response.has_value());
        EXPECT_FALSE(response->succeeded);
        EXPECT_FALSE(response->errorMessage.empty());
    }
    // The recorded requests prove that the redirect target was never contacted, which the failed
    // responses alone would not show.
    for (const auto& seen : server.requests()) EXPECT_NE(seen.target, "/landing");
}

TEST_F(PlatformHttp, BodyOverTheCapFailsTheRequest) {
    // The cap is inclusive: 65536 bytes pass and 65537 fail. After a failure the body is empty, so
    // no caller can mistake a cut-off body for a whole one.
    constexpr std::size_t kCap = 64 * 1024;
    server.setResponse("/at-cap", {200, std::string(kCap, 'x'), {}});
    server.setResponse("/over-cap", {200, std::string(kCap + 1, 'x'), {}});
    auto atCap = get(server.url("/at-cap"), kCap);
    ASSERT_TRUE(atCap.has_value());
    EXPECT_TRUE(atCap->succeeded);
    EXPECT_EQ(atCap->body.size(), kCap);
    auto overCap = get(server.url("/over-cap"), kCap);
    ASSERT_TRUE(overCap.has_value());
    EXPECT_FALSE(overCap->succeeded);
    EXPECT_TRUE(overCap->body.empty());
    EXPECT_FALSE(overCap->errorMessage.empty());
}

// libcurl option numbers, as its header gives them.
constexpr long kProtocolsText = 10000 + 318, kProtocolsMask = 181;
// libcurl adds 10000 to the numbers of options that take a pointer, so the text forms are 10318
// and 10319, while the masks take a plain long.
constexpr long kRedirectText = 10000 + 319, kRedirectMask = 182;
constexpr long kVerifyPeer = 64;

// The same requests through a libcurl that refuses some options, as an older
// or trimmed build does: without its safety options nothing is sent.
class PlatformHttpOnAnOlderCurl : public PlatformHttp {
protected:
    void SetUp() override {
        PlatformHttp::SetUp();
        // Loading a library that is already loaded gives the same instance, so the refusals set
        // through this handle also apply to the transport that opens the same path below.
        // RTLD_LOCAL keeps its symbols from being used to resolve those of other libraries.
        shim = dlopen(CURL_SETOPT_SHIM, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(shim, nullptr) << dlerror();
        refuse = reinterpret_cast<void (*)(const long*, int)>(dlsym(shim, "curl_shim_refuse"));
        ASSERT_NE(refuse, nullptr);
        HttpClient::getInstance()->setTransport(std::make_unique<engine::CurlHttpTransport>(CURL_SETOPT_SHIM));
    }
    // The base class goes first, so the worker has finished before its transport is replaced. The
    // refusals are cleared before dlclose, because refuse points into the library. Both pointers
    // are tested since SetUp may have stopped before setting them.
    void TearDown() override {
        PlatformHttp::TearDown();
        HttpClient::getInstance()->setTransport(std::make_unique<engine::CurlHttpTransport>());
        if (refuse) refuse(nullptr, 0);
        if (shim) dlclose(shim);
    }
    void* shim = nullptr;
    void (*refuse)(const long*, int) = nullptr;
};

TEST_F(PlatformHttpOnAnOlderCurl, WithoutTheTextProtocolOptionsTheBitMasksKeepTheRules) {
    const long refused[] = {kProtocolsText, kRedirectText};
    // With both text options refused, the client has to fall back to the bit masks: plain http
    // must still work, and a redirect to http must still be rejected.
    refuse(refused, 2);
    server.setResponse("/stage", {200, "stage", {}});
    server.setResponse("/to-http", {302, "", {"Location: " + server.url("/stage")}});
    const auto plain = get(server.url("/stage"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->succeeded) << plain->errorMessage;
    EXPECT_EQ(plain->body, "stage");
    const auto redirected = get(server.url("/to-http"));
    ASSERT_TRUE(redirected.has_value());
    EXPECT_FALSE(redirected->succeeded);
    // The two requests are /stage and /to-http; a followed redirect would add a third.
    EXPECT_EQ(server.requests().size(), 2u) << "the redirect to http is not followed";
}

TEST_F(PlatformHttpOnAnOlderCurl, ASafetyOptionTheLibraryRefusesStopsTheRequestUnsent) {
    struct Case {
        std::vector<long> refused;
        const char* named;
    };
    // In the first two rows the text form and its mask are both refused, so no way is left to set
    // the rule. The error must name the option that could not be set.
    const Case cases[] = {
        {{kRedirectText, kRedirectMask}, "CURLOPT_REDIR_PROTOCOLS"},
        {{kProtocolsText, kProtocolsMask}, "CURLOPT_PROTOCOLS"},
        {{kVerifyPeer}, "CURLOPT_SSL_VERIFYPEER"},
    };
    server.setResponse("/stage", {200, "stage", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        refuse(c.refused.data(), int(c.refused.size()));
        const auto response = get(server.url("/stage"));
        ASSERT_TRUE(response.has_value());
        EXPECT_FALSE(response->succeeded);
        EXPECT_NE(response->errorMessage.find(c.named), std::string::npos) << response->errorMessage;
    }
    // Checked once after all rows: a request that fails after it was sent would also report an
    // error, but it would be recorded here.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PlatformHttp, OnlyHttpAndHttpsAddressesAreSent) {
    // The last entry has no scheme at all; libcurl on its own would guess one, so the client has
    // to reject it itself.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "stage.json"}) {
        const auto response = get(url);
        // A rejected address is still answered through the callback, so callers handle it like any
        // other failure.
        ASSERT_TRUE(response.has_value()) << url;
        EXPECT_FALSE(response->succeeded) << url;
        EXPECT_NE(response->errorMessage.find("not an http or https address"), std::string::npos) << url;
    }
}

}  // namespace
