/*
 * Exercises a grid of vertices stretched over a texture region, with a fake engine that records
 * the quads drawn. The tests build a mesh, set its texture and then its region, change single
 * vertices, and read the result back through GetVertex or, after Render, from engine.quads.
 * Expected texture coordinates follow from the one 128 x 256 texture that the fixture registers.
 * Grid sizes at and beyond the limits run through a parameterised subclass of the same fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_toolkit/distortion_mesh.h"
#include "tests/support/fake_engine.h"

namespace {

class DistortionMeshTest : public ::testing::Test {
protected:
    // Handle 0 means no texture, so a failed load stops here: a fatal failure in SetUp keeps the
    // test body from running.
    void SetUp() override {
        engine.Add_Texture("ripple.png", 128, 256);
        texture = engine.Texture_Load("ripple.png");
        ASSERT_NE(texture, 0u);
    }

    // The ASSERT returns from this helper only, so after a null vertex the calling test carries on
    // with its next line.
    static void ExpectVertex(const Distortion_Mesh& mesh, int column, int row, float x, float y) {
        const Vertex* vertex = mesh.GetVertex(column, row);
        ASSERT_NE(vertex, nullptr);
        EXPECT_FLOAT_EQ(vertex->x, x) << column << "," << row;
        EXPECT_FLOAT_EQ(vertex->y, y) << column << "," << row;
    }

    // Meshes are never handed this object, yet their references and quads show up in it. It is
    // rebuilt for each test, so counts don't carry over, and it outlives the meshes, which are
    // locals of the test bodies.
    Fake_Engine engine;
    HTEXTURE texture = 0;
};

TEST_F(DistortionMeshTest, NewMeshHasDefaults) {
    Distortion_Mesh mesh(3, 2);
    EXPECT_EQ(mesh.GetColumns(), 3);
    EXPECT_EQ(mesh.GetRows(), 2);
    EXPECT_EQ(mesh.GetBlendMode(), BLEND_ALPHABLEND | BLEND_ZWRITE);
    EXPECT_EQ(mesh.GetTexture(), 0u);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Vertex* vertex = mesh.GetVertex(column, row);
            ASSERT_NE(vertex, nullptr);
            EXPECT_EQ(vertex->x, 0.0f);
            EXPECT_EQ(vertex->y, 0.0f);
            EXPECT_EQ(vertex->u, 0.0f);
            EXPECT_EQ(vertex->v, 0.0f);
            EXPECT_EQ(vertex->z, 0.5f);
            EXPECT_EQ(vertex->col, 0xFFFFFFFFu);
        }
    }
}

TEST_F(DistortionMeshTest, TwoByTwoSitsOnTheRegionCorners) {
    Distortion_Mesh mesh(2, 2);
    mesh.SetTexture(Sprite_Texture::Picture(texture));
    // The arguments are x, y, width and height. Positions start at 0,0 whatever the region's
    // origin; only u and v carry it: 32/128 = 0.25 to (32+64)/128 = 0.75 across, 64/256 to
    // (64+128)/256 down.
    mesh.SetTextureRect(32, 64, 64, 128);
    EXPECT_FLOAT_EQ(mesh.GetCellWidth(), 64.0f);
    EXPECT_FLOAT_EQ(mesh.GetCellHeight(), 128.0f);
    ExpectVertex(mesh, 0, 0, 0, 0);
    ExpectVertex(mesh, 1, 0, 64, 0);
    ExpectVertex(mesh, 0, 1, 0, 128);
    ExpectVertex(mesh, 1, 1, 64, 128);
    // Texture coordinates on the 128 x 256 texture.
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0)->u, 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0)->v, 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1)->u, 0.75f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1)->v, 0.75f);
}

TEST_F(DistortionMeshTest, WithoutTextureTheRegionIsTheWholeTexture) {
    Distortion_Mesh mesh(3, 3);
    // With no texture the region's own size is the divisor, but its origin still counts: column 1
    // gives u = (10 + 20) / 40.
    mesh.SetTextureRect(10, 0, 40, 20);
    EXPECT_FLOAT_EQ(mesh.GetCellWidth(), 20.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->u, 30.0f / 40.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->v, 1.0f);
    ExpectVertex(mesh, 2, 1, 40, 10);
}

TEST_F(DistortionMeshTest, EmptyRegionStaysFinite) {
    Distortion_Mesh mesh(2, 2);
    // Here the divisor would be zero, and 0/0 is NaN, which isfinite rejects along with infinity.
    mesh.SetTextureRect(0, 0, 0, 0);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const Vertex* vertex = mesh.GetVertex(column, row);
            EXPECT_TRUE(std::isfinite(vertex->u) && std::isfinite(vertex->v)) << column << "," << row;
        }
    }
}

TEST_F(DistortionMeshTest, VertexChangesAndClear) {
    Distortion_Mesh mesh(3, 3);
    mesh.SetTexture(Sprite_Texture::Picture(texture));
    mesh.SetTextureRect(0, 0, 64, 64);
    // Three columns over 64 make cells of 32, so the vertex moves from 32,32 to 37,29.
    mesh.SetDisplacement(1, 1, 5, -3);
    mesh.SetColor(2, 0, 0x80FF0000);
    mesh.SetZ(0, 2, 0.1f);
    ExpectVertex(mesh, 1, 1, 37, 29);
    EXPECT_EQ(mesh.GetVertex(2, 0)->col, 0x80FF0000u);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 2)->z, 0.1f);
    // Displacement is from the grid point, not added up.
    mesh.SetDisplacement(1, 1, 1, 1);
    ExpectVertex(mesh, 1, 1, 33, 33);
    // Outside the grid: ignored.
    mesh.SetDisplacement(3, 0, 1, 1);
    mesh.SetColor(-1, 0, 0);
    mesh.SetZ(0, 3, 0);
    EXPECT_EQ(mesh.GetVertex(3, 0), nullptr);
    EXPECT_EQ(mesh.GetVertex(0, -1), nullptr);

    // Taken before Clear, which resets position, colour and depth but must leave the texture
    // mapping alone.
    const float u = mesh.GetVertex(1, 1)->u;
    mesh.Clear(0x11223344, 0.75f);
    ExpectVertex(mesh, 1, 1, 32, 32);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1)->u, u);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(mesh.GetVertex(column, row)->col, 0x11223344u);
            EXPECT_FLOAT_EQ(mesh.GetVertex(column, row)->z, 0.75f);
        }
    }
}

TEST_F(DistortionMeshTest, RenderDrawsOneQuadPerCell) {
    Distortion_Mesh mesh(4, 3);
    mesh.SetTexture(Sprite_Texture::Picture(texture));
    mesh.SetBlendMode(BLEND_COLORADD);
    mesh.SetTextureRect(0, 0, 30, 20);
    mesh.SetDisplacement(1, 1, 2, 2);
    mesh.Render(100, 200);
    // Cells, not vertices: (4 - 1) * (3 - 1) = 6.
    ASSERT_EQ(engine.quads.size(), 6u);
    for (const Quad& quad : engine.quads) {
        EXPECT_EQ(quad.tex, texture);
        EXPECT_EQ(quad.blend, BLEND_COLORADD);
    }
    // The first cell, corners in quad order; its bottom-right corner is the displaced vertex.
    const Quad& first = engine.quads[0];
    EXPECT_FLOAT_EQ(first.v[0].x, 100);
    EXPECT_FLOAT_EQ(first.v[0].y, 200);
    EXPECT_FLOAT_EQ(first.v[1].x, 110);
    EXPECT_FLOAT_EQ(first.v[1].y, 200);
    // 100 for the render position, 10 for the cell and 2 for the displacement.
    EXPECT_FLOAT_EQ(first.v[2].x, 112);
    EXPECT_FLOAT_EQ(first.v[2].y, 212);
    EXPECT_FLOAT_EQ(first.v[3].x, 100);
    EXPECT_FLOAT_EQ(first.v[3].y, 210);
    // Still the undisplaced grid point's u: moving a vertex bends the picture without changing
    // what it samples.
    EXPECT_FLOAT_EQ(first.v[2].u, 10.0f / 128.0f);
    // The last cell, bottom-right of the grid.
    EXPECT_FLOAT_EQ(engine.quads[5].v[2].x, 130);
    EXPECT_FLOAT_EQ(engine.quads[5].v[2].y, 220);
}

struct Size_Case {
    int columns, rows;
    int expected_columns, expected_rows;
};

class DistortionMeshSizeTest : public DistortionMeshTest, public ::testing::WithParamInterface<Size_Case> {};

TEST_P(DistortionMeshSizeTest, GridsWithoutCellsAreEmptyAndSafe) {
    const Size_Case& c = GetParam();
    Distortion_Mesh mesh(c.columns, c.rows);
    EXPECT_EQ(mesh.GetColumns(), c.expected_columns);
    EXPECT_EQ(mesh.GetRows(), c.expected_rows);
    mesh.SetTexture(Sprite_Texture::Picture(texture));
    mesh.SetTextureRect(0, 0, 64, 64);
    mesh.Clear(0xFF000000, 0.5f);
    mesh.SetDisplacement(0, 0, 1, 1);
    mesh.Render(0, 0);
    // An empty grid needs its own branch, since (0 - 1) * (0 - 1) would expect one quad.
    const size_t cells =
        c.expected_columns == 0 ? 0u : static_cast<size_t>((c.expected_columns - 1) * (c.expected_rows - 1));
    EXPECT_EQ(engine.quads.size(), cells);
    EXPECT_TRUE(std::isfinite(mesh.GetCellWidth()));
}

// Fewer than two on either side leaves no cell, and both counts then read 0, as for 1 x 5.
// k_Max_Side itself is accepted, one more is not. The last case multiplies to 2^60, too large for
// a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DistortionMeshSizeTest,
    ::testing::Values(Size_Case{2, 2, 2, 2}, Size_Case{1, 5, 0, 0}, Size_Case{5, 1, 0, 0},
                      Size_Case{0, 0, 0, 0}, Size_Case{-3, 4, 0, 0},
                      Size_Case{Distortion_Mesh::k_Max_Side, 2, Distortion_Mesh::k_Max_Side, 2},
                      Size_Case{Distortion_Mesh::k_Max_Side + 1, 2, 0, 0},
                      Size_Case{1 << 30, 1 << 30, 0, 0}));

TEST_F(DistortionMeshTest, ReleasesTheEngine) {
    const int before = engine.References();
    {
        // The inner scope destroys the mesh before the count is read again.
        Distortion_Mesh mesh(2, 2);
        EXPECT_EQ(engine.References(), before + 1);
    }
    EXPECT_EQ(engine.References(), before);
}

}  // namespace
