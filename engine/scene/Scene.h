#pragma once
// Scenes and layers: full-screen nodes whose position is their bottom-left
// corner (the anchor only acts as the pivot of scale and rotation).
#include "engine/scene/Node.h"

namespace engine {

// The root of a screen. Its content size is the visible size.
class TransitionScene;

class Scene : public Node {
public:
    static Scene* create();
    // A scene holding `layer`; nullptr when `layer` is null (its build failed).
    static Scene* createWith(Node* layer);
    bool init() override;
    // This scene as a transition, else nullptr: the director asks every frame,
    // and a cast that fails walks the class tree.
    virtual TransitionScene* asTransition() { return nullptr; }

protected:
    Scene() = default;
};

// A full-screen container for the nodes of one screen or overlay.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

// A layer that draws a filled rectangle of its colour and opacity.
class ColorLayer : public Layer {
public:
    // Full visible size; the alpha becomes the layer's opacity.
    static ColorLayer* create(const Color4B& color);
    // `width` x `height` design units.
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    // Resizes the rectangle (design units).
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ColorLayer() = default;
};

}  // namespace engine
