// The game's own screens, built from its scenes and modals on the shipped
// Resources, driven to the state to measure by taps and fixed steps (dt
// exactly 1/60), then measured over steady frames:
//   play-line     the first line of stage 0 in its balloon
//   play-options  the answer modal with three cards (a crazy one among them)
//   play-crasy    the crazy reaction's five liquid grids over the set
//   list-scroll   the stage list under scripted drags
//   detail-open   the detail card's window opening over the screen (1.6 s, again and again)
//   jump-zoom     title to list and back, one jump-zoom transition after another
// Each has a floor, NAME-floor: the draws NAME sent to the device over one
// frame (a still scene) or one cycle of its script (a moving one), sent
// again frame by frame by one node straight to the device, with stand-in
// textures of the same sizes and the same states: the raw-quad floor, with
// no scene graph, no actions, no batching, no clipping or render targets. Instructions are counted by callgrind over the measured
// steps alone (collection toggled around each), so building, settling and
// the script's own work drop out.
//
// Memory: the peak resident size of a process that only builds and runs
// one scene on the null device, against the bytes of the textures alive on
// the device (in their formats) and the decoded RGBA8 bytes of the pictures the scene shows; then
// the real program up to its first title frame on GL against the bare
// SDL + GL ES window, which is also its start-up floor.
#include "bench/game_scenes.h"

#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_COUNT_TOGGLE() (void)0
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Ads/AdsManager.h"
#include "Ads/Singleton.h"
#include "AppDelegate.h"
#include "Modal/ContrioDetailModal.h"
#include "Modal/SelectOptionModal.h"
#include "Scene/PlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "UI/UIReactionCrasyNode.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/UtilSeedClock.h"
#include "Util/TransitionJumpZoomPush.h"
#include "bench/alloc_count.h"
#include "bench/child_runs.h"
#include "bench/render_bench.h"
#include "bench/startup_bench.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr unsigned kSeed = 20261223;
// Where nothing on the play screen takes a tap: the scene's own listener gets it.
const Vec2 kPlayTap(320, 600);
// The card's window grows for 1.6 s to 9 times its size (the card's own figures).
constexpr float kWindowOpenSeconds = 1.6f, kWindowOpenScale = 9;
constexpr unsigned kWindowOpenFrames = 96;
// The title and the list hand over in 1 s either way.
constexpr float kJumpZoomSeconds = 1;

// The null device, also keeping the sizes of its live textures and, when
// asked, a copy of every draw.
class RecordingDevice : public NullRenderDevice {
public:
    struct Draw {
        DrawState state;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        // A grid mesh drawn with its wave.
        bool gridWave = false;
        GridPlacement placement;
        GridWave wave;
    };
    struct Extent {
        int width, height;
        PixelFormat format;
    };

    using NullRenderDevice::NullRenderDevice;

    DeviceTexture createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                bool linear) override {
        const DeviceTexture id = NullRenderDevice::createTexture(width, height, format, pixels, linear);
        extents_[id] = {width, height, format};
        liveBytes_ += std::size_t(width) * height * bytesPerPixel(format);
        if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
        return id;
    }
    void destroyTexture(DeviceTexture texture) override {
        auto it = extents_.find(texture);
        if (it != extents_.end()) {
            liveBytes_ -= std::size_t(it->second.width) * it->second.height * bytesPerPixel(it->second.format);
            extents_.erase(it);
        }
        NullRenderDevice::destroyTexture(texture);
    }
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount) override {
        if (recording_) {
            frames_.back().push_back(
                {state, {vertices, vertices + vertexCount}, {indices, indices + indexCount}, false, {}, {}});
        }
    }
    void drawGridWave(const DrawState& state, const Vertex* mesh, std::size_t vertexCount, const uint16_t* indices,
                      std::size_t indexCount, const GridPlacement& placement, const GridWave& wave) override {
        if (recording_) {
            frames_.back().push_back(
                {state, {mesh, mesh + vertexCount}, {indices, indices + indexCount}, true, placement, wave});
        }
    }
    void present() override {
        if (recording_) frames_.emplace_back();
    }

    // Keeps the draws of each frame from now on, until record(false).
    void record(bool on) {
        if (on) frames_.assign(1, {});
        if (!on && recording_) frames_.pop_back();
        recording_ = on;
    }
    const std::vector<std::vector<Draw>>& frames() const { return frames_; }
    const Extent* extent(DeviceTexture texture) const {
        auto it = extents_.find(texture);
        return it == extents_.end() ? nullptr : &it->second;
    }
    std::size_t liveBytes() const { return liveBytes_; }
    std::size_t peakBytes() const { return peakBytes_; }
    std::size_t liveCount() const { return extents_.size(); }

