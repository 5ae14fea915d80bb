/*
 * Fills a flat grid's vertex and index lists in one pass. Vertices go row by row, and neighbouring
 * cells share them through the indices. A size that init refuses leaves both lists empty.
 */
#include "engine/render/GridMesh.h"

#include "engine/base/Log.h"

namespace engine {

GridMesh* GridMesh::create(int columns, int rows) {
    auto* mesh = new GridMesh();
    return autoreleaseIfBuilt(mesh, mesh->init(columns, rows));
}

bool GridMesh::init(int columns, int rows) {
    // 254x256 cells need 65535 vertices and pass; 255x255 need 65536 and are refused.
    if (columns < 1 || rows < 1 || (columns + 1) * (rows + 1) > 65535) {
        log("grid of %dx%d cells cannot be drawn", columns, rows);
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    vertices_.resize(std::size_t(columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            Vertex& vertex = vertices_[std::size_t(j) * (columns + 1) + i];
            vertex.position = Vec2(float(i), float(j));
            vertex.color = Color4B(255, 255, 255, 255);
            vertex.texCoord = Vec2(float(i) / float(columns), float(j) / float(rows));
        }
    }
    indices_.reserve(std::size_t(columns) * rows * 6);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // With 2 columns a row holds 3 vertices, so cell (1, 0) gets bl 1, br 2, tl 4 and tr
            // 5.
            const auto bl = uint16_t(j * (columns + 1) + i);
            const auto br = uint16_t(bl + 1);
            const auto tl = uint16_t(bl + columns + 1);
            const auto tr = uint16_t(tl + 1);
            indices_.insert(indices_.end(), {bl, br, tl, tl, br, tr});
        }
    }
    return true;
}

}  // namespace engine
