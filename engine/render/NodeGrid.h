#pragma once
// A node whose drawn children can be warped by a grid effect: while an effect
// is set, the children are drawn into a texture and that texture is drawn as
// a mesh of W x H cells whose inner vertices the device sways on a wave. The
// texture keeps its picture while the children draw as before, so a frame
// where only the wave moves draws nothing into it.
#include "engine/action/Action.h"
#include "engine/render/GridMesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class NodeGrid : public Node {
public:
    static NodeGrid* create();

    // Starts warping with a grid of `gridSize` cells (columns x rows) whose
    // inner vertices sway on `wave`, distances measured from the bottom left
    // of the captured box. The mesh is made here when the grid's size
    // changes, not at its first draw. A new wave alone costs no new frame
    // while the grid draws straight onto the screen.
    void setGridWave(const Size& gridSize, const GridWave& wave);
    // Draws the children plainly again.
    void clearGrid();
    bool isGridActive() const { return active_; }
    const Size& getGridSize() const { return gridSize_; }
    // The wave set last (none before the first).
    GridWave getGridWave() const { return mesh_ ? mesh_->getWave() : GridWave{}; }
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
    // The captured box: the grid rect, or the children's union while nothing below changed.
    Rect currentBox();
    // Whether the target still holds what the children would draw into it now.
    bool pictureIsCurrent(const Renderer& renderer) const;

    Size gridSize_;
    bool active_ = false;
    Rect gridRect_;
    bool hasGridRect_ = false;
    RefPtr<RenderTexture> target_;
    RefPtr<GridMesh> mesh_;
    CaptureRecord lastCapture_;
    // The box as of content stamp boxStamp_; the content stamp the target's picture was drawn at.
    Rect box_;
    unsigned boxStamp_ = ~0u;
    unsigned pictureStamp_ = ~0u;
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
    NodeGrid* grid_ = nullptr;  // the target, when it is a grid
};

}  // namespace engine