private:
    bool recording_ = false;
    std::vector<std::vector<Draw>> frames_;
    std::map<DeviceTexture, Extent> extents_;
    std::size_t liveBytes_ = 0, peakBytes_ = 0;
};

// The floor: one node sends the recorded frames' draws again, one recorded
// frame a frame, round and round, straight to the render device (the same
// states with stand-in textures, the same vertices and indices): no scene
// graph, no actions, no batching.
class ReplayNode : public Node {
public:
    static ReplayNode* create(const RecordingDevice& device) {
        auto* node = new ReplayNode();
        std::map<DeviceTexture, Texture2D*> stands;
        for (const auto& frame : device.frames()) {
            node->frames_.emplace_back();
            for (const auto& recorded : frame) {
                auto [it, added] = stands.try_emplace(recorded.state.texture, nullptr);
                if (added) {
                    if (const RecordingDevice::Extent* extent = device.extent(recorded.state.texture)) {
                        it->second = Texture2D::createEmpty(extent->width, extent->height, extent->format);
                        node->textures_.emplace_back(it->second);
                    }
                }
                node->frames_.back().push_back({it->second, recorded});
            }
        }
        return autoreleaseIfBuilt(node, node->init() && !node->frames_.empty());
    }
    void draw(Renderer& renderer, const AffineTransform&) override {
        std::vector<Replay>& draws = frames_[next_++ % frames_.size()];
        // Sent afresh every frame: the director must not show this frame again in place of the next.
        noteChanged();
        RenderDevice& device = renderer.getDevice();
        for (Replay& replay : draws) {
            RecordingDevice::Draw& draw = replay.draw;
            if (replay.texture) draw.state.texture = replay.texture->prepare(renderer);
            if (draw.gridWave) {
                device.drawGridWave(draw.state, draw.vertices.data(), draw.vertices.size(), draw.indices.data(),
                                    draw.indices.size(), draw.placement, draw.wave);
            } else {
                device.drawTriangles(draw.state, draw.vertices.data(), draw.vertices.size(), draw.indices.data(),
                                     draw.indices.size());
            }
        }
    }
    // Draw calls of the recorded frames, a mean per frame.
    double drawsPerFrame() const {
        std::size_t draws = 0;
        for (const auto& frame : frames_) draws += frame.size();
        return double(draws) / double(frames_.size());
    }

private:
    struct Replay {
        Texture2D* texture;
        RecordingDevice::Draw draw;
    };

    std::vector<std::vector<Replay>> frames_;
    std::size_t next_ = 0;
    std::vector<RefPtr<Texture2D>> textures_;
};

// The running scene's game layer of type T, or nullptr.
template <class T>
T* runningLayer() {
    return childOfType<T>(Director::getInstance()->getRunningScene());
}

// A game screen on a headless director with the recording device, the
// shipped Resources on the search list and the ad registry up.
class GameBench {
public:
    GameBench() {
        auto* director = Director::getInstance();
        const Size design = director->getDesignResolutionSize();
        auto device = std::make_unique<RecordingDevice>(int(design.width), int(design.height));
        device_ = device.get();
        director->setRenderer(std::make_unique<Renderer>(std::move(device)));
        // Shuffles and random scales repeat from run to run.
        UtilSeedClock::set([] { return long(kSeed); });
        FileUtils* files = FileUtils::getInstance();
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        files->clearSearchPaths();
        for (const std::string& folder : AppDelegate::getSearchFolders()) files->addSearchPath(folder);
        static const bool adsUp = [] {
            Singleton<SDK::AdsManager>::createInstance();
            Singleton<SDK::AdsManager>::getInstance()->init();
            return true;
        }();
        (void)adsUp;
    }
    virtual ~GameBench() = default;

