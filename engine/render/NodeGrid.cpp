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

// amplitude * sin(start + k * step) for k = 0 .. count - 1 into `out`, by
// turning one (sin, cos) pair a step at a time (in double, so the error
// stays far below a texel over a grid's few dozen steps).
void sineSteps(float start, float step, float amplitude, std::size_t count, std::vector<float>& out) {
    out.resize(count);
    double s = std::sin(double(start)), c = std::cos(double(start));
    const double ds = std::sin(double(step)), dc = std::cos(double(step));
    for (std::size_t k = 0; k < count; ++k) {
        out[k] = float(s) * amplitude;
        const double next = s * dc + c * ds;
        c = c * dc - s * ds;
        s = next;
    }
}
}  // namespace

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    return autoreleaseIfBuilt(node, node->init());
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGridWave(const Size& gridSize, const std::vector<float>& across, const std::vector<float>& up) {
    const int columns = std::max(1, int(gridSize.width));
    const int rows = std::max(1, int(gridSize.height));
    if ((columns + 1) * (rows + 1) > 65535) {
        log("grid of %dx%d cells is too fine", columns, rows);
        return;
    }
    if (across.size() != std::size_t(columns) + 1 || up.size() != std::size_t(rows) + 1) {
        log("grid wave: %zu and %zu given for %dx%d cells", across.size(), up.size(), columns, rows);
        return;
    }
    gridSize_ = Size(float(columns), float(rows));
    across_.assign(across.begin(), across.end());
    up_.assign(up.begin(), up.end());
    active_ = true;
    prepareMesh();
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

    // Each vertex is its place on the box plus its column's and its row's
    // shift, through the world transform: a column's term plus a row's.
    const int columns = int(gridSize_.width), rows = int(gridSize_.height);
    const Vec2 origin = world.apply(box.origin);
    const float stepX = box.size.width / float(columns), stepY = box.size.height / float(rows);
    for (int i = 0; i <= columns; ++i) {
        const Vec2 plain(world.a * stepX * float(i), world.b * stepX * float(i));
        columnPlain_[i] = plain;
        columnMoved_[i] = Vec2(plain.x + world.a * across_[i], plain.y + world.b * across_[i]);
    }
    for (int j = 0; j <= rows; ++j) {
        const Vec2 plain(origin.x + world.c * stepY * float(j), origin.y + world.d * stepY * float(j));
        rowPlain_[j] = plain;
        rowMoved_[j] = Vec2(plain.x + world.c * up_[j], plain.y + world.d * up_[j]);
    }
    Vertex* vertex = vertices_.data();
    for (int j = 0; j <= rows; ++j) {
        const bool borderRow = j == 0 || j == rows;
        const Vec2 rowPlain = rowPlain_[j], rowMoved = rowMoved_[j];
        vertex->position = rowPlain + columnPlain_[0];
        ++vertex;
        if (borderRow) {
            for (int i = 1; i < columns; ++i, ++vertex) vertex->position = rowPlain + columnPlain_[i];
        } else {
            for (int i = 1; i < columns; ++i, ++vertex) vertex->position = rowMoved + columnMoved_[i];
        }
        vertex->position = rowPlain + columnPlain_[columns];
        ++vertex;
    }
    renderer.drawTriangles(target_->getTexture(), vertices_.data(), vertices_.size(), indices_.data(),
                           indices_.size());
}

void NodeGrid::prepareMesh() {
    if (meshSize_ == gridSize_) return;
    meshSize_ = gridSize_;
    const int columns = int(gridSize_.width), rows = int(gridSize_.height);
    // The captured texture's rows run bottom-up, like the grid.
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
    columnPlain_.resize(std::size_t(columns) + 1);
    columnMoved_.resize(std::size_t(columns) + 1);
    rowPlain_.resize(std::size_t(rows) + 1);
    rowMoved_.resize(std::size_t(rows) + 1);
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
    // x sways with the column, y with the row: one sine per column and per
    // row, each column's a step further along the wave than the last.
    const float phase = t * std::numbers::pi_v<float> * 2.0f * float(waves_);
    sineSteps(phase, box.size.width * 0.01f / float(columns), amplitude_, std::size_t(columns) + 1, dx_);
    sineSteps(phase, box.size.height * 0.01f / float(rows), amplitude_, std::size_t(rows) + 1, dy_);
    grid->setGridWave(gridSize_, dx_, dy_);
}

void Liquid::stop() {
    if (auto* grid = dynamic_cast<NodeGrid*>(target_)) grid->clearGrid();
    ActionInterval::stop();
}

Liquid* Liquid::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }

}  // namespace engine
