#pragma once
// A node whose drawn children can be warped by a grid effect: while an effect
// is set, the children are drawn into a texture and that texture is drawn as
// a mesh of W x H cells whose inner vertices the effect moves, each column
// along x and each row along y.
#include <vector>

#include "engine/action/Action.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class NodeGrid : public Node {
public:
    static NodeGrid* create();

    // Starts warping with a grid of `gridSize` cells (columns x rows): the
    // inner vertices of column i move `across[i]` design units along x, those
    // of row j `up[j]` along y (columns + 1 and rows + 1 values, from the
    // bottom left); the border vertices stay put. The mesh's fixed part is
    // made here when the grid's size changes, not at its first draw.
    void setGridWave(const Size& gridSize, const std::vector<float>& across, const std::vector<float>& up);
    // Draws the children plainly again.
    void clearGrid();
    bool isGridActive() const { return active_; }
    const Size& getGridSize() const { return gridSize_; }
    // The box that is captured, in this node's space; by default the union of
    // the children's bounding boxes.
    void setGridRect(const Rect& rect) {
        noteChanged();
        gridRect_ = rect;
        hasGridRect_ = true;
    }
    Rect getGridRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // Makes the capture's target as the grid joins the scene, so its first warped frame does not.
    void onEnter() override;

protected:
    NodeGrid() = default;
    ~NodeGrid() override;
    // The target sized for capturing `box` under `world` on `renderer`.
    RenderTexture& fitTarget(Renderer& renderer, const AffineTransform& world, const Rect& box);

    // Colours, texture coordinates and indices of a grid of gridSize_.
    void prepareMesh();

    Size gridSize_;
    std::vector<float> across_, up_;
    bool active_ = false;
    Rect gridRect_;
    bool hasGridRect_ = false;
    RefPtr<RenderTexture> target_;
    CaptureRecord lastCapture_;
    // The mesh of the last draw: colours, texture coordinates and indices
    // are set when the grid's size changes, positions every frame.
    Size meshSize_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    // Where each column's and each row's vertices lie this frame, on the
    // border (plain) and inside (moved by the wave); a vertex is a column's
    // term plus a row's.
    std::vector<Vec2> columnPlain_, columnMoved_, rowPlain_, rowMoved_;
};

// The liquid wave: inner vertices of a W x H grid sway on sine waves,
// `waves` full waves per run of `duration` seconds, `amplitude` design units.
class Liquid : public ActionInterval {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned waves, float amplitude);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Liquid* clone() const override;
    Liquid* reverse() const override { return nullptr; }

protected:
    Liquid() = default;

    Size gridSize_;
    unsigned waves_ = 0;
    float amplitude_ = 0.0f;
    // Kept between frames so a running wave allocates nothing.
    std::vector<float> dx_, dy_;
};

}  // namespace engine
