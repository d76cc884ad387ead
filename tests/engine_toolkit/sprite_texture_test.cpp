// What a sprite, an animation or a distortion mesh is drawn from: a picture that gave no texture
// draws nothing, no texture by intent draws untextured, and a bare handle builds none of them.

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/distortion_mesh.h"
#include "engine_toolkit/sprite.h"
#include "tests/support/fake_engine.h"

namespace {

// A place that builds one must say which it is: without this a forgotten word is a white box.
template <class Texture>
constexpr bool k_Builds_Sprite = std::is_constructible_v<Sprite, Texture, float, float, float, float>;
template <class Texture>
constexpr bool k_Builds_Animation =
    std::is_constructible_v<Animation, Texture, int, float, float, float, float, float>;
template <class Texture>
concept Textures_Mesh = requires(Distortion_Mesh& mesh, Texture texture) {
    mesh.SetTexture(texture);
};
static_assert(k_Builds_Sprite<Sprite_Texture> && k_Builds_Animation<Sprite_Texture> &&
              Textures_Mesh<Sprite_Texture>);
static_assert(!k_Builds_Sprite<HTEXTURE> && !k_Builds_Animation<HTEXTURE> && !Textures_Mesh<HTEXTURE>);
static_assert(!std::is_convertible_v<HTEXTURE, Sprite_Texture>);

struct Drawn_From {
    const char* name;
    bool picture;     // a named picture's handle, else no texture by intent
    bool loaded;      // the picture gave a texture
    size_t expected;  // quads drawn
};

using Draw = std::function<void(Sprite_Texture)>;

struct Kind {
    const char* name;
    Draw draw;
};

TEST(Sprite_Texture_Test, AMissingPictureDrawsNothingAndNoTextureDrawsUntextured) {
    Fake_Engine engine;
    engine.Add_Texture("ship.png", 64, 64);
    const HTEXTURE loaded = engine.Texture_Load("ship.png");
    ASSERT_NE(loaded, 0u);
    const Kind kinds[] = {
        {"sprite", [](Sprite_Texture t) { Sprite(t, 0, 0, 16, 16).RenderTransformed(8, 8, 0, 1); }},
        {"copied sprite",
         [](Sprite_Texture t) {
             const Sprite original(t, 0, 0, 16, 16);
             Sprite copy(Sprite_Texture::Picture(99), 0, 0, 1, 1);
             copy = original;
             Sprite(copy).RenderTransformed(8, 8, 0, 1);
         }},
        {"animation",
         [](Sprite_Texture t) { Animation(t, 4, 8.0f, 0, 0, 16, 16).RenderTransformed(8, 8, 0, 1); }},
        {"mesh",
         [](Sprite_Texture t) {
             Distortion_Mesh mesh(2, 2);
             mesh.SetTexture(t);
             mesh.SetTextureRect(0, 0, 16, 16);
             mesh.Render(8, 8);
         }},
    };
    const Drawn_From cases[] = {
        {"a picture that loaded", true, true, 1},
        {"a picture that gave no texture", true, false, 0},
        {"no texture by intent", false, false, 1},
    };
    for (const Kind& kind : kinds) {
        for (const Drawn_From& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            engine.quads.clear();
            const HTEXTURE handle = c.loaded ? loaded : 0;
            kind.draw(c.picture ? Sprite_Texture::Picture(handle) : Sprite_Texture::Untextured());
            ASSERT_EQ(engine.quads.size(), c.expected);
            if (c.expected > 0) {
                EXPECT_EQ(engine.quads[0].tex, handle);
            }
        }
    }
}

}  // namespace
