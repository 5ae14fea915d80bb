#pragma once
// Heap allocations made by this process so far: the benchmark program replaces
// the global operator new to count them (alloc_count.cpp).
#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
