/*
 * Sets up the shared director, file paths and store for a run without a window, and puts the paths
 * back at the end. The constructor resets the director before configuring it, then points writing
 * at a fresh folder. Input calls queue their event and run a zero-length frame, so it is delivered
 * without game time passing.
 */
#include "engine/app/HeadlessApp.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"

namespace engine {

HeadlessApp::HeadlessApp(Size frameSize) {
    Director* director = Director::getInstance();
    // The director is a singleton, so state from an earlier run is cleared first; purging after
    // the setters below would put their settings back to defaults.
    director->purge();
    const Size design = appIdentity().designSize;
    const Size frame = frameSize == Size() ? design : frameSize;
    director->setFrameSize(frame.width, frame.height);
    director->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
    director->setRenderer(std::make_unique<Renderer>());
    audio_ = NullAudioBackend::install();

    const std::string made = makeTemporaryFolder(appIdentity().tag + "-test");
    if (!made.empty()) {
        writablePath_ = made + "/";
    } else {
        log("HeadlessApp: cannot make a temporary folder");
    }
    FileUtils* files = FileUtils::getInstance();
    // Kept for the destructor, which hands the path back.
    previousWritablePath_ = files->getWritablePath();
    files->setWritablePath(writablePath_);
    KeyValueStore::openAt(writablePath_ + "store.db");
}

HeadlessApp::~HeadlessApp() {
    // Teardown runs while the store is still open and the folder exists; the folder goes last.
    Director::getInstance()->purge();
    KeyValueStore::close();
    FileUtils::getInstance()->setWritablePath(previousWritablePath_);
    if (!writablePath_.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(writablePath_, ignored);
    }
}

bool HeadlessApp::launch(Application& app) {
    return app.applicationDidFinishLaunching();
}

void HeadlessApp::enterBackground(Application& app) {
    // Steps taken between here and enterForeground() run no frame, since mainLoop() does nothing
    // while stopped.
    Director::getInstance()->stopAnimation();
    app.applicationDidEnterBackground();
}

void HeadlessApp::enterForeground(Application& app) {
    app.applicationWillEnterForeground();
    Director::getInstance()->startAnimation();
}

void HeadlessApp::step(float dt) {
    Director::getInstance()->mainLoop(dt);
}

void HeadlessApp::stepFor(float seconds, float dt) {
    if (dt <= 0.0f || seconds <= 0.0f) return;
    // Count whole frames first: 1 s of 1/60 s frames is 60 frames even though
    // the float 1/60 does not divide 1 exactly.
    const long frames = static_cast<long>(std::floor(static_cast<double>(seconds) / dt + 1e-4));
    for (long i = 0; i < frames; ++i) step(dt);
    const double rest = static_cast<double>(seconds) - static_cast<double>(frames) * dt;
    // 0.05 s in frames of 0.02 gives two whole frames and one of 0.01; the threshold drops mere
    // rounding residue.
    if (rest > 1e-6) step(static_cast<float>(rest));
}

void HeadlessApp::touch(TouchPhase phase, Vec2 designPoint, int id) {
    Director::getInstance()->queueTouch(phase, id, designPoint);
    step(0.0f);
}

void HeadlessApp::press(KeyCode key) {
    Director::getInstance()->queueKey(key);
    step(0.0f);
}

void HeadlessApp::wheel(Vec2 designPoint, float notches) {
    Director::getInstance()->queueWheel(designPoint, notches);
    step(0.0f);
}

// Both phases are queued before the single step; two touch() calls would spread them over two
// frames.
void HeadlessApp::tap(Vec2 designPoint) {
    Director::getInstance()->queueTouch(TouchPhase::Began, 0, designPoint);
    Director::getInstance()->queueTouch(TouchPhase::Ended, 0, designPoint);
    step(0.0f);
}

}  // namespace engine
