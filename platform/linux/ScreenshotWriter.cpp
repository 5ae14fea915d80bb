/*
 * The first write() starts a worker that runs drain(); the queue and flags are shared under one
 * mutex, and finish() sets closing_ before it joins.
 */
#include "ScreenshotWriter.h"

#include "engine/base/Log.h"

void ScreenshotWriter::write(engine::Image frame, std::string path) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(frame), std::move(path)});
    if (!thread_.joinable()) thread_ = std::thread([this] { drain(); });
    wake_.notify_one();
}

bool ScreenshotWriter::finish() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void ScreenshotWriter::drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        // Closing alone does not end the worker: pictures still queued are written first.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Encoding runs unlocked, so write() can queue another frame meanwhile.
        lock.unlock();
        const bool written = job.frame.savePNG(job.path);
        if (written) {
            engine::log("screenshot written: %s", job.path.c_str());
        } else {
            engine::logError("screenshot could not be written: %s", job.path.c_str());
        }
        lock.lock();
        failed_ = failed_ || !written;
    }
}
