#pragma once
// A test driver for the engine: no window, the null renderer and null audio,
// a throw-away writable folder and store, the application's design size
// (AppIdentity) on a frame of the given pixel size. Time passes only through step().
#include <string>

#include "engine/base/Types.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

class Application;
class NullAudioBackend;

class HeadlessApp {
public:
    // `frameSize` in device pixels; by default the design size.
    explicit HeadlessApp(Size frameSize = Size());
    // Purges the director and removes the temporary folder.
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Runs the application's launch; returns what it returned.
    bool launch(Application& app);
    // The frame loop stops and the application hears of it; and back.
    void enterBackground(Application& app);
    void enterForeground(Application& app);

    // One frame of `dt` seconds.
    void step(float dt);
    // Frames of `dt` until `seconds` have passed (the last one shorter if needed).
    void stepFor(float seconds, float dt = 1.0f / 60.0f);
    // Delivers a touch phase now, in a frame of zero seconds.
    void touch(TouchPhase phase, Vec2 designPoint, int id = 0);
    // A touch that begins and ends at `designPoint`, in one frame of zero seconds.
    void tap(Vec2 designPoint);
    // A key press, in one frame of zero seconds.
    void press(KeyCode key);
    // A turn of the mouse wheel over `designPoint`, in one frame of zero seconds.
    void wheel(Vec2 designPoint, float notches);

    // The temporary writable folder (with a trailing '/').
    const std::string& getWritablePath() const { return writablePath_; }
    // The silent audio backend, which records what was played.
    NullAudioBackend* getAudio() const { return audio_; }

private:
    std::string writablePath_;
    std::string previousWritablePath_;
    NullAudioBackend* audio_ = nullptr;
};

}  // namespace engine