    // Before each measured frame's step (scripted input, restarts); outside the count.
    virtual void beforeFrame(unsigned) {}
    // How many frames the floor replays: one for a still scene, a whole
    // cycle of the script for a moving one.
    virtual unsigned floorFrames() const { return 1; }

    // The scripted input of the next frame (none on a floor).
    void prepareFrame() {
        if (!floor_) beforeFrame(frameIndex_);
        ++frameIndex_;
    }
    void frame() {
        prepareFrame();
        app_.step(kDt);
    }
    // A measured frame: under callgrind (collection off at the start) only
    // its step is counted.
    void countedFrame() {
        prepareFrame();
        BENCH_COUNT_TOGGLE();
        app_.step(kDt);
        BENCH_COUNT_TOGGLE();
    }
    // Records the draws of the next frame.
    void recordFrame() {
        device_->record(true);
        frame();
        device_->record(false);
    }
    // Records the draws of the next floorFrames() frames and runs the floor
    // in place of the scene.
    void becomeFloor() {
        device_->record(true);
        for (unsigned f = floorFrames(); f > 0; --f) frame();
        device_->record(false);
        RefPtr<ReplayNode> replay(ReplayNode::create(*device_));
        // A transition cut short would still hand over to its scene.
        stepUntil([] { return !dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()); }, 10);
        Scene* floor = Scene::create();
        floor->addChild(replay.get());
        Director::getInstance()->replaceScene(floor);
        app_.step(kDt);
        app_.step(kDt);
        floor_ = true;
        floorDraws_ = replay->drawsPerFrame();
    }
    // Draw calls a frame of the floor sends past the renderer; -1 for a scene.
    double floorDrawsPerFrame() const { return floor_ ? floorDraws_ : -1; }
    const RecordingDevice& device() const { return *device_; }

protected:
    bool stepUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            if (done()) return true;
            app_.step(kDt);
        }
        return done();
    }

    HeadlessApp app_;  // first: the scene's nodes go before the director is purged
    RecordingDevice* device_ = nullptr;
    unsigned frameIndex_ = 0;
    bool floor_ = false;
    double floorDraws_ = 0;
};

class EmptyBench : public GameBench {
public:
    EmptyBench() {
        Director::getInstance()->runWithScene(Scene::create());
        app_.step(0);
    }
};

// The title, for the memory of the first screen.
class TitleBench : public GameBench {
public:
    TitleBench() {
        Director::getInstance()->runWithScene(TitleScene::createScene());
        app_.step(0);
    }
};

// Stage 0 played from its first line: lines tapped through, questions
// answered with their best-rated card, until a question offers three cards
// with a crazy one.
class PlayBench : public GameBench {
public:
    enum class Stop { Line, Options, Crasy };

