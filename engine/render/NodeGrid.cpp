#include "engine/render/NodeGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Keeps the captured texture within what every GL ES 2.0 device can hold.
constexpr float kMaxTargetPixels = 2048.0f;
}  // namespace

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    return autoreleaseIfBuilt(node, node->init());
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGridOffsets(const Size& gridSize, const std::vector<Vec2>& offsets) {
    const int columns = std::max(1, int(gridSize.width));
    const int rows = std::max(1, int(gridSize.height));
    if ((columns + 1) * (rows + 1) > 65535) {
        log("grid of %dx%d cells is too fine", columns, rows);
        return;
    }
    if (offsets.size() != std::size_t(columns + 1) * (rows + 1)) {
        log("grid offsets: %zu given for %dx%d cells", offsets.size(), columns, rows);
        return;
    }
    gridSize_ = Size(float(columns), float(rows));
    offsets_.assign(offsets.begin(), offsets.end());
    // The border stays put so the warped picture keeps its frame.
    for (int i = 0; i <= columns; ++i) offsets_[std::size_t(i)] = offsets_[std::size_t(rows) * (columns + 1) + i] = Vec2();
    for (int j = 1; j < rows; ++j) {
        offsets_[std::size_t(j) * (columns + 1)] = offsets_[std::size_t(j) * (columns + 1) + columns] = Vec2();
    }
    active_ = true;
}

void NodeGrid::clearGrid() { active_ = false; }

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

void NodeGrid::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    const Rect box = active_ ? getGridRect() : Rect();
    if (!active_ || box.size.width <= 0 || box.size.height <= 0) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // Children that draw as they did last frame leave the captured picture as it is.
    renderer.beginCapture(fitTarget(renderer, world, box), lastCapture_);
    sortChildrenIfNeeded();
    const AffineTransform toBox{1, 0, 0, 1, -box.origin.x, -box.origin.y};
    for (Node* child : children_) child->visit(renderer, toBox);
    renderer.endCapture();

    const int columns = int(gridSize_.width), rows = int(gridSize_.height);
    if (!(meshSize_ == gridSize_)) {
        meshSize_ = gridSize_;
        // Colours and texture coordinates depend on the grid's size alone; the
        // captured texture's rows run bottom-up, like the grid.
        vertices_.resize(std::size_t(columns + 1) * (rows + 1));
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                Vertex& vertex = vertices_[std::size_t(j) * (columns + 1) + i];
                vertex.color = Color4B(255, 255, 255, 255);
                vertex.texCoord = Vec2(float(i) / float(columns), float(j) / float(rows));
            }
        }
        indices_.clear();
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const auto bl = uint16_t(j * (columns + 1) + i);
                const auto br = uint16_t(bl + 1);
                const auto tl = uint16_t(bl + columns + 1);
                const auto tr = uint16_t(tl + 1);
                indices_.insert(indices_.end(), {bl, br, tl, tl, br, tr});
            }
        }
    }
    // Each vertex is its place on the box plus its offset, through the world
    // transform: the box's steps and the offsets go through its linear part.
    const Vec2 origin = world.apply(box.origin);
    const float stepX = box.size.width / float(columns), stepY = box.size.height / float(rows);
    const Vec2 acrossStep(world.a * stepX, world.b * stepX), upStep(world.c * stepY, world.d * stepY);
    for (int j = 0; j <= rows; ++j) {
        const Vec2 rowStart(origin.x + upStep.x * float(j), origin.y + upStep.y * float(j));
        const std::size_t first = std::size_t(j) * (columns + 1);
        for (int i = 0; i <= columns; ++i) {
            const Vec2& offset = offsets_[first + i];
            const float x = rowStart.x + acrossStep.x * float(i) + world.a * offset.x + world.c * offset.y;
            const float y = rowStart.y + acrossStep.y * float(i) + world.b * offset.x + world.d * offset.y;
            vertices_[first + i].position = Vec2(x, y);
        }
    }
    renderer.drawTriangles(target_->getTexture(), vertices_.data(), vertices_.size(), indices_.data(),
                           indices_.size());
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
    update(0.0f);
}

void Liquid::update(float t) {
    auto* grid = dynamic_cast<NodeGrid*>(target_);
    if (!grid) return;
    const int columns = std::max(1, int(gridSize_.width));
    const int rows = std::max(1, int(gridSize_.height));
    const Rect box = grid->getGridRect();
    // x sways with the column, y with the row: one sine per column and per row.
    const float phase = t * std::numbers::pi_v<float> * 2.0f * float(waves_);
    dx_.resize(std::size_t(columns) + 1);
    dy_.resize(std::size_t(rows) + 1);
    for (int i = 0; i <= columns; ++i) {
        dx_[std::size_t(i)] = std::sin(phase + box.size.width * float(i) / float(columns) * 0.01f) * amplitude_;
    }
    for (int j = 0; j <= rows; ++j) {
        dy_[std::size_t(j)] = std::sin(phase + box.size.height * float(j) / float(rows) * 0.01f) * amplitude_;
    }
    offsets_.resize(std::size_t(columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) offsets_[std::size_t(j) * (columns + 1) + i] = Vec2(dx_[i], dy_[j]);
    }
    grid->setGridOffsets(gridSize_, offsets_);
}

void Liquid::stop() {
    if (auto* grid = dynamic_cast<NodeGrid*>(target_)) grid->clearGrid();
    ActionInterval::stop();
}

Liquid* Liquid::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }

}  // namespace engine
