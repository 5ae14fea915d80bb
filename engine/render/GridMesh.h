#pragma once
// A grid's fixed mesh and the wave it sways on, shared by the grid node and
// the frames the renderer keeps. A kept frame sends the wave as it is when
// the frame is sent, so a grid whose wave alone moves needs no new frame.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class GridMesh : public Ref {
public:
    // The mesh of columns x rows cells as drawGridWave takes it: positions
    // the column and row, white, texture coordinates 0..1 from the bottom
    // left (a capture's rows run bottom-up too). Autoreleased; nullptr when
    // uint16_t indices cannot number its vertices.
    static GridMesh* create(int columns, int rows);

    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    const std::vector<Vertex>& getVertices() const { return vertices_; }
    const std::vector<uint16_t>& getIndices() const { return indices_; }

    const GridWave& getWave() const { return wave_; }
    void setWave(const GridWave& wave) { wave_ = wave; }
    // Whether the mesh was last drawn into a render target: that picture
    // keeps the wave it was drawn with, so a new wave needs a new frame.
    // Set by the renderer at each draw.
    bool isDrawnIntoTarget() const { return drawnIntoTarget_; }
    void setDrawnIntoTarget(bool into) { drawnIntoTarget_ = into; }

private:
    GridMesh() = default;
    bool init(int columns, int rows);

    int columns_ = 0, rows_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    GridWave wave_;
    bool drawnIntoTarget_ = true;
};

}  // namespace engine
