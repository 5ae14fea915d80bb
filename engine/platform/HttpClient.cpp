#include "engine/platform/HttpClient.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"

#ifndef ENGINE_SINGLE_THREADED
#include "engine/platform/CurlHttpTransport.h"
#endif

namespace engine {
namespace {

bool ownerGone(const HttpRequest& request) { return request.hasOwner && request.owner.expired(); }

// Only these leave the program; a file:, ftp: or other address is refused whatever the transport.
bool isHttpAddress(const std::string& url) {
    auto startsWith = [&url](const char* scheme) {
        const std::string prefix(scheme);
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() {
    // Builds the queue before this instance, so it outlives the transport's worker at exit.
    MainThreadQueue::post([] {});
#ifndef ENGINE_SINGLE_THREADED
    transport_ = std::make_unique<CurlHttpTransport>();
#endif
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    shutdown();
    transport_ = std::move(transport);
}

void HttpClient::send(HttpRequest request) {
    auto deliver = [request](const HttpResponse& response) {
        if (ownerGone(request) || !request.onResponse) return;
        request.onResponse(response);
    };
    std::string refusal;
    if (!transport_) refusal = "HTTP is unavailable on this platform";
    else if (!isHttpAddress(request.url)) refusal = "not an http or https address: " + request.url;
    if (!refusal.empty()) {
        // Delivered like any failure: later, on the main thread, exactly once.
        logWrite(LogPriority::Warn, "http request failed: " + refusal);
        HttpResponse response;
        response.errorMessage = refusal;
        MainThreadQueue::post([deliver = std::move(deliver), response = std::move(response)] { deliver(response); });
        return;
    }
    request.onResponse = nullptr;
    // Asked every time: it makes the writable folder, where the cookie file usually lies.
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    const std::string cookieFile = cookieFile_.empty() ? writable + "cookies.txt" : cookieFile_;
    transport_->start(std::move(request), cookieFile, std::move(deliver));
}

void HttpClient::setCookieFile(const std::string& path) { cookieFile_ = path; }

void HttpClient::shutdown() {
    if (transport_) transport_->finish();
}

}  // namespace engine