    explicit PlayBench(Stop stop) {
        Director::getInstance()->runWithScene(PlayScene::createScene(0));
        app_.step(0);
        play_ = runningLayer<PlayScene>();
        if (!play_) fail("the play scene of stage 0 was not built");
        if (!stepUntil([&] { return play_->getState() == PlayState::WaitLine; }, 10)) fail("no first line");
        if (stop == Stop::Line) {
            app_.stepFor(1);
            if (!play_->getBalloon()) fail("no balloon with the first line");
            return;
        }
        if (!toThreeCards()) fail("no question with three cards and a crazy one");
        if (stop == Stop::Options) {
            app_.stepFor(1);
            if (!play_->getAnswerModal() || play_->getAnswerModal()->getCardViews().size() != 3) fail("no three cards");
            return;
        }
        app_.tap(crasyCard_);
        if (!stepUntil([&] { return play_->getState() == PlayState::WaitAnswer; }, 10)) fail("the answer never showed");
        app_.tap(kPlayTap);
        if (!stepUntil([&] { return dynamic_cast<UIReactionCrasyNode*>(play_->getReactionNode()) &&
                                    play_->getState() == PlayState::WaitReaction; },
                       10)) {
            fail("no crazy reaction");
        }
        if (static_cast<UIReactionCrasyNode*>(play_->getReactionNode())->getGrids().size() != 5) {
            fail("the crazy reaction has not five grids");
        }
        app_.stepFor(2);
    }

private:
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "play bench: %s\n", what);
        std::exit(3);
    }

    bool toThreeCards() {
        for (int guard = 0; guard < 60 * 600; ++guard) {
            switch (play_->getState()) {
            case PlayState::WaitLine:
            case PlayState::WaitQuestion:
            case PlayState::WaitAnswer:
            case PlayState::WaitReaction:
                app_.tap(kPlayTap);
                break;
            case PlayState::Answering:
                if (SelectOptionModal* modal = play_->getAnswerModal(); modal && modal->isAcceptingTaps()) {
                    if (answer(*modal)) return true;
                }
                break;
            case PlayState::ClearPending:
            case PlayState::GameOverPending:
            case PlayState::Exploding:
                return false;
            default:
                break;
            }
            app_.step(kDt);
        }
        return false;
    }

    // Taps the best card, or finds the question looked for (true).
    bool answer(SelectOptionModal& modal) {
        const Comment* comment = PlayFlow::commentAt(play_->getStageData(), play_->getCommentIndex());
        if (!comment) return false;
        const auto cards = modal.getCardViews();
        const auto valueOf = [&](int optionId) { return comment->options.at(std::size_t(optionId)).value; };
        const SelectOptionModal::CardView* best = nullptr;
        const SelectOptionModal::CardView* crasy = nullptr;
        for (const auto& card : cards) {
            if (valueOf(card.optionId) == OptionValue::Crasy) crasy = &card;
            if (valueOf(card.optionId) != OptionValue::GameOver && valueOf(card.optionId) != OptionValue::Crasy &&
                (!best || int(valueOf(card.optionId)) > int(valueOf(best->optionId)))) {
                best = &card;
            }
        }
        if (cards.size() == 3 && crasy) {
            crasyCard_ = crasy->worldCentre;
            return true;
        }
        if (best) app_.tap(best->worldCentre);
        return false;
    }

    PlayScene* play_ = nullptr;
    Vec2 crasyCard_;
};

// Scripted drags on the list, one a second: ten moves of 20 to 40 units,
// up and down in turn, then the list coasts. No drag is short enough to be
// taken for a tap on a cell.
class ListScrollBench : public GameBench {
public:
    ListScrollBench() {
        Director::getInstance()->runWithScene(SelectContrioScene::createScene());
        app_.step(0);
        app_.stepFor(1);
        // One drag up and one down first: the touch dispatcher's kept buffers
        // grow on the first touch, and the measured frames are steady ones.
        for (unsigned f = 0; f < 120; ++f) frame();
    }
    void beforeFrame(unsigned index) override {
        const unsigned phase = index % 60;
        if (phase == 0) {
            from_ = Vec2(320, 568);
            const float sign = (index / 60) % 2 == 0 ? 1.0f : -1.0f;
            step_ = sign * std::uniform_real_distribution<float>(20, 40)(random_);
            Director::getInstance()->queueTouch(TouchPhase::Began, 0, from_);
        } else if (phase <= 10) {
            from_ += Vec2(0, step_);
            Director::getInstance()->queueTouch(phase == 10 ? TouchPhase::Ended : TouchPhase::Moved, 0, from_);
        }
    }
    unsigned floorFrames() const override { return 120; }

private:
    std::mt19937 random_{kSeed};
    Vec2 from_;
    float step_ = 0;
};

// The card of the list's top stage, faded in; play pressed with no delegate,
// so the window opens and nothing leaves. Each time it has opened it is put
// back and opens again.
class DetailOpenBench : public GameBench {
public:
    DetailOpenBench() {
        Director::getInstance()->runWithScene(SelectContrioScene::createScene());
        app_.step(0);
        auto* list = runningLayer<SelectContrioScene>();
        if (!list) std::exit(3);
        const auto& stages = list->getStages();
        int top = -1;
        for (std::size_t i = 0; i < stages.size(); ++i) {
            if (!stages[i].isInfeed && stages[i].unlocked) top = int(i);
        }
        list->showModel(top);
        modal_ = childOfType<ContrioDetailModal>(list);
        if (!modal_) {
            std::fprintf(stderr, "detail bench: no card\n");
            std::exit(3);
        }
        app_.stepFor(1);
        modal_->setDelegate(nullptr);
        modal_->onClickPlay();
    }
    void beforeFrame(unsigned index) override {
        if (index == 0 || index % kWindowOpenFrames != 0) return;
        Sprite* mask = modal_->getMask();
        mask->stopAllActions();
        mask->setScale(1);
        mask->runAction(ScaleTo::create(kWindowOpenSeconds, kWindowOpenScale));
    }
    unsigned floorFrames() const override { return kWindowOpenFrames; }

private:
    ContrioDetailModal* modal_ = nullptr;
};

