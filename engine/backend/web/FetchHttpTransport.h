#pragma once
// The web build's HTTP transport: the browser's fetch (emscripten_fetch),
// with the same rules as the desktop's: the body cap (checked as bytes
// arrive), the time-out, and redirects followed to https only (the browser
// follows them itself, so a response that ended on another scheme is
// refused). Cookies are the browser's.
#include "engine/platform/HttpClient.h"

namespace engine {

class FetchHttpTransport : public HttpTransport {
public:
    void start(HttpRequest request, const std::string& cookieFile,
               std::function<void(HttpResponse)> complete) override;
    // Transfers finish on the main thread by themselves: nothing to wait for.
    void finish() override {}
};

}  // namespace engine
