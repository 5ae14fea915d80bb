#pragma once
// The platform's threads as the engine may use them. A build for a platform
// without threads (ENGINE_SINGLE_THREADED: the web build) runs every such
// piece of work on the calling thread instead.
#include <functional>

namespace engine {

// How many pieces of work the platform runs at once: the cores, or 1 without threads.
unsigned concurrentTasks();
// Runs task(0) ... task(count - 1) and returns when all are done: side by
// side where the platform has threads, else one after another.
void runTasks(unsigned count, const std::function<void(unsigned)>& task);

}  // namespace engine
