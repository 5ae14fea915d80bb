// The draw states the game's screens use, seen from the device: the README's
// input script played from the launch sends the device only states the
// renderer notes (so none slips past the warm-up) and the shipped list names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/app/InputScript.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawStateKey.h"
#include "engine/render/Renderer.h"
#include "support/nav_screens.h"
#include "support/platform_fixtures.h"

namespace {

using engine::DrawStateKey;

// Keys each draw it is sent from what it alone knows: the textures it made and the target bound.
class KeyingDevice : public engine::NullRenderDevice {
public:
    using NullRenderDevice::NullRenderDevice;
    // Remembers the kind of each texture under the handle the base class returned, since a draw
    // state carries only the handle. A handle given out again simply takes the newer kind.
    engine::DeviceTexture createTexture(int width, int height, engine::PixelFormat format, const uint8_t* pixels,
                                        bool linear) override {
        const engine::DeviceTexture made = NullRenderDevice::createTexture(width, height, format, pixels, linear);
        kinds_[made] = engine::TextureKind::of(width, height, format, linear);
        return made;
    }
    void bindTarget(engine::DeviceTarget target) override { target_ = target; }
    void drawTriangles(const engine::DrawState& state, const engine::Vertex*, std::size_t, const uint16_t*,
                       std::size_t) override {
        see(state, false);
    }
    // Differs from drawTriangles only in the flag passed on, so the same state drawn both ways is
    // keyed with a different gridWave value. Geometry is ignored in both, as it plays no part in
    // the key.
    void drawGridWave(const engine::DrawState& state, const engine::Vertex*, std::size_t, const uint16_t*,
                      std::size_t, const engine::GridPlacement&, const engine::GridWave&) override {
        see(state, true);
    }
    // Distinct keys in the order first met.
    std::vector<DrawStateKey> seen;

private:
    void see(const engine::DrawState& state, bool gridWave) {
        // A texture handle this device did not create has no entry, and the key is then built with
        // a null kind.
        const auto kind = kinds_.find(state.texture);
        const DrawStateKey key =
            DrawStateKey::of(state, kind == kinds_.end() ? nullptr : &kind->second, target_ != 0, gridWave);
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
    std::map<engine::DeviceTexture, engine::TextureKind> kinds_;
    // Stays 0 until the first bindTarget call. The key records only whether a target is nonzero,
    // not which one it is.
    engine::DeviceTarget target_ = 0;
};

class GameDrawStates : public testsupport::ScreenTest {};

TEST_F(GameDrawStates, TheReadmeScriptDrawsOnlyStatesTheRendererNotesAndTheListWarmsUp) {
    auto device = std::make_unique<KeyingDevice>(640, 1136);
    // Taken before the device is moved into the renderer, which owns it from then on. The
    // reference is good only while the director keeps that renderer.
    KeyingDevice& keying = *device;
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(std::make_unique<engine::Renderer>(std::move(device)));
    // Switched on before the launch, as the device records from its first draw; states met during
    // launch would otherwise be seen but not noted.
    director->getRenderer()->noteDrawStates(true);
    AppDelegate app;
    ASSERT_TRUE(headless.launch(app));

    std::vector<engine::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript(testsupport::readFile(std::string(CONTRIO_SOURCE_DIR) +
                                                               "/docs/screenshots/readme.txt"),
                                         commands, error))
        << error;
    // Touches go through the director's queue, all with the id 0. The callback that takes a string
    // does nothing, as this test needs only the draws.
    engine::InputScriptPlayer script(std::move(commands), {[director](engine::TouchPhase phase, engine::Vec2 point) {
                                                               director->queueTouch(phase, 0, point);
                                                           },
                                                           [](const std::string&) {}});
    // The cap is 36000 frames, ten minutes at 60 a second, so a script that never finishes ends in
    // the assertion below instead of hanging. The first frame advances no time.
    for (int frame = 0; !script.isFinished() && frame < 60 * 600; ++frame) {
        const double dt = frame == 0 ? 0.0 : 1.0 / 60;
        // Runs before the step so that touches due in this frame are already queued when the frame
        // is processed.
        script.beforeFrame(dt);
        headless.step(float(dt));
    }
    ASSERT_TRUE(script.isFinished());

    std::vector<DrawStateKey> noted = director->getRenderer()->getDrawStatesMet();
    const std::vector<DrawStateKey> listed = engine::parseDrawStateList(
        engine::FileUtils::getInstance()->getStringFromFile(AppDelegate::kDrawStatesFile));
    // Guards the loop below, which would pass without checking anything if the device had seen no
    // draws.
    ASSERT_GT(keying.seen.size(), 5u);
    for (const DrawStateKey& key : keying.seen) {
        EXPECT_NE(std::find(noted.begin(), noted.end(), key), noted.end()) << "sent but not noted: " << toText(key);
        EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << "not warmed up: " << toText(key);
    }
    // The loop shows that each seen key was noted; equal sizes then rule out extras. With 12 seen
    // and 13 noted, the loop could pass but this would fail.
    EXPECT_EQ(noted.size(), keying.seen.size()) << "noted a state the device was never sent";
}

}  // namespace