// The title and the list, each handing over to the other by its own
// jump-zoom transition as soon as the last one has finished.
class JumpZoomBench : public GameBench {
public:
    JumpZoomBench() {
        Director::getInstance()->runWithScene(TitleScene::createScene());
        app_.step(0);
        app_.stepFor(2);
    }
    void beforeFrame(unsigned) override {
        Director* director = Director::getInstance();
        if (dynamic_cast<TransitionScene*>(director->getRunningScene())) return;
        if (runningLayer<TitleScene>()) {
            director->replaceScene(TransitionJumpZoomPush::create(kJumpZoomSeconds, SelectContrioScene::createScene()));
        } else {
            director->replaceScene(TransitionJumpZoomBack::create(kJumpZoomSeconds, TitleScene::createScene()));
        }
    }
    // There and back: two transitions and their handovers.
    unsigned floorFrames() const override { return 121; }
};

struct GameScene {
    const char* name;
    std::function<std::unique_ptr<GameBench>()> build;
    int frames;  // measured under callgrind; whole cycles for the moving ones
};

const std::vector<GameScene>& gameScenes() {
    static const std::vector<GameScene> scenes = {
        {"play-line", [] { return std::make_unique<PlayBench>(PlayBench::Stop::Line); }, 600},
        {"play-options", [] { return std::make_unique<PlayBench>(PlayBench::Stop::Options); }, 600},
        {"play-crasy", [] { return std::make_unique<PlayBench>(PlayBench::Stop::Crasy); }, 600},
        {"list-scroll", [] { return std::make_unique<ListScrollBench>(); }, 600},
        {"detail-open", [] { return std::make_unique<DetailOpenBench>(); }, int(kWindowOpenFrames) * 6},
        {"jump-zoom", [] { return std::make_unique<JumpZoomBench>(); }, 610},
    };
    return scenes;
}

// The scene or floor called `name`, built; nullptr for another name.
std::unique_ptr<GameBench> buildByName(const std::string& name) {
    if (name == "game-empty") return std::make_unique<EmptyBench>();
    if (name == "title") return std::make_unique<TitleBench>();
    for (const GameScene& scene : gameScenes()) {
        if (name == scene.name) return scene.build();
        if (name == std::string(scene.name) + "-floor") {
            std::unique_ptr<GameBench> bench = scene.build();
            bench->becomeFloor();
            return bench;
        }
    }
    return nullptr;
}

void quietLog() { setConsoleThreshold(LogPriority::Warn); }

struct Measured {
    double drawCalls = 0, quads = 0, allocations = 0, microseconds = 0;
};

// Means per frame over `frames` frames; only the step itself is counted,
// not the scripted input or restarts before it.
Measured measure(GameBench& bench, int frames) {
    Measured m;
    const RenderStats& stats = Director::getInstance()->getRenderer()->getStats();
    for (int f = 0; f < frames; ++f) {
        bench.prepareFrame();
        const std::uint64_t before = bench::allocationCount();
        const double start = bench::processSeconds();
        Director::getInstance()->mainLoop(kDt);
        m.microseconds += (bench::processSeconds() - start) * 1e6;
        m.allocations += double(bench::allocationCount() - before);
        m.drawCalls += stats.drawCalls;
        m.quads += stats.quads;
    }
    for (double* v : {&m.drawCalls, &m.quads, &m.allocations, &m.microseconds}) *v /= frames;
    // A floor's draws go past the renderer's statistics.
    if (bench.floorDrawsPerFrame() >= 0) {
        m.drawCalls = bench.floorDrawsPerFrame();
        m.quads = -1;
    }
    return m;
}

struct Memory {
    long peakKb = -1;
    double liveTextureBytes = 0, peakTextureBytes = 0, textures = 0, pictureBytes = 0;
};

