#pragma once
// The desktop's HTTP transport: libcurl, loaded at the first request, on a
// worker thread of its own. Every option that keeps a transfer safe must be
// accepted by the library (an older one lacks some); when one is refused the
// request fails without a byte sent.
#include <memory>
#include <string>

#include "engine/platform/HttpClient.h"

namespace engine {

class CurlHttpTransport : public HttpTransport {
public:
    // `library`: the libcurl to load, by file name or path.
    explicit CurlHttpTransport(std::string library = "libcurl.so.4");
    ~CurlHttpTransport() override;

    void start(HttpRequest request, const std::string& cookieFile,
               std::function<void(HttpResponse)> complete) override;
    void finish() override;

private:
    // At exit, before the TLS library under libcurl cleans itself up: stops
    // every worker and cleans libcurl up while both still work.
    static void stopAllAtExit();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
