// The toolkit drawn by the real engine, headless. Everything the resource script names is made here: a
// texture atlas (a down-pointing arrow, a spark and an eight-frame strip), a blocky font and a particle
// preset. A dozen fixed-length frames run; the last one is saved and read back as a PNG.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/particle_info.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/resource_entry.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_temp_dir.h"
#include "platform/sdl_engine.h"

namespace {

// Writes a resource script and its files into a temporary folder, runs the engine for a fixed
// number of frames, then checks the loaded objects and the pixels of the saved frame against
// positions worked out from the same constants. SetUp makes the files, installs the harness
// options and prepares the engine; System_Start in the test then drives Frame and Render. Those
// two take no arguments, so they reach the engine and the loaded objects through the one Scene
// that Current_Scene keeps. Frame fills that Scene on its first call, and TearDown must empty it
// before the engine shuts down.
constexpr int k_Width = 640, k_Height = 480;
// A power of two, so that the animation clock steps without rounding.
constexpr float k_Frame_Time = 0.0625f;
// The snapshot's number, the strip frame expected in it and the distance a spark can have flown
// are worked out from this, so they follow a change here.
constexpr int k_Frames = 12;
// Relative, like the log and picture names, so these files are looked for in the current
// directory.
constexpr const char* k_Script = "fixture.res";
constexpr const char* k_Log = "starvault.log";
constexpr const char* k_Shot = "last_frame.png";
// As ARGB: red 10, green 10, blue 24. That is dark enough for both Is_Text and Is_Spark to turn it
// down.
constexpr uint32_t k_Background = 0xFF0A0A18;

// The atlas: arrow at (0, 0), spark at (40, 0), the strip's 16 by 16 frames along y = 40. Linear
// filtering reads a little past a region's edge, so regions keep clear of one another.
constexpr int k_Atlas_Width = 128, k_Atlas_Height = 56;
// Red 255, green 208, blue 0. Is_Spark would accept it too, so the arrow has to stay out of the
// circle the spark check looks at.
constexpr uint32_t k_Arrow_Colour = 0xFFFFD000;
// Any two of these differ by 64 or more in some channel, which is above Near's tolerance of 40, so
// one pixel is enough to tell which strip frame was drawn.
constexpr std::array<uint32_t, 8> k_Frame_Colours = {0xFFE02020, 0xFF20C020, 0xFF2040FF, 0xFFC020C0,
                                                     0xFF20C0C0, 0xFFA0A020, 0xFF8040FF, 0xFFFF80A0};
// Has to match the fps of "beacon" in the script: the test works out the expected strip frame from
// this constant, the engine from the script.
constexpr float k_Beacon_Fps = 8.0f;

// The rectangles must match what Write_Atlas draws, and the file names what the Write functions
// save. A name in quotes refers to another entry: "sparks" needs the sprite "spark", which needs
// the texture "atlas".
constexpr char k_Script_Text[] = R"(; everything the frame below draws
Texture "atlas" { filename = "atlas.png" }
Sprite "arrow" { texture = "atlas" rect = 0, 0, 32, 32 hotspot = 16, 16 }
Sprite "spark" { texture = "atlas" rect = 40, 0, 8, 8 hotspot = 4, 4 blendmode = COLORMUL, ALPHAADD }
Animation "beacon" { texture = "atlas" rect = 0, 40, 16, 16 frames = 8 fps = 8 mode = FORWARD, LOOP }
Font "small" { filename = "fonts/small.fnt" color = FFC0F0FF }
Particle "sparks" { filename = "sparks.psi" sprite = "spark" }
)";

