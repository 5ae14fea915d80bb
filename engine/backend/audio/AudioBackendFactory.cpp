#include "engine/backend/audio/AudioBackendFactory.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<AudioBackend> createDefaultAudioBackend() {
    std::string error;
    if (auto mixer = SdlMixerAudioBackend::open(error)) return mixer;
    logWrite(LogPriority::Warn, "no audio device (" + error + "); running silent");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
