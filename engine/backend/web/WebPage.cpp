/*
 * Connects browser page events to engine handlers and lets the engine act on the page. Each event
 * has one handler slot: setting the first handler installs the browser listener, and a later one
 * just replaces it, as the listener looks the slot up when the event fires.
 */
#include "engine/backend/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace engine {
namespace {

std::function<void(bool)>& visibilityHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

std::function<void()>& pageHideHandler() {
    static std::function<void()> handler;
    return handler;
}

EM_JS(void, listenForPageHide, (), {
    addEventListener('pagehide', function () { _engine_page_hidden(); });
});

// Does nothing until SDL has opened its audio context, and such an early call is not remembered.
EM_JS(void, suspendAudioContext, (int suspended), {
    var sdl = Module['SDL2'];
    if (!sdl || !sdl.audioContext) return;
    if (suspended) sdl.audioContext.suspend(); else sdl.audioContext.resume();
});

EM_JS(void, openTab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});

}  // namespace

// Called from the page's script by its C name, hence `extern "C"`; KEEPALIVE stops the linker from
// dropping a function no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_hidden() {
    if (pageHideHandler()) pageHideHandler()();
}

void onPageVisibilityChange(std::function<void(bool hidden)> handler) {
    const bool first = !visibilityHandler();
    visibilityHandler() = std::move(handler);
    if (!first) return;
    emscripten_set_visibilitychange_callback(nullptr, false,
                                             [](int, const EmscriptenVisibilityChangeEvent* event, void*) -> EM_BOOL {
                                                 if (visibilityHandler()) visibilityHandler()(event->hidden);
                                                 return EM_FALSE;
                                             });
}

void onPageHide(std::function<void()> handler) {
    const bool first = !pageHideHandler();
    pageHideHandler() = std::move(handler);
    if (first) listenForPageHide();
}

void setPageAudioSuspended(bool suspended) { suspendAudioContext(suspended ? 1 : 0); }

bool openInNewTab(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    openTab(url.c_str());
    return true;
}

}  // namespace engine