// RGBA8 bytes of the distinct pictures the running scene's sprites, buttons
// and nine-slices show, each at its own size (a picture on an atlas page
// counts its own rectangle, not the page).
std::size_t pictureBytesOnScreen() {
    std::set<const Texture2D*> seen;
    std::size_t bytes = 0;
    const auto add = [&](const Texture2D* texture) {
        if (texture && seen.insert(texture).second) bytes += std::size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
    };
    std::vector<Node*> pending{Director::getInstance()->getRunningScene()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (auto* transition = dynamic_cast<TransitionScene*>(node)) {
            pending.push_back(transition->getInScene());
            pending.push_back(transition->getOutScene());
        }
        if (auto* sprite = dynamic_cast<Sprite*>(node)) add(sprite->getTexture());
        if (auto* button = dynamic_cast<Button*>(node)) add(button->getNormalTexture());
        if (auto* slice = dynamic_cast<NineSliceSprite*>(node)) add(slice->getTexture());
        for (Node* child : node->getChildren()) pending.push_back(child);
    }
    return bytes;
}

// Instructions per frame of the game scene `name` under callgrind, counting
// the measured steps alone (the scene's building and scripted input are left
// out, whatever they cost); -1 when the run failed.
double countedInstructionsPerFrame(const std::string& self, const std::string& name, int frames) {
    const double total = bench::callgrindTotal(
        "--collect-atstart=no", "'" + self + "' --scene '" + name + "' --frames " + std::to_string(frames), name);
    return total < 0 ? -1 : total / frames;
}

Memory memoryOf(const std::string& self, const std::string& name) {
    Memory m;
    const std::string command = "'" + self + "' --game-memory '" + name + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return m;
    if (std::fscanf(pipe, "%ld %lf %lf %lf %lf", &m.peakKb, &m.liveTextureBytes, &m.peakTextureBytes, &m.textures,
                    &m.pictureBytes) != 5) {
        m.peakKb = -1;
    }
    pclose(pipe);
    return m;
}

// An input script that stops the program after its first frame (written once; the table removes it).
const std::string& quitScript() {
    static const std::string path = [] {
        const std::string name = "/tmp/contrio_bench_quit_" + std::to_string(getpid()) + ".txt";
        if (std::FILE* out = std::fopen(name.c_str(), "w")) {
            std::fputs("quit\n", out);
            std::fclose(out);
        }
        return name;
    }();
    return path;
}

// The real program up to its first title frame: a script that quits after
// that frame (no screenshot written), against the bare SDL + GL ES window;
// instructions of the whole runs, and wall time of pairs run in turn.
void printStartupToTitle(bool counted) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string script = quitScript();
    const std::string shot = "/tmp/contrio_bench_startup_shot_" + std::to_string(getpid()) + ".png";
    const std::vector<std::string> game = {BENCH_GAME_PROGRAM, "--script", script};
    const std::vector<std::string> bare = {BENCH_BARE_WINDOW_PROGRAM};
    bench::runQuietly(game);
    bench::runQuietly(bare);
    std::vector<double> ratios, games, bares;
    for (int i = 0; i < 15; ++i) {
        const double g = bench::runQuietly(game).seconds, b = bench::runQuietly(bare).seconds;
        if (g < 0 || b < 0) break;
        games.push_back(g);
        bares.push_back(b);
        ratios.push_back(g / b);
    }
    std::printf("\nStart-up to the first title frame (the program with a script that quits after it):\n");
    if (!ratios.empty()) {
        std::printf("  wall time, %zu pairs in turn: %.3f s against %.3f s for the bare window, %.2f x (median of pairs)\n",
                    ratios.size(), bench::median(games), bench::median(bares), bench::median(ratios));
    }
    if (counted) {
        double totals[3] = {-1, -1, -1};
        std::thread runs[3] = {
            std::thread([&] { totals[0] = bench::callgrindTotal("", "'" + game[0] + "' --script " + script, "start-game"); }),
            std::thread([&] { totals[1] = bench::callgrindTotal("", "'" + bare[0] + "'", "start-bare"); }),
            std::thread([&] {
                totals[2] = bench::callgrindTotal("", "'" + game[0] + "' --screenshot " + shot + " --after 0", "start-shot");
            })};
        for (std::thread& run : runs) run.join();
        if (totals[0] > 0 && totals[1] > 0) {
            std::printf("  instructions: %.0f M against %.0f M for the bare window, %.2f x", totals[0] / 1e6,
                        totals[1] / 1e6, totals[0] / totals[1]);
            if (totals[2] > 0) {
                std::printf("; a screenshot run (--after 0) %.0f M, %.2f x", totals[2] / 1e6, totals[2] / totals[1]);
            }
            std::printf("\n");
        }
    }
    std::remove(shot.c_str());
}

}  // namespace

