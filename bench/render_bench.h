#pragma once
// The render benchmark's scenes, shared by the Google Benchmark cases, the
// interleaved ratio table and the callgrind mode of bench/main.cpp.
#include <memory>

#include "engine/app/HeadlessApp.h"
#include "engine/render/Renderer.h"

namespace bench {

constexpr int kSceneCount = 4;
extern const char* const kSceneNames[kSceneCount];

// One scene of the benchmark running on a headless director (null renderer).
class RenderBenchScene {
public:
    // 0 empty, 1 list, 2 liquid, 3 transition.
    explicit RenderBenchScene(int kind);
    ~RenderBenchScene();
    // One frame of 1/60 s with the scripted input of the scene.
    void frame();
    // What the last frame drew.
    const engine::RenderStats& stats() const;

private:
    struct ScrollScriptHolder;
    std::unique_ptr<engine::HeadlessApp> app_;
    std::unique_ptr<ScrollScriptHolder> script_;
    unsigned frameIndex_ = 0;
};

// Runs the scenes interleaved, round by round, and prints CPU time per frame
// as a ratio to the empty scene, with the draw statistics.
void printRenderRatios(int rounds, int framesPerRound);

}  // namespace bench
