#pragma once
// Downloads a data file (a stage or the presents catalogue) for the developer
// downloader: one GET through the engine's HTTP client; the body replaces the
// stored file only after it parsed and passed the caller's check.
#include <functional>
#include <string>

#include "Util/UtilJson.h"

class DataDownloader {
public:
    // Looks at a parsed body; returns the bare file name to store it under, or
    // "" to reject it (the check writes its own log line).
    using Check = std::function<std::string(const rapidjson::Document&)>;

    // Fills the time (whole seconds since the epoch) into a printf-style
    // address: the first integer conversion (%d, %i, %u, optionally with a
    // length such as %ld) receives it. Every other '%' stays as written: "%%",
    // percent-escapes such as "%2F" or "%da" (a '%' and two hex digits), and
    // any conversion after the first.
    static std::string formatAddress(const std::string& format, long long seconds);

    // Sends the request; later, on the main thread, exactly one callback runs:
    // onSuccess once the body is stored (atomically), onFailure when the
    // transfer, the JSON, the check or the write fails, or when the body is
    // longer than the build's download cap.
    static void start(const std::string& url, Check check, std::function<void()> onSuccess,
                      std::function<void()> onFailure);
};
