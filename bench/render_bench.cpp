// Frame cost of the drawing engine, headless on the null device: the scene
// traversal, batching and submission the game pays on the CPU each frame.
// Scenes: (a) empty, (b) a scrolling list of 24 cells, (c) five liquid grids
// over a full stage picture, (d) a cross-fade half way between two (c)
// scenes, and (e) the raw-quad floor: as many quads as the list keeps after
// clipping, submitted by one node from one texture.
// Time is virtual (dt exactly 1/60), randomness seeded, the scrolling scripted.
//
// The table, measured in one run: instructions per frame (callgrind, when
// valgrind is installed: the frame loop counted with and without the measured
// frames, so building and settling drop out) as ratios to (a) and to (e);
// the most draw calls of a frame, quads and heap allocations per frame; CPU time per frame from
// interleaved rounds. One scene alone, for callgrind by hand:
//   valgrind --tool=callgrind --toggle-collect='engine::Director::mainLoop(float)'
//       build/bench/contrio_bench --scene list --frames 600
#include "bench/render_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "bench/alloc_count.h"
#include "bench/child_runs.h"

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr unsigned kSeed = 20261223;
const char* const kFont = "rounded-mplus-1m-bold.ttf";

// The pictures are files in the scene's writable folder, loaded by bare name
// as the game loads its own (so the small ones share atlas pages).
void addPicture(const std::string& folder, const std::string& name, int width, int height, Color4B color) {
    Image::generate(width, height, [&](int, int) { return color; }).savePNG(folder + name);
}

void preparePictures(const std::string& folder) {
    addPicture(folder, "bench_stage", 640, 1136, Color4B(200, 190, 170, 255));
    addPicture(folder, "bench_cell", 600, 195, Color4B(255, 255, 255, 255));
    addPicture(folder, "bench_badge", 60, 60, Color4B(255, 200, 40, 255));
    addPicture(folder, "bench_murmur", 240, 160, Color4B(30, 30, 30, 200));
    for (int i = 0; i < 3; ++i) addPicture(folder, "bench_ending_" + std::to_string(i), 64, 64, Color4B(90, 90, 200, 255));
    for (int i = 0; i < 24; ++i) addPicture(folder, "bench_chara_" + std::to_string(i), 96, 96, Color4B(200, 90, 90, 255));
}

Label* label(const std::string& text, float size, Color4B color) {
    Label* l = Label::createWithTTF(text, kFont, size, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top);
    if (l) l->setTextColor(color);
    return l;
}

// (b): the stage list's shape: 24 cells of a background, a scene label, a
// title, three ending icons, a character icon, a free icon and a badge.
Scene* buildList() {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(246, 240, 228, 255)));
    const Size view(640, 936);
    ScrollView* list = ScrollView::create();
    list->setContentSize(view);
    list->setPosition(0, 100);
    list->setSwallowTouches(false);
    const float cellHeight = 195, gap = 20;
    const float total = 24 * (cellHeight + gap) + gap;
    list->setInnerContainerSize(Size(view.width, total));
    const char* titles[4] = {"新闻发布会上的道歉", "关于网上的不当言论", "对不起，全是我的错", "请再给我一次机会"};
    for (int i = 0; i < 24; ++i) {
        Node* cell = Node::create();
        cell->setPosition(view.width / 2, gap + cellHeight / 2 + float(i) * (cellHeight + gap));
        cell->addChild(Sprite::create("bench_cell"));
        char scene_[16];
        std::snprintf(scene_, sizeof scene_, "scene %02d", i + 1);
        if (Label* l = label(scene_, 33, Color4B(255, 255, 255, 255))) {
            l->setPosition(-150, 70);
            cell->addChild(l);
        }
        if (Label* l = label(titles[i % 4], 25, Color4B(26, 26, 26, 255))) {
            l->setPosition(0, 30);
            cell->addChild(l);
        }
        for (int j = 0; j < 3; ++j) {
            Sprite* icon = Sprite::create("bench_ending_" + std::to_string(j));
            icon->setScale(0.75f);
            icon->setPosition(float(j - 1) * 60, -30);
            cell->addChild(icon);
        }
        Sprite* chara = Sprite::create("bench_chara_" + std::to_string(i));
        chara->setPosition(-230, -20);
        cell->addChild(chara);
        Sprite* extra = Sprite::create("bench_ending_0");
        extra->setPosition(160, -30);
        cell->addChild(extra);
        Sprite* badge = Sprite::create("bench_badge");
        badge->setPosition(240, 50);
        cell->addChild(badge);
        list->addChild(cell);
    }
    list->setContentOffset(Vec2(0, view.height - total));
    scene->addChild(list);
    return scene;
}