namespace bench {

int runGameSceneMode(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--game-table") == 0) {
        printGameSceneTable(std::filesystem::read_symlink("/proc/self/exe").string());
        printStartupComparison(kDefaultStartupPairs);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--draws") == 0) {
        quietLog();
        if (argc >= 4 && std::strcmp(argv[3], "--after-table") == 0) {
            // The pictures land on the atlas pages they get in the table, after the rows above.
            for (const GameScene& scene : gameScenes()) {
                if (argv[2] == std::string(scene.name)) break;
                for (const std::string& row : {std::string(scene.name), std::string(scene.name) + "-floor"}) {
                    std::unique_ptr<GameBench> earlier = buildByName(row);
                    measure(*earlier, 60);
                }
            }
        }
        std::unique_ptr<GameBench> bench = buildByName(argv[2]);
        if (!bench) return 2;
        bench->recordFrame();
        for (const auto& draw : bench->device().frames().front()) {
            const RecordingDevice::Extent* extent = bench->device().extent(draw.state.texture);
            std::printf("texture %u (%d x %d)  blend %d/%d  stencil %d  scissor %d  vertices %zu  indices %zu%s\n",
                        draw.state.texture, extent ? extent->width : 0, extent ? extent->height : 0,
                        int(draw.state.blend.src), int(draw.state.blend.dst), int(draw.state.stencil.op),
                        int(draw.state.scissorEnabled), draw.vertices.size(), draw.indices.size(),
                        draw.gridWave ? "  grid wave" : "");
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--game-memory") == 0) {
        quietLog();
        std::unique_ptr<GameBench> bench = buildByName(argv[2]);
        if (!bench) return 2;
        for (int f = 0; f < 600; ++f) bench->frame();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld %zu %zu %zu %zu\n", usage.ru_maxrss, bench->device().liveBytes(), bench->device().peakBytes(),
                    bench->device().liveCount(), pictureBytesOnScreen());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--scene") == 0) {
        quietLog();
        std::unique_ptr<GameBench> bench = buildByName(argv[2]);
        if (!bench) return -1;
        const int frames = (argc >= 5 && std::strcmp(argv[3], "--frames") == 0) ? std::atoi(argv[4]) : 600;
        for (int f = 0; f < frames; ++f) bench->countedFrame();
        return 0;
    }
    return -1;
}

