// The sound manager's switches and current music, and the small utilities.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Manager/SoundManager.h"
#include "Util/UtilColor.h"
#include "Util/UtilNumber.h"
#include "Util/UtilRandom.h"
#include "Util/UtilSeedClock.h"
#include "Util/UtilScreen.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "support/game_sandbox.h"

namespace {

// Writes down every call the audio engine passes on.
class RecordingAudio : public engine::AudioBackend {
public:
    // The log is the caller's vector, held by reference, so a test can read it while the audio
    // engine owns this object; the vector must outlive the backend.
    explicit RecordingAudio(std::vector<std::string>& calls) : calls_(calls) {}
    // A path without a slash is logged whole: find_last_of gives npos, and npos + 1 wraps to 0.
    void preloadMusic(const std::string& path) override { calls_.push_back("preloadMusic " + base(path)); }
    void playMusic(const std::string& path, bool loop) override {
        calls_.push_back("playMusic " + base(path) + (loop ? " loop" : " once"));
        // Kept in step with stopMusic so that isMusicPlaying answers as a real player would for
        // the calls received so far.
        playing_ = true;
    }
    void stopMusic(bool releaseData) override {
        calls_.push_back(releaseData ? "stopMusic release" : "stopMusic keep");
        playing_ = false;
    }
    bool isMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string& path) override { calls_.push_back("preloadEffect " + base(path)); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // std::to_string writes floats with six decimals, so a pitch of 1 is logged as "1.000000";
        // expected strings must use that form.
        calls_.push_back("playEffect " + base(path) + (loop ? " loop " : " once ") + std::to_string(pitch) + " " +
                         std::to_string(pan) + " " + std::to_string(gain));
        return 1;
    }
    void stopAllEffects() override { calls_.push_back("stopAllEffects"); }
    void unloadEffect(const std::string& path) override { calls_.push_back("unloadEffect " + base(path)); }

private:
    // The engine may hand on a resolved path; the bare name is what counts.
    static std::string base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
    std::vector<std::string>& calls_;
    bool playing_ = false;
};

class Sound : public testsupport::GameSandboxTest {
protected:
    void SetUp() override {
        GameSandboxTest::SetUp();
        // The manager is a singleton, so music started by an earlier test could carry over. It is
        // stopped before the recorder goes in, and the log is cleared last, so each test begins
        // with an empty one.
        sound.stopBgm();
        engine::AudioEngine::setBackend(std::make_unique<RecordingAudio>(calls));
        calls.clear();
    }
    void TearDown() override {
        // The recorder refers to `calls`, a member of this fixture, so it has to leave the engine
        // before the fixture is destroyed.
        engine::AudioEngine::setBackend(nullptr);
        GameSandboxTest::TearDown();
    }

    std::vector<std::string> calls;
    SoundManager& sound = *SoundManager::getInstance();
};

TEST_F(Sound, MusicSwitchAndCurrentMusic) {
    EXPECT_TRUE(sound.getBgmEnable());
    sound.playBgm(SoundConst::Bgm);
    sound.playBgm(std::string("bgm") + ".mp3");  // the same name from another string: no restart
    EXPECT_EQ(calls, (std::vector<std::string>{"playMusic bgm.mp3 loop"}));
    EXPECT_EQ(sound.getCurrentBgm(), "bgm.mp3");

    calls.clear();
    sound.preloadBgm(SoundConst::Bgm);  // already playing: nothing
    sound.preloadBgm(SoundConst::BgmTitle);
    // Preloading a different track also stops the one playing, without releasing its data; the
    // preload comes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"preloadMusic title.mp3", "stopMusic keep"}));

    calls.clear();
    sound.setBgmEnable(false);
    // The default passed here is true, so a false answer can only come from a value the switch has
    // stored.
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey("bgm_enable", true));
    sound.playBgm(SoundConst::Bgm);
    // One stop is all that the switch and the refused playBgm log together, and no track name is
    // remembered.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopMusic keep"}));
    EXPECT_EQ(sound.getCurrentBgm(), "");

    calls.clear();
    sound.setBgmEnable(true);
    // This is the same track as before the switch-off. It starts again because the current name
    // was emptied; otherwise it would count as already playing.
    sound.playBgm(SoundConst::Bgm);
    EXPECT_EQ(calls, (std::vector<std::string>{"playMusic bgm.mp3 loop"}));
}

TEST_F(Sound, EffectSwitchSilencesPlayOnly) {
    sound.playSoundEffect(SoundConst::SeClick);
    sound.setSeEnable(false);
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey("se_enable", true));
    sound.preloadSoundEffect(SoundConst::SeBad);
    sound.playSoundEffect(SoundConst::SeBad);
    sound.unloadSoundEffect(SoundConst::SeBad);
    sound.stopAllSoundEffect();
    // The SeBad play is the one call missing from the log: preloading, unloading and stopping
    // still reach the backend with the switch off.
    EXPECT_EQ(calls, (std::vector<std::string>{"playEffect click.ogg once 1.000000 0.000000 1.000000",
                                                "preloadEffect bad.ogg", "unloadEffect bad.ogg",
                                                "stopAllEffects"}));
}

TEST(UtilColor, ChannelsFromHex) {
    EXPECT_EQ(UtilColor::getColorForHex(0x1A1A1A, 255), (engine::Color4B{26, 26, 26, 255}));
    EXPECT_EQ(UtilColor::getColorForHex(0x333333), (engine::Color3B{51, 51, 51}));
    // Three different channel values show a swapped order, which the greys above cannot.
    EXPECT_EQ(UtilColor::getColorForHex(0x123456, 7), (engine::Color4B{0x12, 0x34, 0x56, 7}));
}

