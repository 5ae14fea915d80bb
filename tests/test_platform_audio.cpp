/*
 * Checks the audio engine against a backend that only records calls, then against the real mixer
 * playing a generated tone, and checks the pitch resampler on its own as a plain function. The
 * backend is one process-wide setting behind AudioEngine, so a test installs its backend first and
 * the fixture clears it afterwards. The default factory decides at creation between the mixer and
 * the silent backend, and logs one line when it settles for silence. Machines without a usable
 * audio driver therefore skip the mixer checks instead of failing them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/audio/AudioBackendFactory.h"
#include "engine/backend/audio/PitchShift.h"
#include "engine/backend/audio/SdlMixerAudioBackend.h"
#include "support/platform_fixtures.h"

using engine::AudioCall;
using engine::AudioEngine;
using engine::NullAudioBackend;
using testsupport::LogCapture;
using testsupport::ScopedFileSandbox;

namespace {

// A 16-bit mono PCM WAV of a 440 Hz tone.
std::string toneWav(int sampleRate, double seconds) {
    // The product is cut to whole frames: 22050 Hz for 0.3 seconds gives 6615 frames, or 13230
    // bytes of samples.
    const auto frames = static_cast<uint32_t>(sampleRate * seconds);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    // These copy the number's bytes as they lie in memory. WAV fields are little-endian, so the
    // header comes out right on a little-endian host.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36, plus the samples. The format fields say PCM, one
    // channel, the rate, rate * 2 bytes per second, 2 bytes per frame and 16 bits per sample.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
           u32(static_cast<uint32_t>(sampleRate)) + u32(static_cast<uint32_t>(sampleRate) * 2) + u16(2) + u16(16) +
           "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

class PlatformAudio : public ::testing::Test {
protected:
    void TearDown() override { AudioEngine::setBackend(nullptr); }
};

TEST_F(PlatformAudio, NullBackendRecordsCallsAndKeepsMusicState) {
    NullAudioBackend* backend = NullAudioBackend::install();
    auto* audio = AudioEngine::getInstance();

    audio->preloadEffect("click.ogg");
    audio->playBackgroundMusic("title.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NE(audio->playEffect("click.ogg"), 0u);
    // Out-of-range settings reach the backend clamped.
    audio->playEffect("bad.ogg", true, 0.0f, 3.0f, -1.0f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopAllEffects();
    audio->unloadEffect("click.ogg");

    using Kind = AudioCall::Kind;
    const auto& calls = backend->calls();
    // The two isBackgroundMusicPlaying queries leave no record, so seven calls are expected. The
    // assertion also keeps the indexing below in range.
    ASSERT_EQ(calls.size(), 7u);
    const std::vector<Kind> kinds{Kind::PreloadEffect, Kind::PlayMusic, Kind::PlayEffect, Kind::PlayEffect,
                                  Kind::StopMusic, Kind::StopAllEffects, Kind::UnloadEffect};
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    // Neither flag was passed above: music loops by default, and stopping it keeps its data by
    // default.
    EXPECT_TRUE(calls[1].loop);
    EXPECT_FALSE(calls[4].releaseData);
    // Pitch 0 becomes the neutral 1, pan 3 comes down to 1 and gain -1 comes up to 0.
    EXPECT_EQ(calls[3].pitch, 1.0f);
    EXPECT_EQ(calls[3].pan, 1.0f);
    EXPECT_EQ(calls[3].gain, 0.0f);
    EXPECT_TRUE(calls[3].loop);
    // The last track's name remains after the music has stopped.
    EXPECT_EQ(backend->currentMusic(), "title.mp3");
    EXPECT_EQ(backend->playedEffects(), (std::vector<std::string>{"click.ogg", "bad.ogg"}));
}

TEST_F(PlatformAudio, ClearingTheBackendFallsBackToSilence) {
    AudioEngine::setBackend(nullptr);
    ASSERT_NE(AudioEngine::getBackend(), nullptr);
    AudioEngine::getInstance()->playBackgroundMusic("bgm.mp3");
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(AudioEngine::getBackend()), nullptr);
}

TEST(PlatformPitchShift, ResamplesByTheRatio) {
    const std::vector<int16_t> ramp{0, 100, 200, 300, 400, 500, 600, 700};
    struct Case {
        float pitch;
        std::vector<int16_t> expected;
    };
    // The output holds frames / pitch entries, so 8 samples give 4 at pitch 2 and 16 at 0.5.
    // Positions between two samples are interpolated, such as 50 between 0 and 100. Past the last
    // sample there is nothing to blend with, so 700 repeats.
    const std::vector<Case> cases{
        {1.0f, ramp},
        {2.0f, {0, 200, 400, 600}},
        {0.5f, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 700}},
        {8.0f, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(engine::resampleForPitch(ramp.data(), ramp.size(), 1, c.pitch), c.expected);
    }
    // Channels of a frame stay apart.
    const std::vector<float> stereo{0.0f, 1.0f, 0.5f, -1.0f};
    EXPECT_EQ(engine::resampleForPitch(stereo.data(), 2, 2, 0.5f), (std::vector<float>{0.0f, 1.0f, 0.25f, 0.0f, 0.5f, -1.0f, 0.5f, -1.0f}));
    EXPECT_TRUE(engine::resampleForPitch(ramp.data(), 0, 1, 1.5f).empty());
}

TEST_F(PlatformAudio, MixerPlaysUnderTheDummyDriverOrFallsBackSilently) {
    ScopedFileSandbox sandbox;
    sandbox.dir().put("assets/sound/tone.wav", toneWav(22050, 0.3));
    engine::FileUtils::getInstance()->addSearchPath("sound");
    // The capture starts before the backend is made, because the "running silent" line is written
    // during creation.
    LogCapture logs;
    AudioEngine::setBackend(engine::createDefaultAudioBackend());
    auto* audio = AudioEngine::getInstance();

    if (dynamic_cast<engine::SdlMixerAudioBackend*>(AudioEngine::getBackend()) == nullptr) {
        EXPECT_EQ(logs.count("running silent"), 1);
        GTEST_SKIP() << "no audio driver opened here";
    }
    audio->preloadEffect("tone.wav");
    EXPECT_NE(audio->playEffect("tone.wav"), 0u);
    EXPECT_NE(audio->playEffect("tone.wav", false, 1.5f, -0.5f, 0.3f), 0u);
    EXPECT_NE(audio->playEffect("tone.wav", true, 0.75f, 1.0f, 1.0f), 0u);
    // The looping effect started just above has not been stopped, so this also covers unloading a
    // sound that is in use.
    audio->unloadEffect("tone.wav");
    audio->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A missing sound plays nothing and is reported once.
    EXPECT_EQ(audio->playEffect("missing.ogg"), 0u);
    EXPECT_EQ(audio->playEffect("missing.ogg"), 0u);
    EXPECT_EQ(logs.count("sound not found: missing.ogg"), 1);
    // The total of one also shows that none of the successful steps above logged anything.
    EXPECT_TRUE(logs.lines().size() == 1u);
}

TEST_F(PlatformAudio, NoAudioDeviceGivesTheSilentBackendWithOneLogLine) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because changing the environment may invalidate the pointer getenv
    // returned.
    const std::string previous = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture logs;
    auto backend = engine::createDefaultAudioBackend();
    // The variable goes back before the first assertion. A failing ASSERT leaves the function at
    // once and would otherwise leave the bad driver name set for later tests.
    if (saved) ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");

    ASSERT_NE(backend, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(backend.get()), nullptr);
    EXPECT_EQ(logs.count("running silent"), 1);
    EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
