#pragma once
// Encodes and writes screenshots on a thread of its own, in the order they
// were taken, so neither the frame loop nor a scripted run's quit waits for
// each one; finish() waits for all of them.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/Image.h"

class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    ~ScreenshotWriter() { finish(); }

    // Queues `frame` to be written to `path` as a PNG.
    void write(engine::Image frame, std::string path);
    // Waits until every picture is written; false when any could not be.
    bool finish();

private:
    struct Job {
        engine::Image frame;
        std::string path;
    };
    void drain();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closing_ = false;
    bool failed_ = false;
    std::thread thread_;
};