// Where things are drawn.
constexpr float k_Arrow_X = 130, k_Arrow_Y = 120, k_Arrow_Scale = 3;
constexpr float k_Arrow_Rotation = std::numbers::pi_v<float> / 2;  // a quarter turn clockwise: points left
// Repeats the hotspot of "arrow" in the script. Arrow_Point turns texels about it, so a change in
// one place alone would move the expected points off the drawn arrow.
constexpr float k_Arrow_Hotspot = 16;
// The script gives the animation no hotspot, so this is its top left corner: at four times 16
// pixels it covers (480, 80) to (544, 144).
constexpr float k_Beacon_X = 480, k_Beacon_Y = 80, k_Beacon_Scale = 4;
constexpr float k_Emitter_X = 320, k_Emitter_Y = 240;
// Goes into the preset and also into the reach the spark check allows, so the two can't drift
// apart.
constexpr float k_Spark_Speed_Max = 100;
constexpr float k_Text_Y = 300;
constexpr float k_Box_X = 40, k_Box_Y = 360, k_Box_Width = 200, k_Box_Height = 100;
// At 12 pixels a character, "THE FLEET HIT" takes 156 of the box's 200 pixels and one more word
// would make it 204, so the text breaks there and "THE RIM" goes to a second line.
constexpr const char* k_Wrapped_Text = "THE FLEET HIT THE RIM";

// One line of text with its anchor: x is its left edge, middle or right edge, depending on align.
// The bands don't overlap, so the ink of one line isn't counted for another.
struct Aligned_Text {
    const char* text;
    float x;
    Text_Alignment align;
    int band_left, band_right;  // the part of the text row the line must stay in
};
// With 12 pixel cells, LEFT runs from 20 to 68, MID from 302 to 338 and RIGHT from 560 to 620,
// each well inside its band.
constexpr Aligned_Text k_Aligned[] = {
    {"LEFT", 20, k_Text_Left, 0, 213},
    {"MID", 320, k_Text_Centre, 213, 427},
    {"RIGHT", 620, k_Text_Right, 427, k_Width},
};

// ---- The fixture files ----

struct Image {
    // Zero is transparent black, so what no Fill covers lets the background through.
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {}
    // Overwrites without blending, so a later Fill wins where two overlap. It doesn't clip: the
    // rectangle has to lie inside the image.
    void Fill(int x, int y, int w, int h, uint32_t argb) {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                pixels[static_cast<size_t>(row * width + column)] = argb;
    }
    bool Save(const std::string& path) {
        // The surface borrows the vector's memory rather than copying it, so pixels must not be
        // resized while it exists. The pitch is in bytes, four to a pixel.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        // Frees the surface alone; the pixels still belong to the vector.
        SDL_FreeSurface(surface);
        return saved;
    }
    int width, height;
    std::vector<uint32_t> pixels;
};

// Draws the three regions at the places the script's rectangles name. The result is false if the
// PNG could not be saved, which ends SetUp.
bool Write_Atlas() {
    Image atlas(k_Atlas_Width, k_Atlas_Height);
    // Shaft above the hotspot with a fin on its left, so that a mirrored turn shows; head below it
    // narrowing to the tip.
    atlas.Fill(12, 2, 8, 14, k_Arrow_Colour);
    atlas.Fill(4, 4, 8, 6, k_Arrow_Colour);
    for (int y = 16; y < 30; ++y) {
        // Half the head's width at this row, shrinking from 8 at y = 16 to about 0.57 at y = 29.
        // Measured from pixel centres, that fills columns 8 to 23 in the first row and just 15 and
        // 16 in the last.
        const float half = 8.0f * static_cast<float>(30 - y) / 14.0f;
        for (int x = 0; x < 32; ++x)
            if (std::fabs(static_cast<float>(x) + 0.5f - 16.0f) < half)
                atlas.Fill(x, y, 1, 1, k_Arrow_Colour);
    }
    // White, so that multiplying by the particle's colour gives that colour unchanged.
    atlas.Fill(40, 0, 8, 8, 0xFFFFFFFF);
    for (int frame = 0; frame < 8; ++frame) {
        // The frame's own colour at half brightness, as a rim. The shift halves the channels and
        // the mask drops the bit that slides in from the channel above: 0xE02020 becomes 0x701010.
        // The alpha is put back separately.
        atlas.Fill(frame * 16, 40, 16, 16, 0xFF000000 | ((k_Frame_Colours[frame] >> 1) & 0x7F7F7F));
        // Leaves two pixels of the rim on each side. The test reads the middle of the frame, well
        // away from that edge.
        atlas.Fill(frame * 16 + 2, 42, 12, 12, k_Frame_Colours[frame]);
    }
    return atlas.Save("atlas.png");
}

