#include "engine/platform/CurlHttpTransport.h"

// Calls go through the table below, not the checked macros; the bit-mask
// protocol options stand in for an older library that lacks the text ones.
#define CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {
namespace {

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

// Loads `library` and sets it up; false, and why in `error`, when it or one of
// its functions is missing. Kept loaded for the life of the process, like a
// linked library.
bool loadCurl(const std::string& library, CurlApi& api, std::string& error) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "HTTP is unavailable: " + (why ? std::string(why) : library);
        return false;
    }
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && error.empty()) error = "HTTP is unavailable: " + library + " lacks " + name;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.global_cleanup, "curl_global_cleanup");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_perform, "curl_easy_perform");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    if (error.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) error = "HTTP is unavailable: curl_global_init failed";
    return error.empty();
}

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

// Sets the options of one transfer in turn; after the first the library
// refuses, the rest are skipped and `refused` names it.
class Options {
public:
    Options(const CurlApi& api, CURL* handle) : api_(api), handle_(handle) {}

    template <typename Value>
    void set(CURLoption option, Value value, const char* name) {
        if (!refused && api_.easy_setopt(handle_, option, value) != CURLE_OK) refused = name;
    }
    // The text option where the library has it, else its bit-mask form (before 7.85).
    void setProtocols(CURLoption textOption, const char* text, CURLoption maskOption, long mask, const char* name) {
        if (refused || api_.easy_setopt(handle_, textOption, text) == CURLE_OK) return;
        set(maskOption, mask, name);
    }

    const char* refused = nullptr;

private:
    const CurlApi& api_;
    CURL* handle_;
};

struct Transfer {
    HttpRequest request;
    std::string cookieFile;
    std::function<void(HttpResponse)> complete;
};

bool ownerGone(const HttpRequest& request) { return request.hasOwner && request.owner.expired(); }

// The transports whose library is loaded, for the exit handler.
std::mutex g_loadedMutex;
std::vector<CurlHttpTransport*> g_loaded;

}  // namespace

struct CurlHttpTransport::Impl {
    std::string library;
    CurlApi api{};
    bool loaded = false;
    std::string loadError;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Transfer> queue;
    std::thread worker;
    bool stopping = false;

