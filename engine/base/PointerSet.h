#pragma once
// A set of pointers in one open-addressed table (linear probing): adding and
// removing allocate nothing once it has grown, where a std::set allocates a
// tree node each time (every node of a scene that goes pauses its timers).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PointerSet {
public:
    // True when `p` was not in the set; null is never held.
    bool insert(const void* p) {
        if (!p) return false;
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t i = home(p);
        for (; slots_[i]; i = next(i)) {
            if (slots_[i] == p) return false;
        }
        slots_[i] = p;
        ++count_;
        return true;
    }
    // True when `p` was in the set.
    bool erase(const void* p) {
        std::size_t i = find(p);
        if (i == kNone) return false;
        // Moves back each entry after the gap that could not be found across it.
        for (std::size_t j = next(i); slots_[j]; j = next(j)) {
            const std::size_t k = home(slots_[j]);
            const bool reachesGap = i <= j ? (k <= i || k > j) : (k <= i && k > j);
            if (reachesGap) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = nullptr;
        --count_;
        return true;
    }
    bool contains(const void* p) const { return find(p) != kNone; }
    std::size_t size() const { return count_; }
    void clear() {
        slots_.assign(slots_.size(), nullptr);
        count_ = 0;
    }

private:
    static constexpr std::size_t kNone = ~std::size_t(0);

    std::size_t home(const void* p) const {
        // Fibonacci hashing of the address; the low bits are alignment.
        const auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return std::size_t(bits >> 32) & (slots_.size() - 1);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    std::size_t find(const void* p) const {
        if (!p || slots_.empty()) return kNone;
        for (std::size_t i = home(p); slots_[i]; i = next(i)) {
            if (slots_[i] == p) return i;
        }
        return kNone;
    }
    void grow() {
        std::vector<const void*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        count_ = 0;
        for (const void* p : old) {
            if (p) insert(p);
        }
    }

    // A power of two of slots, at most half of them used; null marks an empty one.
    std::vector<const void*> slots_;
    std::size_t count_ = 0;
};

}  // namespace engine