// 5 by 7 glyphs, drawn twice their size into 12 by 16 cells.
struct Glyph {
    char code;
    std::array<const char*, 7> rows;
};
// A glyph's place in this table is its cell on the sheet, so D at index 1 starts at x = 12. A text
// the test draws needs its characters in here.
const Glyph k_Glyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};
// The doubled glyph is 10 by 14 pixels, and one empty pixel on each side makes 12 by 16. The ink
// checks count on this margin.
constexpr int k_Cell_Width = 12, k_Cell_Height = 16;

// Draws the sheet and writes its description in the same loop, so the rectangles in the text can't
// disagree with the picture.
bool Write_Font() {
    // Has to come first: neither the stream nor the PNG writer creates a missing folder.
    std::filesystem::create_directory("fonts");
    Image sheet(k_Cell_Width * static_cast<int>(std::size(k_Glyphs)), k_Cell_Height);
    std::ostringstream file;
    file << "[BITMAPFONT]\r\nBitmap = small.png\r\n";
    for (size_t i = 0; i < std::size(k_Glyphs); ++i) {
        // Left edge of the glyph's cell, used for the drawing and again for the rectangle in the
        // text.
        const int cell = static_cast<int>(i) * k_Cell_Width;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (k_Glyphs[i].rows[row][column] == '#')
                    sheet.Fill(cell + 1 + column * 2, 1 + row * 2, 2, 2, 0xFFFFFFFF);
        // The space goes in as a hex code, the letters quoted.
        if (k_Glyphs[i].code == ' ')
            file << "Char = 20";
        else
            file << "Char = \"" << k_Glyphs[i].code << "\"";
        file << ", " << cell << ", 0, " << k_Cell_Width << ", " << k_Cell_Height << ", 0, 0\r\n";
    }
    // Binary mode keeps the line ends exactly as written above. The temporary stream closes at the
    // end of the statement, so the file is complete before the engine opens it.
    std::ofstream("fonts/small.fnt", std::ios::binary) << file.str();
    return sheet.Save("fonts/small.png");
}

// Gives the values for the file and, later in the test, the emission the loaded system must have,
// so a write and read that changes it is noticed.
Particle_Info Spark_Preset() {
    Particle_Info info;
    info.emission = 200;
    info.lifetime = -1;
    info.particle_life_min = 0.6f;
    info.particle_life_max = 1.0f;
    info.direction = 0;  // up
    info.spread = 1.0f;
    info.speed_min = 60;
    info.speed_max = k_Spark_Speed_Max;
    info.size_start = 1.0f;
    info.size_end = 0.4f;
    info.spin_start = info.spin_end = 3.0f;
    // Blue is 0 at both ends of a particle's life, so overlapping sparks add nothing to the
    // background's 24 and stay under the 60 that Is_Spark allows.
    info.colour_start = {1.0f, 0.4f, 0.0f, 1.0f};
    info.colour_end = {1.0f, 0.1f, 0.0f, 0.2f};
    return info;
}

bool Write_Preset() {
    // Filled by the preset writer in the file's layout, and then saved as it is.
    uint8_t block[k_Particle_Info_Size];
    Particle_Info_Write(Spark_Preset(), block);
    std::ofstream out("sparks.psi", std::ios::binary);
    out.write(reinterpret_cast<const char*>(block), sizeof block);
    return static_cast<bool>(out);
}

