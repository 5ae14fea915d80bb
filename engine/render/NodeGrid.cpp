#include "engine/render/NodeGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Keeps the captured texture within what every GL ES 2.0 device can hold.
constexpr float kMaxTargetPixels = 2048.0f;
// How far along the liquid wave one design unit of the grid goes.
constexpr float kLiquidRadiansPerUnit = 0.01f;
}  // namespace

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    return autoreleaseIfBuilt(node, node->init());
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGridWave(const Size& gridSize, const GridWave& wave) {
    const int columns = std::max(1, int(gridSize.width));
    const int rows = std::max(1, int(gridSize.height));
    if (!mesh_ || mesh_->getColumns() != columns || mesh_->getRows() != rows) {
        GridMesh* mesh = GridMesh::create(columns, rows);
        if (!mesh) return;
        mesh_ = mesh;
        gridSize_ = Size(float(columns), float(rows));
    } else if (active_) {
        if (mesh_->getWave() == wave) return;
        mesh_->setWave(wave);
        // Draws kept on the screen send the mesh's wave as it is when sent;
        // a picture drawn with the old one must be drawn again.
        if (mesh_->isDrawnIntoTarget()) noteChanged();
        return;
    }
    mesh_->setWave(wave);
    active_ = true;
    noteChanged();
}

void NodeGrid::clearGrid() {
    if (active_) noteChanged();
    active_ = false;
}

RenderTexture& NodeGrid::fitTarget(Renderer& renderer, const AffineTransform& world, const Rect& box) {
    // Capture at the resolution the grid is shown at.
    const float worldScale = std::max(std::hypot(world.a, world.b), std::hypot(world.c, world.d));
    float pixelScale = std::max(worldScale * renderer.getFrameScale(), 0.01f);
    pixelScale = std::min(pixelScale, kMaxTargetPixels / std::max(box.size.width, box.size.height));
    if (!target_) {
        target_ = RenderTexture::create(box.size.width, box.size.height, pixelScale);
    } else {
        target_->resize(box.size.width, box.size.height, pixelScale);
    }
    return *target_;
}

void NodeGrid::onEnter() {
    Node::onEnter();
    Renderer* renderer = Renderer::current();
    const Rect box = getGridRect();
    if (!renderer || box.size.width <= 0 || box.size.height <= 0) return;
    // From the renderer's pool when a grid of this size was shown before.
    fitTarget(*renderer, getNodeToWorldTransform(), box).prepareTarget(*renderer);
}

// An explicit rectangle wins. Otherwise the node's own content box, if it has an area, starts the
// union; if not, the first child box with an area does, so that the point (0, 0) isn't drawn into
// the result. The result is an empty Rect when nothing has an area.
Rect NodeGrid::getGridRect() const {
    if (hasGridRect_) return gridRect_;
    bool any = contentSize_.width > 0 && contentSize_.height > 0;
    float x0 = 0, y0 = 0, x1 = contentSize_.width, y1 = contentSize_.height;
    for (Node* child : children_) {
        const Rect box = child->getBoundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        if (!any) {
            x0 = box.getMinX(), y0 = box.getMinY(), x1 = box.getMaxX(), y1 = box.getMaxY();
            any = true;
        } else {
            x0 = std::min(x0, box.getMinX()), y0 = std::min(y0, box.getMinY());
            x1 = std::max(x1, box.getMaxX()), y1 = std::max(y1, box.getMaxY());
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

Rect NodeGrid::currentBox() {
    // Every change below, and to this node's size or rect, stamps its content.
    if (boxStamp_ != contentStamp_) {
        box_ = getGridRect();
        boxStamp_ = contentStamp_;
    }
    return box_;
}

bool NodeGrid::pictureIsCurrent(const Renderer& renderer) const {
    const Texture2D* picture = target_->getTexture();
    if (pictureStamp_ != contentStamp_ || lastCapture_.target != picture ||
        lastCapture_.rendererSerial != renderer.getSerial() || lastCapture_.targetRevision != picture->getRevision()) {
        return false;
    }
    // The same children drew the same draws: the texels they sampled must be the same too.
    for (const CaptureRecord::Command& command : lastCapture_.commands) {
        if (command.texture && command.texture->getRevision() != command.revision) return false;
    }
    return true;
}

void NodeGrid::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    const Rect box = active_ ? currentBox() : Rect();
    if (!active_ || box.size.width <= 0 || box.size.height <= 0) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // Noted as every walk notes it: a parent keeps runs of children that stood still.
    visitedStamp_ = contentStamp_;
    visitedRevision_ = revision_;
    if (!visible_) return;
    renderer.countKeptNode();
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    RenderTexture& target = fitTarget(renderer, world, box);
    if (!pictureIsCurrent(renderer)) {
        // Noted before drawing: a change made while drawing shows in the next frame.
        pictureStamp_ = contentStamp_;
        // Children that draw as they did last time still leave the picture as it is.
        renderer.beginCapture(target, lastCapture_);
        sortChildrenIfNeeded();
        const AffineTransform toBox{1, 0, 0, 1, -box.origin.x, -box.origin.y};
        for (Node* child : children_) child->visit(renderer, toBox);
        renderer.endCapture();
    }
    GridPlacement placement;
    placement.columns = mesh_->getColumns();
    placement.rows = mesh_->getRows();
    placement.cell = Size(box.size.width / float(placement.columns), box.size.height / float(placement.rows));
    placement.origin = world.apply(box.origin);
    placement.xAxis = Vec2(world.a, world.b);
    placement.yAxis = Vec2(world.c, world.d);
    renderer.drawGridWave(target.getTexture(), *mesh_, placement);
}

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    auto* action = new Liquid();
    action->initWithDuration(duration);
    action->gridSize_ = gridSize;
    action->waves_ = waves;
    action->amplitude_ = amplitude;
    return autoreleaseIfBuilt(action, true);
}

void Liquid::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    grid_ = dynamic_cast<NodeGrid*>(target);
    update(0.0f);
}

void Liquid::update(float t) {
    if (!grid_) return;
    // `waves` whole turns a run; only the turn's fraction matters to the sine,
    // and a small phase keeps the device's sine as exact as ours.
    const float turns = t * float(waves_);
    const float phase = (turns - std::floor(turns)) * 2.0f * std::numbers::pi_v<float>;
    grid_->setGridWave(gridSize_, GridWave{amplitude_, phase, kLiquidRadiansPerUnit});
}

void Liquid::stop() {
    if (grid_) grid_->clearGrid();
    ActionInterval::stop();
}

// Copies the settings only; the target and progress stay behind.
Liquid* Liquid::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }

}  // namespace engine
