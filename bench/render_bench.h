#pragma once
// The render benchmark's scenes, shared by the Google Benchmark cases, the
// interleaved ratio table and the callgrind mode of bench/main.cpp.
#include <memory>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/render/Renderer.h"

namespace bench {

// The last scene is the raw-quad floor.
constexpr int kSceneCount = 5;
extern const char* const kSceneNames[kSceneCount];

// One scene of the benchmark running on a headless director (null renderer).
class RenderBenchScene {
public:
    // 0 empty, 1 list, 2 liquid, 3 transition, 4 raw quads.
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

// Prints, for every scene, instructions per frame (by running `self`, this
// program, under callgrind) as ratios to the empty scene and to the raw-quad
// floor, draw calls, quads and allocations per frame, and the CPU time per
// frame of interleaved rounds.
void printRenderTable(const std::string& self, int rounds, int framesPerRound);

// Instructions per frame of the scene `scene` of this program (`self --scene
// NAME --frames N`) under callgrind, building and settling left out; -1 when
// a run failed.
double instructionsPerFrame(const std::string& self, const char* scene, int frames);

}  // namespace bench
