#pragma once
// A grid of textured vertices over a texture region, drawn as one quad per cell. Moving a vertex off
// its grid point bends the picture.

#include <cstdint>
#include <vector>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/sprite_texture.h"

class Distortion_Mesh {
public:
    // A grid needs at least 2 by 2 vertices; outside 2..k_Max_Side the mesh is empty and draws nothing.
    Distortion_Mesh(int columns, int rows);
    ~Distortion_Mesh();
    Distortion_Mesh(const Distortion_Mesh&) = delete;
    Distortion_Mesh& operator=(const Distortion_Mesh&) = delete;

    // A mesh over a picture that could not be loaded is drawn as nothing, as such a sprite is; one
    // without a texture draws untextured.
    void SetTexture(Sprite_Texture texture) {
        texture_ = texture.Handle();
        texture_missing_ = texture.Missing();
    }
    void SetBlendMode(int blend) { blend_ = blend; }
    // Spreads the grid over the region and sets every vertex's texture coordinates.
    void SetTextureRect(float x, float y, float width, float height);
    // Every vertex back on its grid point with this colour and depth; texture coordinates stay.
    void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

    // Per-vertex changes; a column or row outside the grid is ignored.
    void SetColor(int column, int row, uint32_t color);
    void SetZ(int column, int row, float z);
    // Places the vertex at its grid point plus (dx, dy).
    void SetDisplacement(int column, int row, float dx, float dy);

    // Draws the cells with the grid's top-left corner at (x, y).
    void Render(float x, float y);

    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    float GetCellWidth() const { return cell_width_; }
    float GetCellHeight() const { return cell_height_; }
    HTEXTURE GetTexture() const { return texture_; }
    int GetBlendMode() const { return blend_; }
    // The vertex, or null outside the grid.
    const Vertex* GetVertex(int column, int row) const;

    static constexpr int k_Max_Side = 256;

private:
    Vertex* At(int column, int row);

    Engine* engine_ = nullptr;
    int columns_ = 0;
    int rows_ = 0;
    float cell_width_ = 0.0f;
    float cell_height_ = 0.0f;
    std::vector<Vertex> vertices_;  // row by row
    HTEXTURE texture_ = 0;
    bool texture_missing_ = false;
    int blend_ = BLEND_ALPHABLEND | BLEND_ZWRITE;
};
