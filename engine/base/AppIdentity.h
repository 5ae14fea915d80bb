#pragma once
// Who the application is. The program sets it once at start, before its
// first log line, file access or window; the engine reads it from here.
#include <string>

#include "engine/base/Types.h"

namespace engine {

struct AppIdentity {
    // Shown to people: the window title.
    std::string title = "Application";
    // Short lower-case name: the log tag, the data folder, the names of
    // screenshots and temporary folders.
    std::string tag = "app";
    // The coordinate space of the application's scenes, in design units.
    Size designSize{640, 960};
};

// Replaces the identity (call once, at start, on the main thread).
void setAppIdentity(const AppIdentity& identity);
const AppIdentity& appIdentity();

}  // namespace engine
