#include "engine/backend/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/backend/audio/PitchShift.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kMixChannels = 16;

// A chunk owning a copy of `samples`; Mix_FreeChunk releases both.
template <typename Sample>
Mix_Chunk* chunkFromSamples(const std::vector<Sample>& samples) {
    const size_t size = samples.size() * sizeof(Sample);
    auto* buffer = static_cast<Uint8*>(SDL_malloc(size));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!buffer || !chunk) {
        SDL_free(buffer);
        SDL_free(chunk);
        return nullptr;
    }
    std::memcpy(buffer, samples.data(), size);
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(size);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Missing decoders only matter when a file needs them; loading then says so.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [key, chunk] : pitchedEffects_) Mix_FreeChunk(chunk);
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [name, track] : musics_) Mix_FreeMusic(track);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioBackend::resolve(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty() && reportedMissing_.insert(name).second) {
        logWrite(LogPriority::Warn, "sound not found: " + name);
    }
    return path;
}

Mix_Music* SdlMixerAudioBackend::music(const std::string& name) {
    if (auto found = musics_.find(name); found != musics_.end()) return found->second;
    const std::string path = resolve(name);
    if (path.empty()) return nullptr;
    Mix_Music* track = Mix_LoadMUS(path.c_str());
    if (!track) {
        if (reportedMissing_.insert(name).second) {
            logWrite(LogPriority::Warn, "cannot load music " + path + ": " + Mix_GetError());
        }
        return nullptr;
    }
    musics_[name] = track;
    return track;
}

Mix_Chunk* SdlMixerAudioBackend::effect(const std::string& name) {
    if (auto found = effects_.find(name); found != effects_.end()) return found->second;
    const std::string path = resolve(name);
    if (path.empty()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        if (reportedMissing_.insert(name).second) {
            logWrite(LogPriority::Warn, "cannot load effect " + path + ": " + Mix_GetError());
        }
        return nullptr;
    }
    effects_[name] = chunk;
    return chunk;
}

Mix_Chunk* SdlMixerAudioBackend::pitched(const std::string& name, Mix_Chunk* original, float pitch) {
    const int hundredths = static_cast<int>(std::lround(pitch * 100.0f));
    if (hundredths == 100 || hundredths <= 0) return original;
    const auto key = std::make_pair(name, hundredths);
    if (auto found = pitchedEffects_.find(key); found != pitchedEffects_.end()) return found->second;

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || channels <= 0) return original;
    const float ratio = static_cast<float>(hundredths) / 100.0f;
    Mix_Chunk* copy = nullptr;
    // Loaded chunks are already in the device's format.
    if (format == AUDIO_S16SYS) {
        const size_t frames = original->alen / (sizeof(int16_t) * static_cast<size_t>(channels));
        copy = chunkFromSamples(resampleForPitch(reinterpret_cast<const int16_t*>(original->abuf), frames, channels, ratio));
    } else if (format == AUDIO_F32SYS) {
        const size_t frames = original->alen / (sizeof(float) * static_cast<size_t>(channels));
        copy = chunkFromSamples(resampleForPitch(reinterpret_cast<const float*>(original->abuf), frames, channels, ratio));
    }
    if (!copy) return original;
    pitchedEffects_[key] = copy;
    return copy;
}

void SdlMixerAudioBackend::preloadMusic(const std::string& path) { music(path); }

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* track = music(path);
    if (!track) return;
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0) {
        logWrite(LogPriority::Warn, "cannot play music " + path + ": " + Mix_GetError());
        return;
    }
    currentMusic_ = path;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) {
        if (auto found = musics_.find(currentMusic_); found != musics_.end()) {
            Mix_FreeMusic(found->second);
            musics_.erase(found);
        }
    }
    currentMusic_.clear();
}

bool SdlMixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

void SdlMixerAudioBackend::preloadEffect(const std::string& path) { effect(path); }

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return 0;
    chunk = pitched(path, chunk, pitch);
    // Pick the channel first so its gain and pan are set before the first sample.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return 0;
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)), static_cast<Uint8>(std::lround(right * 255.0f)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    return static_cast<unsigned>(channel) + 1;
}

void SdlMixerAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    // Mix_FreeChunk halts any channel still playing the chunk.
    for (auto it = pitchedEffects_.begin(); it != pitchedEffects_.end();) {
        if (it->first.first == path) {
            Mix_FreeChunk(it->second);
            it = pitchedEffects_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto found = effects_.find(path); found != effects_.end()) {
        Mix_FreeChunk(found->second);
        effects_.erase(found);
    }
}

}  // namespace engine
