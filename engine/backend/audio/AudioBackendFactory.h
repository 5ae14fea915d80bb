#pragma once
// Picks the audio backend for the desktop: SDL2_mixer when a device opens,
// otherwise the silent null backend (one log line says so).
#include <memory>

#include "engine/audio/AudioEngine.h"

namespace engine {

std::unique_ptr<AudioBackend> createDefaultAudioBackend();

}  // namespace engine