// (c): a stage picture under five liquid-warped murmur pictures.
Scene* buildLiquid() {
    Scene* scene = Scene::create();
    Sprite* stage = Sprite::create("bench_stage");
    stage->setPosition(320, 568);
    scene->addChild(stage);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> scale(0.6f, 1.0f);
    const Vec2 places[5] = {{440, 938}, {180, 868}, {380, 568}, {220, 388}, {540, 298}};
    for (const Vec2& p : places) {
        NodeGrid* grid = NodeGrid::create();
        grid->addChild(Sprite::create("bench_murmur"));
        grid->setPosition(p);
        grid->setScale(scale(random));
        grid->runAction(RepeatForever::create(Liquid::create(5.0f, Size(32, 24), 5, 5.0f)));
        scene->addChild(grid);
    }
    return scene;
}

// (e): the floor the list is measured against: the quads it keeps after
// clipping (105 in its first version), one node, one texture, one call.
constexpr int kFloorQuads = 105;

class RawQuads : public Node {
public:
    static RawQuads* create() {
        auto* node = new RawQuads();
        return autoreleaseIfBuilt(node, node->init());
    }
    bool init() override {
        if (!Node::init()) return false;
        texture_ = TextureCache::getInstance()->addImage("bench_badge");
        if (!texture_) return false;
        const Rect uv = texture_->uvFor(Rect(0, 0, 60, 60));
        for (int i = 0; i < kFloorQuads; ++i) {
            const float x = float(i % 10) * 64, y = float(i / 10) * 100;
            quads_[i] = Quad::make(AffineTransform::identity(), Rect(x, y, 60, 60), uv,
                                   Color4B(255, 255, 255, 255));
        }
        return true;
    }
    void draw(Renderer& renderer, const AffineTransform&) override {
        // Submitted afresh every frame: the director must not show this frame again in place of the next.
        noteChanged();
        renderer.drawQuads(texture_, quads_, kFloorQuads);
    }

private:
    Texture2D* texture_ = nullptr;
    Quad quads_[kFloorQuads];
};

Scene* buildFloor() {
    Scene* scene = Scene::create();
    scene->addChild(RawQuads::create());
    return scene;
}

// Scripted drags on the list: one every second, seeded lengths, up or down.
class ScrollScript {
public:
    void frame(unsigned index) {
        const unsigned phase = index % 60;
        if (phase == 0) {
            from_ = Vec2(320, 568);
            step_ = std::uniform_real_distribution<float>(-40, 40)(random_);
            Director::getInstance()->queueTouch(TouchPhase::Began, 0, from_);
        } else if (phase <= 10) {
            from_ += Vec2(0, step_);
            Director::getInstance()->queueTouch(phase == 10 ? TouchPhase::Ended : TouchPhase::Moved, 0, from_);
        }
    }

private:
    std::mt19937 random_{kSeed};
    Vec2 from_;
    float step_ = 0;
};

}  // namespace