    void run() {
        CURL* handle = api.easy_init();
        for (;;) {
            Transfer next;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) break;
                next = std::move(queue.front());
                queue.pop_front();
            }
            // Nobody is left to hear the answer, so the transfer is skipped.
            HttpResponse response = ownerGone(next.request) ? HttpResponse{} : perform(handle, next);
            // The completion goes back whole, so what it holds is destroyed on the main thread.
            MainThreadQueue::post([complete = std::move(next.complete), response = std::move(response)] {
                complete(response);
            });
        }
        if (handle) api.easy_cleanup(handle);
    }

    // Every option a transfer needs, the safety ones among them; the name of
    // the first the library refused, or nullptr.
    const char* configure(CURL* handle, const Transfer& transfer, char* errorBuffer, curl_slist* headers,
                          BodySink& sink) const {
        const HttpRequest& request = transfer.request;
        Options options(api, handle);
        options.set(CURLOPT_URL, request.url.c_str(), "CURLOPT_URL");
        options.set(CURLOPT_ERRORBUFFER, errorBuffer, "CURLOPT_ERRORBUFFER");
        options.set(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
        options.setProtocols(CURLOPT_PROTOCOLS_STR, "http,https", CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS,
                             "CURLOPT_PROTOCOLS");
        options.set(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
        options.setProtocols(CURLOPT_REDIR_PROTOCOLS_STR, "https", CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTPS,
                             "CURLOPT_REDIR_PROTOCOLS");
        options.set(CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
        options.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes), "CURLOPT_MAXFILESIZE_LARGE");
        options.set(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
        options.set(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
        options.set(CURLOPT_TIMEOUT, request.timeoutSeconds, "CURLOPT_TIMEOUT");
        options.set(CURLOPT_HTTPHEADER, headers, "CURLOPT_HTTPHEADER");
        // An empty cookie file name still turns cookies on, without a file.
        const bool cookieFileUsable = makeCookieFilePrivate(transfer.cookieFile);
        options.set(CURLOPT_COOKIEFILE, cookieFileUsable ? transfer.cookieFile.c_str() : "", "CURLOPT_COOKIEFILE");
        options.set(CURLOPT_COOKIEJAR, cookieFileUsable ? transfer.cookieFile.c_str() : nullptr, "CURLOPT_COOKIEJAR");
        options.set(CURLOPT_WRITEFUNCTION, appendBody, "CURLOPT_WRITEFUNCTION");
        options.set(CURLOPT_WRITEDATA, &sink, "CURLOPT_WRITEDATA");
        if (request.method == HttpRequest::Method::Post) {
            options.set(CURLOPT_POST, 1L, "CURLOPT_POST");
            options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()),
                        "CURLOPT_POSTFIELDSIZE_LARGE");
            options.set(CURLOPT_POSTFIELDS, request.postBody.c_str(), "CURLOPT_POSTFIELDS");
        } else {
            options.set(CURLOPT_HTTPGET, 1L, "CURLOPT_HTTPGET");
        }
        return options.refused;
    }

    // One handle for the worker's life keeps its cookies between requests.
    HttpResponse perform(CURL* handle, const Transfer& transfer) const {
        HttpResponse response;
        if (!handle) {
            response.errorMessage = "curl_easy_init failed";
            return response;
        }
        const HttpRequest& request = transfer.request;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const auto& header : request.headers) headers = api.slist_append(headers, header.c_str());
        BodySink sink;
        sink.limit = request.maxBodyBytes;

        if (const char* refused = configure(handle, transfer, errorBuffer, headers, sink)) {
            response.errorMessage = std::string("not sent: this libcurl refuses ") + refused;
        } else {
            const CURLcode result = api.easy_perform(handle);
            if (api.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.responseCode) != CURLE_OK) {
                response.responseCode = 0;
            }
            if (result == CURLE_OK) {
                response.succeeded = response.responseCode >= 200 && response.responseCode < 300;
                response.body = std::move(sink.body);
            } else {
                const bool tooLarge = sink.overLimit || result == CURLE_FILESIZE_EXCEEDED;
                response.errorMessage = tooLarge ? "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes"
                                        : errorBuffer[0] ? errorBuffer
                                                         : api.easy_strerror(result);
            }
            // Cookies reach their file after every transfer, not only at exit.
            if (api.easy_setopt(handle, CURLOPT_COOKIELIST, "FLUSH") != CURLE_OK) {
                logWrite(LogPriority::Warn, "cookies could not be written to " + transfer.cookieFile);
            }
        }
        if (!response.errorMessage.empty()) logWrite(LogPriority::Warn, "http request failed: " + response.errorMessage);
        // Nothing of this transfer stays pointed at once it is gone; each
        // transfer sets these again before it starts.
        api.easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        api.easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
        api.easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
        api.slist_free_all(headers);
        return response;
    }
};

CurlHttpTransport::CurlHttpTransport(std::string library) : impl_(std::make_unique<Impl>()) {
    impl_->library = std::move(library);
}

CurlHttpTransport::~CurlHttpTransport() {
    finish();
    std::lock_guard lock(g_loadedMutex);
    const auto found = std::find(g_loaded.begin(), g_loaded.end(), this);
    if (found == g_loaded.end()) return;
    g_loaded.erase(found);
    impl_->api.global_cleanup();
}

void CurlHttpTransport::stopAllAtExit() {
    std::lock_guard lock(g_loadedMutex);
    for (CurlHttpTransport* transport : g_loaded) {
        transport->finish();
        transport->impl_->api.global_cleanup();
    }
    g_loaded.clear();
}

void CurlHttpTransport::start(HttpRequest request, const std::string& cookieFile,
                              std::function<void(HttpResponse)> complete) {
    if (!impl_->loaded && impl_->loadError.empty() && loadCurl(impl_->library, impl_->api, impl_->loadError)) {
        impl_->loaded = true;
        // Registered after the library set up its TLS library, whose own exit
        // handler then runs after this one: a worker alive at exit would
        // otherwise clean its handle up with TLS already gone.
        static const bool registered = std::atexit(stopAllAtExit) == 0;
        (void)registered;
        std::lock_guard lock(g_loadedMutex);
        g_loaded.push_back(this);
    }
    if (!impl_->loaded) {
        logWrite(LogPriority::Warn, "http request failed: " + impl_->loadError);
        HttpResponse response;
        response.errorMessage = impl_->loadError;
        MainThreadQueue::post([complete = std::move(complete), response = std::move(response)] { complete(response); });
        return;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back({std::move(request), cookieFile, std::move(complete)});
    if (!impl_->worker.joinable()) {
        impl_->stopping = false;
        impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    }
    impl_->wake.notify_one();
}

void CurlHttpTransport::finish() {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->worker.joinable()) return;
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->worker.join();
}

}  // namespace engine
