#pragma once
// Pitch change by resampling: playing `pitch` times faster raises the pitch
// by that ratio and shortens the sound by the same ratio.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Resamples interleaved frames of `channels` samples by linear interpolation;
// the result has frames / pitch frames (at least one when the input has any).
std::vector<int16_t> resampleForPitch(const int16_t* samples, size_t frames, int channels, float pitch);
std::vector<float> resampleForPitch(const float* samples, size_t frames, int channels, float pitch);

}  // namespace engine
