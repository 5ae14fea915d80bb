/*
 * Formats log lines and sends each either to an installed sink or to stderr. The printf-style
 * functions format first, then pass through the two logWrite overloads, the first of which adds
 * the application's tag. Sink and console threshold are shared state guarded by one mutex, and the
 * threshold applies only to stderr.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/base/AppIdentity.h"

namespace engine {
namespace {

// Function-local statics here and below are built on first use, so logging also works during
// static initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

LogPriority& consoleThreshold() {
    static LogPriority threshold = LogPriority::Verbose;
    return threshold;
}

// Formats twice: once to measure, once to write. The measuring pass consumes its argument list,
// hence the copy. An empty or failed format still logs an empty message.
void writeFormatted(LogPriority priority, const char* pattern, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, measure);
    va_end(measure);
    std::string message;
    if (length > 0) {
        // The extra byte is for vsnprintf's terminator and is trimmed off afterwards.
        message.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), pattern, args);
        message.resize(static_cast<size_t>(length));
    }
    logWrite(priority, message);
}

char priorityLetter(LogPriority priority) {
    switch (priority) {
    case LogPriority::Verbose: return 'V';
    case LogPriority::Debug: return 'D';
    case LogPriority::Info: return 'I';
    case LogPriority::Warn: return 'W';
    case LogPriority::Error: return 'E';
    }
    return '?';
}

}  // namespace

void logWrite(LogPriority priority, std::string_view tag, std::string_view message) {
    // The lock also keeps lines from different threads whole on stderr.
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        // The sink runs with the lock held, so it must not log or change the sink or threshold
        // itself: the mutex is not recursive.
        currentSink()(priority, tag, message);
        return;
    }
    // Relies on the enum being declared from least to most severe.
    if (priority < consoleThreshold()) return;
    // Views need not end in a NUL, so lengths are passed explicitly.
    std::fprintf(stderr, "%c/%.*s: %.*s\n", priorityLetter(priority), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void logWrite(LogPriority priority, std::string_view message) { logWrite(priority, appIdentity().tag, message); }

void log(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    writeFormatted(LogPriority::Debug, pattern, args);
    va_end(args);
}

void logWarning(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    writeFormatted(LogPriority::Warn, pattern, args);
    va_end(args);
}

void logError(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    writeFormatted(LogPriority::Error, pattern, args);
    va_end(args);
}

void setConsoleThreshold(LogPriority priority) {
    std::lock_guard lock(sinkMutex());
    consoleThreshold() = priority;
}

// The caller gets the old sink back and can reinstall it later.
LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