TEST(UtilNumber, RandomIntegerReseedsFromTheSecond) {
    // Retry when the two calls straddle a second boundary.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const int first = UtilNumber::getRandomInteger(0, 1000000);
        const int second = UtilNumber::getRandomInteger(0, 1000000);
        // The two draws may have been seeded from different seconds, so this attempt proves
        // nothing. If all three attempts end here, the equality checks are skipped and the test
        // goes on to the bounds below.
        if (std::time(nullptr) != before) continue;
        EXPECT_EQ(first, second);
        srand48(static_cast<long>(before));
        // Both bounds are included, so 0 to 1000000 has 1000001 possible values, and that is the
        // modulus.
        EXPECT_EQ(first, static_cast<int>(lrand48() % 1000001));
        break;
    }
    EXPECT_EQ(UtilNumber::getRandomInteger(5, 5), 5);
    // Bounds given in reverse order yield the first one instead of a draw.
    EXPECT_EQ(UtilNumber::getRandomInteger(9, 2), 9);
    // The span is 4000000001 values, more than a 32-bit int holds; there it would wrap to
    // -294967295.
    const int wide = UtilNumber::getRandomInteger(-2000000000, 2000000000);
    EXPECT_GE(wide, -2000000000);
}

TEST(UtilNumber, RandomFloatStaysInRange) {
    srand48(7);
    for (int i = 0; i < 1000; ++i) {
        const float value = UtilNumber::getRandomFloat(-2.0f, 3.0f);
        // The range is half open: -2 may come up, 3 may not.
        ASSERT_GE(value, -2.0f);
        ASSERT_LT(value, 3.0f);
    }
}

TEST(UtilRandom, IndexUsesSixtyFourBitProduct) {
    UtilRandom random;
    EXPECT_EQ(random(1), 0u);
    // The same seed is set twice: first to record 100 raw draws, then to let `random` consume the
    // same sequence. This holds only while each call takes exactly one lrand48 value and does not
    // reseed.
    srand48(12345);
    std::vector<unsigned long long> draws;
    for (int i = 0; i < 100; ++i) draws.push_back(static_cast<unsigned long long>(lrand48()));
    srand48(12345);
    for (unsigned long long r : draws) {
        // With 32-bit arithmetic 1000 * r would wrap for most draws.
        ASSERT_EQ(random(1000), static_cast<unsigned>(1000ULL * r / 2147483647ULL));
    }
}

TEST(UtilSeedClock, AClockOfItsOwnMakesShufflesAndDrawsRepeat) {
    long seconds = 1767225600;
    // The clock reads `seconds` by reference, so adding to the variable later moves the time. It
    // must be taken out again before the variable goes out of scope.
    UtilSeedClock::set([&seconds] { return seconds; });
    auto shuffle = [] {
        std::vector<int> cards = {0, 1, 2, 3, 4, 5, 6, 7};
        UtilRandom random;
        // Walks from the last card down, swapping each with one at or before it: i runs from 8 to
        // 2, and random(i) picks an index below i. With i = 1 a card could only swap with itself.
        for (unsigned i = static_cast<unsigned>(cards.size()); i > 1; --i) std::swap(cards[i - 1], cards[random(i)]);
        return cards;
    };
    const std::vector<int> first = shuffle();
    const int draw = UtilNumber::getRandomInteger(0, 1000000);
    // The clock has not moved, so a new UtilRandom repeats the order and the draw below repeats
    // its number.
    EXPECT_EQ(shuffle(), first);
    EXPECT_EQ(UtilNumber::getRandomInteger(0, 1000000), draw);
    seconds += 1;
    EXPECT_NE(UtilNumber::getRandomInteger(0, 1000000), draw);
    UtilSeedClock::set(nullptr);
    // With the override gone the real clock answers; a difference of 1 allows for a second passing
    // between the two readings.
    EXPECT_NEAR(UtilSeedClock::now(), static_cast<long>(std::time(nullptr)), 1);
}

TEST(UtilScreen, SmallFrameIsBelow1136High) {
    struct Case { float width, height; bool small; };
    auto* director = engine::Director::getInstance();
    for (const auto& c : std::vector<Case>{{720, 1280, false}, {640, 1136, false}, {640, 960, true}, {320, 480, true}}) {
        director->setFrameSize(c.width, c.height);
        EXPECT_EQ(UtilScreen::is3_5Display(), c.small) << c.width << "x" << c.height;
    }
    // The director is shared by the whole test program, so the frame size set here must not stay
    // for later tests.
    director->purge();
}

// A named device screen answers the rule whatever the window: a desktop
// window of any size stands in for the same phone.
TEST(UtilScreen, NamedDeviceScreenDecidesOverTheWindow) {
    auto* director = engine::Director::getInstance();
    director->setDeviceScreenSize(1080, 1920);
    // By their own heights, 921 and 1080 would count as small and 1600 would not; the device
    // height of 1920 makes all three answer false.
    for (const engine::Size window : {engine::Size(519, 921), engine::Size(608, 1080), engine::Size(1280, 1600)}) {
        director->setFrameSize(window.width, window.height);
        EXPECT_FALSE(UtilScreen::is3_5Display()) << window.width << "x" << window.height;
    }
    // The opposite case: the window is 1600 high, but the named screen of 960 makes the answer
    // small.
    director->setDeviceScreenSize(640, 960);
    director->setFrameSize(1280, 1600);
    EXPECT_TRUE(UtilScreen::is3_5Display());
    // A size of 0 by 0 withdraws the named screen, so the window's 921 decides again.
    director->setDeviceScreenSize(0, 0);
    director->setFrameSize(519, 921);
    EXPECT_TRUE(UtilScreen::is3_5Display());
    director->purge();
}

}  // namespace
