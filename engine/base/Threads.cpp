/*
 * Runs indexed tasks in a plain loop or on short-lived threads that are joined before returning,
 * as chosen at compile time.
 */
#include "engine/base/Threads.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace engine {

#ifdef ENGINE_SINGLE_THREADED

unsigned concurrentTasks() { return 1; }

void runTasks(unsigned count, const std::function<void(unsigned)>& task) {
    for (unsigned i = 0; i < count; ++i) task(i);
}

#else

unsigned concurrentTasks() { return std::max(1u, std::thread::hardware_concurrency()); }

void runTasks(unsigned count, const std::function<void(unsigned)>& task) {
    // Without this return, count - 1 below would wrap for 0 and reserve a huge size.
    if (count == 0) return;
    std::vector<std::thread> helpers;
    helpers.reserve(count - 1);
    for (unsigned i = 1; i < count; ++i) helpers.emplace_back(task, i);
    task(0);
    for (std::thread& helper : helpers) helper.join();
}

#endif

}  // namespace engine
