/*
 * Runs each HTTP request as one emscripten fetch that gathers its body in memory. `start` puts the
 * request, its header strings and the completion handler in a heap Transfer and hangs that on the
 * fetch's `userData`. Success, failure and a body that outgrows the cap all end in
 * `finishTransfer`, which closes the fetch, posts the response to the main-thread queue and frees
 * the Transfer.
 */
#include "engine/backend/web/FetchHttpTransport.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {
namespace {

// The address a finished transfer ended at, after the browser's redirects ("" when unknown).
EM_JS(char*, fetchFinalUrl, (unsigned id), {
    if (typeof Fetch === 'undefined' || !Fetch.xhrs || !Fetch.xhrs[id - 1]) return 0;
    var url = String(Fetch.xhrs[id - 1].responseURL || "");
    var size = lengthBytesUTF8(url) + 1;
    var text = _malloc(size);
    stringToUTF8(url, text, size);
    return text;
});

// Stops a transfer in flight: closing alone would leave the browser's request
// running and writing into the freed transfer when it ends.
EM_JS(void, fetchAbort, (unsigned id), {
    if (typeof Fetch !== 'undefined' && Fetch.xhrs && Fetch.xhrs[id - 1]) Fetch.xhrs[id - 1].abort();
});

// What one request needs until it ends. The fetch attributes point into these members, so the
// object stays on the heap, unmoved, while the transfer runs.
struct Transfer {
    HttpRequest request;
    std::function<void(HttpResponse)> complete;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headers;  // name, value, ..., nullptr
};

bool startsWithHttps(const std::string& url) { return url.rfind("https://", 0) == 0; }

// Hands the response on through the main-thread queue, as every transport does, and frees the transfer.
void finishTransfer(emscripten_fetch_t* fetch, HttpResponse response) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    // A close that reports an abort to onerror finds nothing left to finish.
    fetch->userData = nullptr;
    // Closing frees the fetch and its data, so callers copy the status, body and texts they want
    // into `response` first.
    emscripten_fetch_close(fetch);
    if (!response.errorMessage.empty()) logWrite(LogPriority::Warn, "http request failed: " + response.errorMessage);
    MainThreadQueue::post([complete = std::move(transfer->complete), response = std::move(response)] { complete(response); });
    // The queued call owns the handler and the response by now, so nothing it uses goes with the
    // transfer.
    delete transfer;
}

std::string tooLarge(const Transfer& transfer) {
    return "response body larger than " + std::to_string(transfer.request.maxBodyBytes) + " bytes";
}

void onSuccess(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    HttpResponse response;
    response.responseCode = fetch->status;
    std::string finalUrl;
    // Read while the fetch is still open, as its id finds the browser's request. The text comes
    // from `_malloc` on the script side and is freed here.
    if (char* url = fetchFinalUrl(fetch->id)) {
        finalUrl = url;
        std::free(url);
    }
    // Measured again on the whole body, so the cap does not depend on a progress event having come
    // first. With a cap of 1000, 1000 bytes pass and 1001 are refused.
    if (fetch->numBytes > transfer->request.maxBodyBytes) {
        response.errorMessage = tooLarge(*transfer);
    } else if (!finalUrl.empty() && finalUrl != transfer->request.url && !startsWithHttps(finalUrl)) {
        // Reached only when the transfer ended at a different address that is not https. The body
        // is not copied, though `responseCode` keeps the server's status.
        response.errorMessage = "redirected to an address that is not https: " + finalUrl;
    } else {
        response.succeeded = fetch->status >= 200 && fetch->status < 300;
        // Copied by length, not up to a terminator, so binary bodies with zero bytes arrive whole.
        response.body.assign(fetch->data, std::size_t(fetch->numBytes));
    }
    finishTransfer(fetch, std::move(response));
}

void onError(emscripten_fetch_t* fetch) {
    // An empty `userData` means `finishTransfer` has already answered this request and is closing
    // it; going on would answer twice and use a freed transfer.
    if (!fetch->userData) return;
    HttpResponse response;
    response.responseCode = fetch->status;
    // Status 0 means no HTTP answer came at all. Otherwise the text is built from the status, such
    // as "HTTP 404 Not Found".
    response.errorMessage = fetch->status == 0 ? "no response (network, time-out or the server's cross-origin rules)"
                                               : "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
    finishTransfer(fetch, std::move(response));
}

// The cap holds while the body arrives, not only once it is whole.
void onProgress(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    const unsigned long long cap = transfer->request.maxBodyBytes;
    // `totalBytes` is the announced length, or 0 when the server gives none; the second test
    // counts what has really arrived. With a cap of 1000, an announced 5000 stops at the first
    // event, and an unannounced body stops once 1001 bytes are in.
    if (fetch->totalBytes <= cap && fetch->dataOffset + fetch->numBytes <= cap) return;
    HttpResponse response;
    response.errorMessage = tooLarge(*transfer);
    fetchAbort(fetch->id);
    finishTransfer(fetch, std::move(response));
}

}  // namespace

void FetchHttpTransport::start(HttpRequest request, const std::string&, std::function<void(HttpResponse)> complete) {
    auto* transfer = new Transfer{std::move(request), std::move(complete), {}, {}};
    // Splits each line at its first colon and skips the spaces after it: "Accept: text/html" gives
    // "Accept" and "text/html", and "X-Empty:" gives an empty value. A line without a colon is
    // left out.
    for (const std::string& header : transfer->request.headers) {
        const auto colon = header.find(':');
        if (colon == std::string::npos) continue;
        const auto value = header.find_first_not_of(' ', colon + 1);
        transfer->headerTexts.push_back(header.substr(0, colon));
        transfer->headerTexts.push_back(value == std::string::npos ? "" : header.substr(value));
    }
    // A second pass, once `headerTexts` has stopped growing: growth moves the strings and would
    // leave earlier `c_str()` pointers dangling.
    for (const std::string& text : transfer->headerTexts) transfer->headers.push_back(text.c_str());
    transfer->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    const bool post = transfer->request.method == HttpRequest::Method::Post;
    std::strcpy(attributes.requestMethod, post ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(transfer->request.timeoutSeconds) * 1000;
    attributes.requestHeaders = transfer->headers.data();
    if (post) {
        attributes.requestData = transfer->request.postBody.data();
        attributes.requestDataSize = transfer->request.postBody.size();
    }
    // The callbacks find the transfer through this pointer, and from here on `finishTransfer` is
    // what deletes it.
    attributes.userData = transfer;
    attributes.onsuccess = onSuccess;
    attributes.onerror = onError;
    attributes.onprogress = onProgress;
    emscripten_fetch(&attributes, transfer->request.url.c_str());
}

}  // namespace engine
