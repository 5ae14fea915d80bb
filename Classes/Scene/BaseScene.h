#pragma once
// The base of every full-screen layer of the game's scenes: the visible size,
// taken once, and a dark strip along the bottom edge behind the banner ad.
#include <functional>

#include "UI/TextBoxes.h"
#include "engine/scene/Scene.h"

namespace engine {
class Action;
}  // namespace engine

class BaseScene : public engine::Layer {
public:
    // Z-order of the strip: above every child a scene adds below it.
    static constexpr int kBottomStripZOrder = 999;
    // Height of the strip in design units (the answer cards keep above it).
    static constexpr float kBottomStripHeight = TextBoxes::kBottomStripHeight;

    // A scene holding one plain BaseScene.
    static engine::Scene* createScene();
    static BaseScene* create();
    // Derived scenes call this first and stop when it fails.
    bool init() override;

protected:
    BaseScene();

    // Runs `next` on this scene after `seconds` of scaled time; the action that does it.
    engine::Action* runAfter(float seconds, std::function<void()> next);

    engine::ColorLayer* bottomStrip = nullptr;
    engine::Size visibleSize;
};