// A file that can't be opened gives an empty string, not an error.
std::string Read_File(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- The frame and render functions, with what they share ----

struct Scene {
    // Set by SetUp before the loop starts and released by TearDown; the Scene doesn't own it.
    Engine* engine = nullptr;
    // The raw pointers below come from this manager and nothing here deletes them. They are null
    // until Load has run, and stay null where a lookup finds nothing.
    std::unique_ptr<Resource_Manager> manager;
    Sprite* arrow = nullptr;
    Animation* beacon = nullptr;
    Bitmap_Font* font = nullptr;
    Particle_System* sparks = nullptr;
    std::string log_before_parse, log_after_parse;
};

// The static object outlives a single test, so TearDown has to clear it by hand; a manager left in
// it would make Frame skip Load the next time.
Scene& Current_Scene() {
    static Scene scene;
    return scene;
}

// Runs inside the first frame, when the engine is already going. The log is read on both sides of
// the manager's construction so that the test can compare the two texts.
void Load(Scene& scene) {
    scene.log_before_parse = Read_File(k_Log);
    scene.manager = std::make_unique<Resource_Manager>(k_Script);
    // Taken before the Get calls below, so a message from loading an object doesn't count as one
    // from parsing.
    scene.log_after_parse = Read_File(k_Log);
    scene.arrow = scene.manager->GetSprite("arrow");
    scene.beacon = scene.manager->GetAnimation("beacon");
    scene.font = scene.manager->GetFont("small");
    if (auto* entry = static_cast<Particle_Entry*>(scene.manager->FindEntry(RES_PARTICLE, "sparks")))
        scene.sparks = entry->Get(scene.manager.get());
    // Must come before the first Update, since the frame the test expects is counted from here.
    if (scene.beacon) scene.beacon->Play();
    if (scene.sparks) {
        // Moved before it is fired, so that the first sparks already leave from the emitter's
        // place.
        scene.sparks->MoveTo(k_Emitter_X, k_Emitter_Y);
        scene.sparks->Fire();
    }
}

// Returns false each time, so the run ends through the harness's frame limit and not from here.
bool Frame() {
    Scene& scene = Current_Scene();
    // An empty manager marks the first call.
    if (!scene.manager) Load(scene);
    // The harness fixes this at k_Frame_Time, so the animation and the sparks advance equally far
    // on a slow and a fast machine.
    const float dt = scene.engine->Timer_GetDelta();
    if (scene.beacon) scene.beacon->Update(dt);
    if (scene.sparks) scene.sparks->Update(dt);
    return false;
}

// Draws the frame as four quads one pixel thick. The bottom and right ones start one pixel in, so
// the outline stays within w by h.
void Outline(Engine* engine, float x, float y, float w, float h) {
    const float edges[4][4] = {{x, y, w, 1}, {x, y + h - 1, w, 1}, {x, y, 1, h}, {x + w - 1, y, 1, h}};
    for (const auto& e : edges) {
        Quad quad;
        // Corners go round the edge from the top left: right, down, then left. Another order would
        // cross the quad over itself.
        const float corners[4][2] = {
            {e[0], e[1]}, {e[0] + e[2], e[1]}, {e[0] + e[2], e[1] + e[3]}, {e[0], e[1] + e[3]}};
        for (int i = 0; i < 4; ++i) {
            quad.v[i].x = corners[i][0];
            quad.v[i].y = corners[i][1];
            // Too dark for Is_Text or Is_Spark, so the outline can't be taken for ink or a spark.
            quad.v[i].col = 0xFF303048;
        }
        engine->Gfx_RenderQuad(&quad);
    }
}

// Draws back to front: the outline lies under the wrapped text, and the sparks come last because
// they add their light to what is already there.
bool Render() {
    Scene& scene = Current_Scene();
    Engine* engine = scene.engine;
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(k_Background);
    Outline(engine, k_Box_X, k_Box_Y, k_Box_Width, k_Box_Height);
    if (scene.arrow) scene.arrow->RenderTransformed(k_Arrow_X, k_Arrow_Y, k_Arrow_Rotation, k_Arrow_Scale);
    if (scene.beacon) scene.beacon->RenderTransformed(k_Beacon_X, k_Beacon_Y, 0, k_Beacon_Scale);
    // The text goes in as an argument to "%s", so a percent sign in it would be printed and not
    // read as a format.
    for (const Aligned_Text& line : k_Aligned)
        Bitmap_Font::PrintFormatted(scene.font, line.x, k_Text_Y, line.align, "%s", line.text);
    Bitmap_Font::PrintFormattedInBox(scene.font, k_Box_X, k_Box_Y, k_Box_Width, k_Box_Height,
                                     k_Text_Left | k_Text_Top, "%s", k_Wrapped_Text);
    if (scene.sparks) scene.sparks->Render();
    engine->Gfx_EndScene();
    return false;
}

// ---- Reading the picture ----

struct Picture {
    // Leaves surface null if the file can't be loaded or converted, so a user has to check it
    // before calling At.
    explicit Picture(const char* file) {
        if (SDL_Surface* loaded = IMG_Load(file)) {
            // Brought to the layout of the colour constants, whatever layout the PNG loader chose,
            // so that a pixel compares directly with 0xAARRGGBB.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    // A copy would hold the same surface and free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Steps by the pitch, since rows may be padded beyond four bytes a pixel. The point must lie
    // inside the picture; nothing here checks it.
    uint32_t At(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    uint32_t At(SDL_Point p) const { return At(p.x, p.y); }

    SDL_Surface* surface = nullptr;
};

// In ARGB a shift of 16 takes red, 8 green and 0 blue.
int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Compares red, green and blue and leaves alpha out. A difference equal to the tolerance still
// passes.
bool Near(uint32_t argb, uint32_t expected, int tolerance = 40) {
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(argb, shift) - Channel(expected, shift)) > tolerance) return false;
    return true;
}

// The font's light cyan; nothing else in the picture is light in all three channels.
bool Is_Text(uint32_t argb) {
    // The font's colour is 192, 240, 255. The closest other one is the last strip frame at 255,
    // 128, 160, which fails on green.
    return Channel(argb, 16) > 150 && Channel(argb, 8) > 150 && Channel(argb, 0) > 150;
}

// Additive orange to red: however many overlap, blue stays dark.
bool Is_Spark(uint32_t argb) {
    return Channel(argb, 16) > 100 && Channel(argb, 0) < 60;
}

// The limits start the wrong way round so that the first hit sets both. With no hit they stay at
// 640 and -1, which would pass the box's bounds, so count needs checking too.
struct Extent {
    int count = 0;
    int min_x = k_Width, max_x = -1;
};

// The right and bottom limits are exclusive, so neighbouring areas can share an edge without
// counting a pixel twice.
Extent Scan(const Picture& picture, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& is) {
    Extent extent;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (is(picture.At(x, y))) {
                ++extent.count;
                extent.min_x = std::min(extent.min_x, x);
                extent.max_x = std::max(extent.max_x, x);
            }
    return extent;
}

// Where a texel of the arrow lands on the screen: about the hotspot, scaled, then rotated.
SDL_Point Arrow_Point(float texel_x, float texel_y, float rotation) {
    // Screen y grows downwards, so a positive angle turns clockwise. The texel (16, 26) near the
    // tip is 30 pixels below the hotspot; a quarter turn takes it from (130, 150) to (100, 120).
    const float cx = (texel_x - k_Arrow_Hotspot) * k_Arrow_Scale;
    const float cy = (texel_y - k_Arrow_Hotspot) * k_Arrow_Scale;
    return {static_cast<int>(std::lround(k_Arrow_X + cx * std::cos(rotation) - cy * std::sin(rotation))),
            static_cast<int>(std::lround(k_Arrow_Y + cx * std::sin(rotation) + cy * std::cos(rotation)))};
}

class Toolkit_Frame : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown has to cope
    // with an engine that was not made.
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        ASSERT_TRUE(Write_Atlas());
        ASSERT_TRUE(Write_Font());
        ASSERT_TRUE(Write_Preset());
        std::ofstream(k_Script, std::ios::binary) << k_Script_Text;

        Harness_Options options;
        options.frame_time = k_Frame_Time;
        // A fixed seed gives the same sparks on each run, so the pixel counts don't vary.
        options.use_seed = true;
        options.seed = 20240611;
        options.frame_limit = k_Frames;
        // Frames count from 0, so the last of twelve is number 11.
        options.snapshots.push_back({k_Frames - 1, k_Shot});
        // In place before the engine is created, so it starts with the fixed clock, seed and
        // snapshot.
        Sdl_Engine::Harness_Install(options);
        engine_ = Engine_Create(k_Engine_Version);
        ASSERT_NE(engine_, nullptr);
        // Frame and Render use this pointer without checking it, so it must be set before the loop
        // starts.
        Current_Scene().engine = engine_;
        engine_->System_SetStateInt(ENGINE_SCREENWIDTH, k_Width);
        engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, k_Height);
        engine_->System_SetStateBool(ENGINE_WINDOWED, true);
        engine_->System_SetStateBool(ENGINE_USESOUND, false);
        engine_->System_SetStateBool(ENGINE_DONTSUSPEND, true);
        engine_->System_SetStateString(ENGINE_TITLE, "Starvault toolkit frame");
        engine_->System_SetStateFunc(ENGINE_FRAMEFUNC, &Frame);
        engine_->System_SetStateFunc(ENGINE_RENDERFUNC, &Render);
        ASSERT_TRUE(engine_->System_Initiate()) << engine_->System_GetErrorMessage();
    }

    void TearDown() override {
        // The manager's textures go back while the renderer is still there.
        Current_Scene() = Scene{};
        // Null when SetUp stopped before creating the engine.
        if (engine_) {
            engine_->System_Shutdown();
            engine_->Release();
        }
        // Takes the options away again, so that they don't reach an engine made by a later test.
        Sdl_Engine::Harness_Remove();
    }

    Engine* engine_ = nullptr;

