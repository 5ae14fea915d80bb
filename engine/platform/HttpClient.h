#pragma once
// HTTP on a worker thread of its own (libcurl); every response is delivered
// on the main thread through the MainThreadQueue. Cookies are on, kept in a
// cookie file in the writable folder that only its owner may read; TLS peers
// are verified. Requests go out over http or https; redirects are followed to
// https only.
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

class HttpClient {
public:
    static HttpClient* getInstance();
    // Queues the request; onResponse runs later on the main thread, exactly once
    // (unless the owner is gone).
    void send(HttpRequest request);
    // Cookie file used by every request; default "<writable>/cookies.txt".
    void setCookieFile(const std::string& path);
    // Waits for the worker to finish queued requests (shutdown and tests).
    void shutdown();

    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
