#pragma once
// The browser page around the program, as a phone's system would tell an
// app: the page being hidden and shown again, the page going away, the audio
// context SDL plays through, and pages opened beside the game.
#include <functional>
#include <string>

namespace engine {

// `handler(hidden)` runs when the page is hidden or shown again, at once (the
// frame loop itself stops while the page is hidden).
void onPageVisibilityChange(std::function<void(bool hidden)> handler);
// `handler` runs when the page goes away (closed, reloaded, left): the last
// moment to save anything.
void onPageHide(std::function<void()> handler);
// Suspends the page's audio output, or resumes it.
void setPageAudioSuspended(bool suspended);
// Opens `url` in a new tab, with no way back to this page; false when it is not http or https.
bool openInNewTab(const std::string& url);

}  // namespace engine
