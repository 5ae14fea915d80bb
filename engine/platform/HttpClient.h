#pragma once
// HTTP through the platform's transport: libcurl on a worker thread of its
// own on the desktop, the browser's fetch in the web build. Every response is
// delivered on the main thread, later than send() returns. Both keep the same
// rules: requests go out over http or https, redirects are followed to https
// only, a body over the cap and a transfer over the time-out fail, TLS peers
// are verified. Cookies are on; on the desktop they are kept in a cookie file
// in the writable folder that only its owner may read.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false;      // transport worked and the status was 2xx
    long responseCode = 0;       // HTTP status, 0 when no response arrived
    std::string body;
    std::string errorMessage;    // transport error text when it failed
};

struct HttpRequest {
    // A few MiB: far above any response the game expects, far below harm.
    static constexpr std::size_t kDefaultMaxBodyBytes = 4 * 1024 * 1024;

    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string postBody;
    std::vector<std::string> headers;  // "Name: value"
    long timeoutSeconds = 30;
    // A longer response body fails the request.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    std::function<void(const HttpResponse&)> onResponse;
    // When set and expired by delivery time, the response is dropped: a
    // request whose owner is gone delivers nothing.
    std::weak_ptr<void> owner;
    bool hasOwner = false;
};

// How requests leave the program. A transport keeps the rules above.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts `request` (its address already checked to be http or https; its
    // onResponse left empty), cookies kept in `cookieFile` where the transport
    // keeps them itself. Calls `complete` exactly once with the response, on
    // the main thread, never before start() returns.
    virtual void start(HttpRequest request, const std::string& cookieFile,
                       std::function<void(HttpResponse)> complete) = 0;
    // Waits until every transfer started so far has handed its response to the
    // main-thread queue (shutdown and tests).
    virtual void finish() = 0;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Replaces the transport (the platform's, or a test's). Transfers of the
    // old one are finished first. Without threads the engine has none of its
    // own: the platform sets one, else requests fail.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    // Queues the request; onResponse runs later on the main thread, exactly once
    // (unless the owner is gone).
    void send(HttpRequest request);
    // Cookie file used by every request; default "<writable>/cookies.txt".
    void setCookieFile(const std::string& path);
    // Waits for the transfers in flight to finish (shutdown and tests).
    void shutdown();

    ~HttpClient();

private:
    HttpClient();
    std::unique_ptr<HttpTransport> transport_;
    std::string cookieFile_;
};

}  // namespace engine
