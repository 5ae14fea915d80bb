/*
 * Builds full-screen nodes in two steps: a static create allocates the object, then passes it with
 * the result of its init to autoreleaseIfBuilt. Scene and Layer take the director's visible size
 * at that moment, and nothing here adjusts it later. A colour layer runs Layer::init first, then
 * replaces that size with its own.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Full-screen nodes: placed by their corner, scaled and turned about their centre.
void makeFullScreen(Node& node) {
    // Without this the centre anchor set next would also shift the node, putting its middle on the
    // position.
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint(Vec2(0.5f, 0.5f));
    node.setContentSize(Director::getInstance()->getVisibleSize());
}

}  // namespace

Scene* Scene::create() {
    auto* scene = new Scene();
    return autoreleaseIfBuilt(scene, scene->init());
}

Scene* Scene::createWith(Node* layer) {
    if (!layer) return nullptr;
    Scene* scene = create();
    scene->addChild(layer);
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    makeFullScreen(*this);
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    return autoreleaseIfBuilt(layer, layer->init());
}

bool Layer::init() {
    if (!Node::init()) return false;
    makeFullScreen(*this);
    return true;
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    const Size size = Director::getInstance()->getVisibleSize();
    return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    return autoreleaseIfBuilt(layer, layer->initWithColor(color, width, height));
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the full visible size and would overwrite this one.
    changeWidthAndHeight(width, height);
    return true;
}

void ColorLayer::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    renderer.fillRect(transform, Rect(Vec2(), getContentSize()), Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
