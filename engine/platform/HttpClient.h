#pragma once
// HTTP on a worker thread of its own (libcurl); every response is delivered
// on the main thread through the MainThreadQueue. Cookies are on, kept in a
// cookie file in the writable folder; TLS peers are verified.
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
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string postBody;
    std::vector<std::string> headers;  // "Name: value"
    long timeoutSeconds = 30;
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