void printGameSceneTable(const std::string& self) {
    quietLog();
    struct Row {
        std::string name;
        int frames;
        Measured measured;
        double instructions = -1;
        Memory memory;
    };
    std::vector<Row> rows;
    for (const GameScene& scene : gameScenes()) {
        rows.push_back({scene.name, scene.frames, {}, -1, {}});
        rows.push_back({std::string(scene.name) + "-floor", scene.frames, {}, -1, {}});
    }
    for (Row& row : rows) {
        std::unique_ptr<GameBench> bench = buildByName(row.name);
        row.measured = measure(*bench, row.frames);
    }
    for (std::size_t i = 0; i < rows.size(); i += 2) rows[i].memory = memoryOf(self, rows[i].name);
    const Memory empty = memoryOf(self, "game-empty");

    // The framework's empty scene and raw-quad floor, counted in this run too.
    double emptyInstructions = -1, quadsInstructions = -1;
    const bool counted = valgrindInstalled();
    if (counted) {
        std::vector<std::function<void()>> jobs;
        jobs.push_back([&] { emptyInstructions = countedInstructionsPerFrame(self, "game-empty", 600); });
        jobs.push_back([&] { quadsInstructions = instructionsPerFrame(self, "quads", 600); });
        for (Row& row : rows) {
            jobs.push_back([&] { row.instructions = countedInstructionsPerFrame(self, row.name, row.frames); });
        }
        // Counts do not depend on what else runs: a few at a time.
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < std::min(6u, std::max(1u, std::thread::hardware_concurrency() / 2)); ++w) {
            workers.emplace_back([&] {
                for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) jobs[j]();
            });
        }
        for (std::thread& worker : workers) worker.join();
    }

    std::printf("\nGame scenes (null device, dt 1/60; instructions per frame from callgrind, the measured frames\n"
                "alone; x floor: against the scene's own raw-quad floor, NAME-floor; means per frame over %s):\n",
                "the measured frames");
    std::printf("%-19s %12s %8s %8s %8s %7s %7s %8s %8s\n", "scene", "instr/frame", "x empty", "x quads", "x floor",
                "draws", "quads", "allocs", "us");
    const auto printRow = [&](const std::string& name, double ir, double floorIr, const Measured* m) {
        const auto ratio = [&](double base) { return ir > 0 && base > 0 ? ir / base : 0.0; };
        std::printf("%-19s %12.0f %8.1f %8.2f ", name.c_str(), ir, ratio(emptyInstructions), ratio(quadsInstructions));
        if (floorIr > 0) {
            std::printf("%8.2f", ratio(floorIr));
        } else {
            std::printf("%8s", "-");
        }
        if (m && m->quads >= 0) {
            std::printf(" %7.1f %7.1f %8.2f %8.1f", m->drawCalls, m->quads, m->allocations, m->microseconds);
        } else if (m) {
            std::printf(" %7.1f %7s %8.2f %8.1f", m->drawCalls, "-", m->allocations, m->microseconds);
        }
        std::printf("\n");
    };
    printRow("empty", emptyInstructions, -1, nullptr);
    printRow("quads (framework)", quadsInstructions, -1, nullptr);
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        printRow(rows[i].name, rows[i].instructions, rows[i + 1].instructions, &rows[i].measured);
        printRow(rows[i + 1].name, rows[i + 1].instructions, -1, &rows[i + 1].measured);
    }

    // Memory: each scene alone in a process of its own, on the null device,
    // whose texture uploads keep no pixels; then the real program on GL.
    const Memory title = memoryOf(self, "title");
    const auto mb = [](double bytes) { return bytes / (1024.0 * 1024.0); };
    std::printf("\nPeak memory against the bytes of the textures alive on the device at the end (tex MB, atlas\n"
                "pages whole, glyph pages one byte a texel) and the decoded RGBA8 bytes of the distinct pictures\n"
                "the scene's nodes show (pic MB):\n");
    std::printf("%-19s %9s %11s %9s %9s %9s %11s\n", "scene", "peak MB", "over empty", "tex MB", "textures", "pic MB",
                "over / tex");
    const auto printMemory = [&](const std::string& name, const Memory& mem) {
        if (mem.peakKb < 0) {
            std::printf("%-19s (failed)\n", name.c_str());
            return;
        }
        const double over = double(mem.peakKb - empty.peakKb) * 1024.0;
        std::printf("%-19s %9.1f %11.1f %9.1f %9.0f %9.1f %11.2f\n", name.c_str(), mem.peakKb / 1024.0, mb(over),
                    mb(mem.liveTextureBytes), mem.textures, mb(mem.pictureBytes),
                    mem.liveTextureBytes > 0 ? over / mem.liveTextureBytes : 0.0);
    };
    printMemory("empty", empty);
    printMemory("title", title);
    for (std::size_t i = 0; i < rows.size(); i += 2) printMemory(rows[i].name, rows[i].memory);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const long game = runQuietly({BENCH_GAME_PROGRAM, "--script", quitScript()}).peakKb;
    const long bare = runQuietly({BENCH_BARE_WINDOW_PROGRAM}).peakKb;
    if (game > 0 && bare > 0) {
        std::printf("real program to its first title frame on GL: peak %.1f MB, bare SDL + GL ES window %.1f MB;\n"
                    "  the %.1f MB between them against the title's %.1f MB of textures: %.2f x\n",
                    game / 1024.0, bare / 1024.0, (game - bare) / 1024.0, mb(title.liveTextureBytes),
                    title.liveTextureBytes > 0 ? (game - bare) * 1024.0 / title.liveTextureBytes : 0.0);
    }
    printStartupToTitle(counted);
    std::remove(quitScript().c_str());
    if (!counted) std::printf("(valgrind not found: no instruction counts)\n");
}

}  // namespace bench
