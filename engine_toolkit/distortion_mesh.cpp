/*
 * Builds and draws a bendable picture from one row-by-row vector of vertices. SetTextureRect
 * derives the cell size from the region and lays out positions and texture coordinates; Clear and
 * SetDisplacement then reuse that cell size, so they need it set first. Its divisor is the size of
 * the current texture, so the texture has to be chosen before the region. Render copies the
 * vertices into quads and hands them to the engine.
 */
#include "engine_toolkit/distortion_mesh.h"

#include <cstddef>

Distortion_Mesh::Distortion_Mesh(int columns, int rows) {
    engine_ = Engine_Create(k_Engine_Version);
    // Fewer than two vertices a side make no cell (and a zero divisor); a huge grid from a script
    // would only exhaust memory.
    if (columns < 2 || rows < 2 || columns > k_Max_Side || rows > k_Max_Side) {
        // Both counts stay 0 here, so At answers null for any position and the loops over the grid
        // do not run.
        return;
    }
    columns_ = columns;
    rows_ = rows;
    vertices_.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
}

Distortion_Mesh::~Distortion_Mesh() {
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

Vertex* Distortion_Mesh::At(int column, int row) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
        return nullptr;
    }
    // Row by row: with 5 columns, column 2 of row 3 is at index 3 * 5 + 2 = 17.
    return &vertices_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

const Vertex* Distortion_Mesh::GetVertex(int column, int row) const {
    return const_cast<Distortion_Mesh*>(this)->At(column, row);
}

// Resets displaced vertices to their grid points as well; colour and depth are left alone.
void Distortion_Mesh::SetTextureRect(float x, float y, float width, float height) {
    if (columns_ == 0) {
        return;
    }
    float texture_width = width;
    float texture_height = height;
    if (texture_ != 0 && engine_ != nullptr) {
        texture_width = static_cast<float>(engine_->Texture_GetWidth(texture_, false));
        texture_height = static_cast<float>(engine_->Texture_GetHeight(texture_, false));
    }
    // An empty region or a texture of no size would divide by zero: count it as 1 pixel.
    if (texture_width <= 0.0f) {
        texture_width = 1.0f;
    }
    if (texture_height <= 0.0f) {
        texture_height = 1.0f;
    }
    cell_width_ = width / static_cast<float>(columns_ - 1);
    cell_height_ = height / static_cast<float>(rows_ - 1);
    for (int j = 0; j < rows_; ++j) {
        for (int i = 0; i < columns_; ++i) {
            Vertex& vertex = *At(i, j);
            const float cell_x = static_cast<float>(i) * cell_width_;
            const float cell_y = static_cast<float>(j) * cell_height_;
            // With 5 columns, x 64, width 128 and a texture 256 wide, cells are 32 wide and column
            // 1 gets u = (64 + 32) / 256 = 0.375.
            vertex.u = (x + cell_x) / texture_width;
            vertex.v = (y + cell_y) / texture_height;
            vertex.x = cell_x;
            vertex.y = cell_y;
        }
    }
}

void Distortion_Mesh::Clear(uint32_t color, float z) {
    for (int j = 0; j < rows_; ++j) {
        for (int i = 0; i < columns_; ++i) {
            Vertex& vertex = *At(i, j);
            vertex.x = static_cast<float>(i) * cell_width_;
            vertex.y = static_cast<float>(j) * cell_height_;
            vertex.col = color;
            vertex.z = z;
        }
    }
}

void Distortion_Mesh::SetColor(int column, int row, uint32_t color) {
    if (Vertex* vertex = At(column, row)) {
        vertex->col = color;
    }
}

void Distortion_Mesh::SetZ(int column, int row, float z) {
    if (Vertex* vertex = At(column, row)) {
        vertex->z = z;
    }
}

void Distortion_Mesh::SetDisplacement(int column, int row, float dx, float dy) {
    if (Vertex* vertex = At(column, row)) {
        vertex->x = static_cast<float>(column) * cell_width_ + dx;
        vertex->y = static_cast<float>(row) * cell_height_ + dy;
    }
}

void Distortion_Mesh::Render(float x, float y) {
    if (engine_ == nullptr || texture_missing_) {
        return;
    }
    Quad quad;
    quad.tex = texture_;
    quad.blend = blend_;
    for (int j = 0; j + 1 < rows_; ++j) {
        for (int i = 0; i + 1 < columns_; ++i) {
            // Corners in quad order: top-left, top-right, bottom-right, bottom-left.
            quad.v[0] = *At(i, j);
            quad.v[1] = *At(i + 1, j);
            quad.v[2] = *At(i + 1, j + 1);
            quad.v[3] = *At(i, j + 1);
            for (Vertex& corner : quad.v) {
                // The quad holds copies, so the offset never reaches the stored vertices and does
                // not add up from one frame to the next.
                corner.x += x;
                corner.y += y;
            }
            engine_->Gfx_RenderQuad(&quad);
        }
    }
}
