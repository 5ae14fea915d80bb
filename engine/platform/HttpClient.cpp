#include "engine/platform/HttpClient.h"

// Calls go through the table below, not the checked macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

struct QueuedRequest {
    HttpRequest request;
    std::string cookieFile;
};

// libcurl, with the TLS, Kerberos, LDAP and SSH libraries it brings (some
// twenty-five), is loaded at the first request rather than with the program:
// only the developer downloader makes requests, and every other run starts
// without paying for them.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

CurlApi g_curl;

const CurlApi& curl() { return g_curl; }

// Loads the library and sets it up once (main thread); false, and why in
// `error`, when it or one of its functions is missing. Kept loaded for the
// life of the process, like a linked library.
bool loadCurl(std::string& error) {
    static bool loaded = false;
    static std::string failure;
    if (loaded) return true;
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        failure = std::string("HTTP is unavailable: ") + (why ? why : kCurlLibrary);
        error = failure;
        return false;
    }
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && failure.empty()) failure = std::string("HTTP is unavailable: ") + kCurlLibrary + " lacks " + name;
    };
    bind(g_curl.global_init, "curl_global_init");
    bind(g_curl.global_cleanup, "curl_global_cleanup");
    bind(g_curl.easy_init, "curl_easy_init");
    bind(g_curl.easy_cleanup, "curl_easy_cleanup");
    bind(g_curl.easy_setopt, "curl_easy_setopt");
    bind(g_curl.easy_perform, "curl_easy_perform");
    bind(g_curl.easy_getinfo, "curl_easy_getinfo");
    bind(g_curl.easy_strerror, "curl_easy_strerror");
    bind(g_curl.slist_append, "curl_slist_append");
    bind(g_curl.slist_free_all, "curl_slist_free_all");
    if (failure.empty() && curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        failure = "HTTP is unavailable: curl_global_init failed";
    }
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    loaded = true;
    return true;
}

bool ownerGone(const HttpRequest& request) { return request.hasOwner && request.owner.expired(); }

struct BodySink {
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    const size_t bytes = size * count;
    if (bytes > sink->limit - sink->body.size()) {
        sink->overLimit = true;
        return 0;  // a short count makes curl stop the transfer
    }
    sink->body.append(data, bytes);
    return bytes;
}

// curl writes its cookie jar with the mode of the file it finds, so the file
// is made private before the first transfer. A link (symbolic or hard) or
// anything but a plain file there is refused: curl would write through it.
bool makeCookieFilePrivate(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        logWrite(LogPriority::Warn, "cookies kept in memory only: cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    const bool plainFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
    if (plainFile) ::fchmod(fd, 0600);
    ::close(fd);
    if (!plainFile) logWrite(LogPriority::Warn, "cookies kept in memory only: " + path + " is not a plain file");
    return plainFile;
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QueuedRequest> queue;
    std::thread worker;
    bool stopping = false;
    std::string cookieFile;
    bool curlLoaded = false;

    void run() {
        CURL* handle = curl().easy_init();
        for (;;) {
            QueuedRequest next;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) break;
                next = std::move(queue.front());
                queue.pop_front();
            }
            // Nobody is left to hear the answer, so the transfer is skipped; the
            // request still goes back so its callback is destroyed on the main thread.
            HttpResponse response = ownerGone(next.request) ? HttpResponse{} : perform(handle, next);
            MainThreadQueue::post([request = std::move(next.request), response = std::move(response)] {
                if (ownerGone(request) || !request.onResponse) return;
                request.onResponse(response);
            });
        }
        if (handle) curl().easy_cleanup(handle);
    }

    // One handle for the worker's life keeps its cookies between requests.
    static HttpResponse perform(CURL* handle, const QueuedRequest& queued) {
        HttpResponse response;
        if (!handle) {
            response.errorMessage = "curl_easy_init failed";
            return response;
        }
        const HttpRequest& request = queued.request;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const auto& header : request.headers) headers = curl().slist_append(headers, header.c_str());

        curl().easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl().easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
        curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl().easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
        curl().easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
        curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl().easy_setopt(handle, CURLOPT_TIMEOUT, request.timeoutSeconds);
        curl().easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        // An empty cookie file name still turns cookies on, without a file.
        const bool cookieFileUsable = makeCookieFilePrivate(queued.cookieFile);
        curl().easy_setopt(handle, CURLOPT_COOKIEFILE, cookieFileUsable ? queued.cookieFile.c_str() : "");
        curl().easy_setopt(handle, CURLOPT_COOKIEJAR, cookieFileUsable ? queued.cookieFile.c_str() : nullptr);
        curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
        BodySink sink;
        sink.limit = request.maxBodyBytes;
        curl().easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
        if (request.method == HttpRequest::Method::Post) {
            curl().easy_setopt(handle, CURLOPT_POST, 1L);
            curl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
            curl().easy_setopt(handle, CURLOPT_POSTFIELDS, request.postBody.c_str());
        } else {
            curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        }

        CURLcode result = curl().easy_perform(handle);
        curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.responseCode);
        if (result == CURLE_OK) {
            response.succeeded = response.responseCode >= 200 && response.responseCode < 300;
            response.body = std::move(sink.body);
        } else {
            const bool tooLarge = sink.overLimit || result == CURLE_FILESIZE_EXCEEDED;
            response.errorMessage = tooLarge ? "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes"
                                    : errorBuffer[0] ? errorBuffer
                                                     : curl().easy_strerror(result);
            logWrite(LogPriority::Warn, "http request failed: " + response.errorMessage);
        }
        // Cookies reach their file after every transfer, not only at exit.
        curl().easy_setopt(handle, CURLOPT_COOKIELIST, "FLUSH");
        curl().easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        curl().easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
        curl().easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
        curl().slist_free_all(headers);
        return response;
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // Builds the queue before this instance, so it outlives the worker at exit.
    MainThreadQueue::post([] {});
}

HttpClient::~HttpClient() {
    shutdown();
    if (impl_->curlLoaded) curl().global_cleanup();
}

void HttpClient::send(HttpRequest request) {
    std::string error;
    if (!impl_->curlLoaded && !loadCurl(error)) {
        // Delivered like any failure: later, on the main thread, exactly once.
        logWrite(LogPriority::Warn, "http request failed: " + error);
        MainThreadQueue::post([request = std::move(request), error = std::move(error)] {
            if (ownerGone(request) || !request.onResponse) return;
            HttpResponse response;
            response.errorMessage = error;
            request.onResponse(response);
        });
        return;
    }
    impl_->curlLoaded = true;
    std::string defaultCookieFile = FileUtils::getInstance()->getWritablePath() + "cookies.txt";
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back({std::move(request), impl_->cookieFile.empty() ? defaultCookieFile : impl_->cookieFile});
    if (!impl_->worker.joinable()) {
        impl_->stopping = false;
        impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    }
    impl_->wake.notify_one();
}

void HttpClient::setCookieFile(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->cookieFile = path;
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->worker.joinable()) return;
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->worker.join();
}

}  // namespace engine