namespace bench {

const char* const kSceneNames[kSceneCount] = {"empty", "list", "liquid", "transition", "quads"};

struct RenderBenchScene::ScrollScriptHolder {
    ScrollScript script;
};

RenderBenchScene::RenderBenchScene(int kind) : app_(std::make_unique<HeadlessApp>()) {
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(CONTRIO_RESOURCES_DIR);
    files->clearSearchPaths();
    files->addSearchPath("fonts");
    // Each scene loads its pictures afresh from its own folder.
    TextureCache::getInstance()->removeAllTextures();
    preparePictures(app_->getWritablePath());
    Director* director = Director::getInstance();
    switch (kind) {
    case 0:
        director->runWithScene(Scene::create());
        break;
    case 1:
        director->runWithScene(buildList());
        script_ = std::make_unique<ScrollScriptHolder>();
        break;
    case 2:
        director->runWithScene(buildLiquid());
        break;
    case 4:
        director->runWithScene(buildFloor());
        break;
    default:
        director->runWithScene(buildLiquid());
        app_->step(kDt);
        // So long that every measured frame draws both scenes at an even mix:
        // one frame swaps the transition in, one long step takes it half way.
        director->replaceScene(TransitionCrossFade::create(1e4f, buildLiquid()));
        app_->step(kDt);
        app_->step(5e3f);
        break;
    }
    // Settle: the scene swap, first glyphs, first captures, and in the list
    // two scripted drags, so what grows on first use has grown.
    for (int i = 0; i < 130; ++i) frame();
}

RenderBenchScene::~RenderBenchScene() = default;

void RenderBenchScene::frame() {
    if (script_) script_->script.frame(frameIndex_);
    ++frameIndex_;
    app_->step(kDt);
}

const RenderStats& RenderBenchScene::stats() const { return Director::getInstance()->getRenderer()->getStats(); }

}  // namespace bench

namespace {

void BM_RenderFrame(benchmark::State& state) {
    bench::RenderBenchScene scene(int(state.range(0)));
    for (auto _ : state) scene.frame();
    const RenderStats& s = scene.stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["texture_binds"] = s.textureBinds;
    state.counters["fb_switches"] = s.framebufferSwitches;
    state.SetLabel(bench::kSceneNames[state.range(0)]);
}
BENCHMARK(BM_RenderFrame)->DenseRange(0, bench::kSceneCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace bench {

// Instructions per frame of `scene` under callgrind: (frames - no frames) / frames.
double instructionsPerFrame(const std::string& self, const char* scene, int frames) {
    auto run = [&](int n) {
        return callgrindTotal("--toggle-collect='engine::Director::mainLoop(float)'",
                              "'" + self + "' --scene " + scene + " --frames " + std::to_string(n),
                              "render-" + std::string(scene) + "." + std::to_string(n));
    };
    const double without = run(0), with = run(frames);
    return without < 0 || with < 0 ? -1 : (with - without) / frames;
}

void printRenderTable(const std::string& self, int rounds, int framesPerRound) {
    double seconds[kSceneCount] = {};
    double allocations[kSceneCount] = {};
    RenderStats last[kSceneCount];
    unsigned mostDraws[kSceneCount] = {};
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < kSceneCount; ++kind) {
            RenderBenchScene scene(kind);
            const std::uint64_t allocatedBefore = allocationCount();
            const double start = processSeconds();
            for (int f = 0; f < framesPerRound; ++f) {
                scene.frame();
                mostDraws[kind] = std::max(mostDraws[kind], scene.stats().drawCalls);
            }
            seconds[kind] += processSeconds() - start;
            allocations[kind] += double(allocationCount() - allocatedBefore);
            last[kind] = scene.stats();
        }
    }
    const bool counted = valgrindInstalled();
    double instructions[kSceneCount];
    for (int kind = 0; kind < kSceneCount; ++kind) instructions[kind] = counted ? instructionsPerFrame(self, kSceneNames[kind], 600) : -1;
    const double frames = double(rounds) * framesPerRound;
    const int floor = kSceneCount - 1;
    std::printf("\nRender frame cost (null device, dt 1/60; instructions from callgrind over 600 frames,\n"
                "time from %d interleaved rounds of %d frames):\n", rounds, framesPerRound);
    std::printf("%-11s %12s %9s %9s %11s %7s %13s %10s\n", "scene", "instr/frame", "x empty", "x quads", "most draws",
                "quads", "allocs/frame", "us/frame");
    for (int kind = 0; kind < kSceneCount; ++kind) {
        const double ir = instructions[kind];
        auto ratio = [&](int base) { return ir >= 0 && instructions[base] > 0 ? ir / instructions[base] : 0.0; };
        std::printf("%-11s %12.0f %9.1f %9.2f %11u %7u %13.2f %10.2f\n", kSceneNames[kind], ir, ratio(0), ratio(floor),
                    mostDraws[kind], last[kind].quads, allocations[kind] / frames, seconds[kind] / frames * 1e6);
    }
    if (!counted) std::printf("(valgrind not found: no instruction counts)\n");
}

}  // namespace bench