private:
    Harness_Temp_Dir dir_;  // first, so that the log lands in it
};

}  // namespace

// The whole run happens inside System_Start. The checks come after it returns but before TearDown,
// while the manager and its objects still exist.
TEST_F(Toolkit_Frame, ScriptLoadsEveryKindAndTheFrameShowsThemAll) {
    ASSERT_TRUE(engine_->System_Start());
    Scene& scene = Current_Scene();
    ASSERT_NE(scene.manager, nullptr);

    // The script parsed without a word in the log, and every entry holds what it said.
    EXPECT_EQ(scene.log_after_parse, scene.log_before_parse);
    const Resource_Manager& manager = *scene.manager;
    const std::pair<Resource_Kind, const char*> declared[] = {
        {RES_TEXTURE, "atlas"},    {RES_SPRITE, "arrow"}, {RES_SPRITE, "spark"},
        {RES_ANIMATION, "beacon"}, {RES_FONT, "small"},   {RES_PARTICLE, "sparks"},
    };
    for (const auto& [kind, name] : declared) EXPECT_NE(manager.FindEntry(kind, name), nullptr) << name;
    // The cast is right because the entry was looked up by the kind that belongs to this type; the
    // casts below follow the same rule.
    const auto* atlas = static_cast<const Texture_Entry*>(manager.FindEntry(RES_TEXTURE, "atlas"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->settings.file, "atlas.png");
    const auto* spark = static_cast<const Sprite_Entry*>(manager.FindEntry(RES_SPRITE, "spark"));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->settings.blend, 0);  // additive, colour multiplied
    const auto* beacon = static_cast<const Animation_Entry*>(manager.FindEntry(RES_ANIMATION, "beacon"));
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->settings.mode, k_Animation_Loop);
    const auto* sparks = static_cast<const Particle_Entry*>(manager.FindEntry(RES_PARTICLE, "sparks"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->settings.sprite, "spark");

    // The loaded objects.
    ASSERT_NE(scene.arrow, nullptr);
    EXPECT_EQ(scene.arrow->GetWidth(), 32);
    EXPECT_EQ(scene.arrow->GetHotSpotX(), k_Arrow_Hotspot);
    ASSERT_NE(scene.beacon, nullptr);
    EXPECT_EQ(scene.beacon->GetFrames(), 8);
    ASSERT_NE(scene.font, nullptr);
    EXPECT_EQ(scene.font->GetHeight(), k_Cell_Height);
    // The script's eight hex digits are read as alpha, red, green and blue.
    EXPECT_EQ(scene.font->GetColor(), 0xFFC0F0FFu);
    ASSERT_NE(scene.sparks, nullptr);
    // The same pointer, not just an equal sprite: the system draws with the manager's own object.
    EXPECT_EQ(scene.sparks->GetSprite(), scene.manager->GetSprite("spark"));
    EXPECT_EQ(scene.sparks->info.emission, Spark_Preset().emission);
    EXPECT_GT(scene.sparks->LiveCount(), 0);

    Picture picture(k_Shot);
    ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
    // Copies the picture out before the temporary folder goes, and ahead of the pixel checks, so
    // one that fails them can still be looked at. A failed copy is ignored.
    if (const char* keep = std::getenv("STARVAULT_KEEP_SNAPSHOT")) {
        std::error_code error;
        std::filesystem::copy_file(k_Shot, keep, std::filesystem::copy_options::overwrite_existing, error);
    }
    // Fatal, because the reads below trust these sizes and At checks no bounds.
    ASSERT_EQ(picture.surface->w, k_Width);
    ASSERT_EQ(picture.surface->h, k_Height);

    // The arrow turned a quarter clockwise at three times its size: each part is where that turn puts
    // it, and where no turn, or the opposite one, would put it the background shows (the parts are
    // chosen clear of the rest of the arrow there). Its transparent corner lets the background through.
    struct Arrow_Part {
        const char* name;
        float texel_x, texel_y;
        float wrong_rotation;
    };
    // Shaft and tip lie on the arrow's axis, so the opposite turn would swap them and still show
    // the arrow's colour. The fin alone tells the two turns apart: it belongs at (157, 96), and
    // the opposite turn would put it at (103, 144).
    const Arrow_Part parts[] = {
        {"shaft", 16, 6, 0},
        {"tip", 16, 26, 0},
        {"fin", 8, 7, 0},
        {"fin", 8, 7, -k_Arrow_Rotation},
    };
    for (const Arrow_Part& part : parts) {
        SCOPED_TRACE(part.name);
        const SDL_Point turned = Arrow_Point(part.texel_x, part.texel_y, k_Arrow_Rotation);
        const SDL_Point wrong = Arrow_Point(part.texel_x, part.texel_y, part.wrong_rotation);
        EXPECT_TRUE(Near(picture.At(turned), k_Arrow_Colour))
            << std::hex << picture.At(turned) << " at " << std::dec << turned.x << "," << turned.y;
        EXPECT_TRUE(Near(picture.At(wrong), k_Background))
            << std::hex << picture.At(wrong) << " at " << std::dec << wrong.x << "," << wrong.y;
    }
    EXPECT_TRUE(Near(picture.At(Arrow_Point(1.5f, 1.5f, k_Arrow_Rotation)), k_Background));

    // The first update after Play only starts the clock; each later one adds a frame time.
    const int expected_frame = static_cast<int>((k_Frames - 1) * k_Frame_Time * k_Beacon_Fps) % 8;
    // The middle of a 16 pixel frame at four times its size: 32 pixels from the corner, inside the
    // bright part.
    const int centre = static_cast<int>(8 * k_Beacon_Scale);
    const uint32_t beacon_pixel =
        picture.At(static_cast<int>(k_Beacon_X) + centre, static_cast<int>(k_Beacon_Y) + centre);
    EXPECT_TRUE(Near(beacon_pixel, k_Frame_Colours[expected_frame]))
        << std::hex << beacon_pixel << " for frame " << std::dec << expected_frame;

    // Aligned lines: the ink begins one pixel into the first cell and ends two before the last cell's end.
    const int text_top = static_cast<int>(k_Text_Y);
    for (const Aligned_Text& line : k_Aligned) {
        SCOPED_TRACE(line.text);
        const float width = scene.font->MeasureWidth(line.text, false);
        // MID is 36 pixels wide, so it starts at 320 - 18 = 302 and its ink should run from 303 to
        // 336. One pixel of leeway follows below.
        const float start = line.align == k_Text_Left    ? line.x
                            : line.align == k_Text_Right ? line.x - width
                                                         : line.x - std::round(width / 2);
        const Extent ink =
            Scan(picture, line.band_left, text_top, line.band_right, text_top + k_Cell_Height, Is_Text);
        // Fatal, since without ink the limits are just their starting values.
        ASSERT_GT(ink.count, 0);
        EXPECT_NEAR(ink.min_x, start + 1, 1);
        EXPECT_NEAR(ink.max_x, start + width - 2, 1);
    }

    // The wrapped text fills two lines inside the box and no third.
    {
        SCOPED_TRACE("box");
        const int box_top = static_cast<int>(k_Box_Y);
        // The first two cover one text row each over the picture's full width, so ink outside the
        // box shows in their limits. The third takes in everything from y = 392 down, so a third
        // line is found wherever it lands.
        std::array<Extent, 3> lines;
        for (int i = 0; i < 3; ++i)
            lines[i] = Scan(picture, 0, box_top + i * k_Cell_Height, k_Width,
                            i < 2 ? box_top + (i + 1) * k_Cell_Height : k_Height, Is_Text);
        EXPECT_GT(lines[0].count, 0);
        EXPECT_GT(lines[1].count, 0);
        EXPECT_EQ(lines[2].count, 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(lines[i].min_x, k_Box_X);
            EXPECT_LT(lines[i].max_x, k_Box_X + k_Box_Width);
        }
    }

    // Sparks rise from the emitter: none below it, none further than the fastest could fly in the run.
    {
        SCOPED_TRACE("sparks");
        // 100 pixels a second for 0.75 s is 75, and 12 more make 87.
        const float reach = k_Spark_Speed_Max * k_Frames * k_Frame_Time + 12;  // offset and sprite size
        int near = 0, astray = 0;
        for (int y = 0; y < k_Height; ++y)
            for (int x = 0; x < k_Width; ++x) {
                const float dx = static_cast<float>(x) - k_Emitter_X,
                            dy = static_cast<float>(y) - k_Emitter_Y;
                const float distance = std::hypot(dx, dy);
                // Looks 60 pixels past the reach, to 147, so that a stray spark is still seen. The
                // arrow, whose colour also passes, is at least 159 away. Below the emitter 8
                // pixels are allowed, as a turned spark's corner reaches nearly 6 from its centre.
                if (distance > reach + 60 || !Is_Spark(picture.At(x, y))) continue;
                (distance <= reach && dy <= 8 ? near : astray) += 1;
            }
        // Counts lit pixels, not sparks.
        EXPECT_GT(near, 50);
        EXPECT_EQ(astray, 0);
    }

    // Nothing on the way complained about a file.
    const std::string log = Read_File(k_Log);
    // Searched for in the whole log, from start-up to the last frame. The script's name is on the
    // list because a message about the script would carry it.
    for (const char* complaint :
         {k_Script, "incorrect format", "Particle preset", "can't find", "can't decode", "not found"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << " in:\n" << log;
}
