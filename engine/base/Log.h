#pragma once
// The system log. Lines carry a tag and a priority; on desktop they go to
// stderr. Tests install a sink to capture them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

using LogSink = std::function<void(LogPriority, std::string_view tag, std::string_view message)>;

// Writes one line under `tag` at `priority`.
void logWrite(LogPriority priority, std::string_view tag, std::string_view message);
// Writes one line under the application's tag (AppIdentity) at `priority`.
void logWrite(LogPriority priority, std::string_view message);
// printf-style debug line under the application's tag.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style lines for what a user should hear of: something failed and a fallback was taken, or worse.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines below `priority` do not reach stderr (a sink still gets every line). Default: Verbose, all of them.
void setConsoleThreshold(LogPriority priority);
// Replaces the output (nullptr restores stderr); returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
