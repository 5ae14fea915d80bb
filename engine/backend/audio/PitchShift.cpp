#include "engine/backend/audio/PitchShift.h"

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

template <typename Sample>
std::vector<Sample> resample(const Sample* samples, size_t frames, int channels, float pitch) {
    std::vector<Sample> out;
    if (frames == 0 || channels <= 0 || !(pitch > 0.0f)) return out;
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(frames) / pitch)));
    const size_t width = static_cast<size_t>(channels);
    out.resize(outFrames * width);
    for (size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * pitch;
        const size_t left = std::min(static_cast<size_t>(position), frames - 1);
        const size_t right = std::min(left + 1, frames - 1);
        const double t = position - static_cast<double>(left);
        for (size_t c = 0; c < width; ++c) {
            const double value = samples[left * width + c] * (1.0 - t) + samples[right * width + c] * t;
            if constexpr (std::is_integral_v<Sample>) {
                out[frame * width + c] = static_cast<Sample>(std::lround(value));
            } else {
                out[frame * width + c] = static_cast<Sample>(value);
            }
        }
    }
    return out;
}

}  // namespace

std::vector<int16_t> resampleForPitch(const int16_t* samples, size_t frames, int channels, float pitch) {
    return resample(samples, frames, channels, pitch);
}

std::vector<float> resampleForPitch(const float* samples, size_t frames, int channels, float pitch) {
    return resample(samples, frames, channels, pitch);
}

}  // namespace engine
