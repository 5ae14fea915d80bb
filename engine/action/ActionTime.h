#pragma once
// Shared by the action sources: how close to an end counts as reaching it.
// Frame times arrive as floats, so sums such as 0.3 + 0.9 + 0.8 fall a few
// billionths short of 2; a microsecond is far below any frame.

namespace engine {

inline constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace engine
