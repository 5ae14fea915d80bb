#pragma once
// Work handed from any thread to the main thread. The director runs the
// queue once per frame, before the scheduler's timers.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Safe from any thread.
    static void post(std::function<void()> work) {
        std::lock_guard lock(mutex());
        pending().push_back(std::move(work));
    }
    // Main thread: runs what was queued before the call, in order.
    static void runPending() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex());
            batch.swap(pending());
        }
        for (auto& work : batch) work();
    }

private:
    static std::mutex& mutex() { static std::mutex m; return m; }
    static std::vector<std::function<void()>>& pending() { static std::vector<std::function<void()>> v; return v; }
};

}  // namespace engine
