#pragma once
// The engine interface: every call the game and the toolkit make to the platform goes through one
// Engine object. The program links exactly one implementation of Engine_Create: the SDL engine in
// platform/ for the game and the end-to-end tests, the fake engine in tests/support/ for unit tests.
//
// Names, for the whole tree: a name the design gives keeps its spelling as it is (the Engine calls
// below, `Level::AddObject`, `GetFrameDelta`, `ENGINE_WINDOWED`). Our own classes, functions and
// operations are capitalised words joined by underscores (`Window_Fit::On_Frame`,
// `Save_Writer::Take_Failures`); data members and locals lower_snake_case, members ending in an
// underscore; constants `k_` plus capitalised words.

#include <cstdint>
#include <string>

// Opaque handles; 0 means failed or none.
using HTEXTURE = uint32_t;
using HEFFECT = uint32_t;
using HSTREAM = uint32_t;
using HMUSIC = uint32_t;
using HTARGET = uint32_t;
using HCHANNEL = uint32_t;

constexpr int k_Engine_Version = 0x180;

// System_Log's file in the working folder; lines are appended, each also on standard error.
constexpr const char* k_Engine_Log_File = "starvault.log";

// A snapshot without a name given takes the first free of "shot001.png" to "shot999.png" in the
// working folder; the start's repair clears what a kill left of their saves.
constexpr int k_Max_Snapshots = 999;
inline std::string Snapshot_Name(int number) {
    std::string digits = std::to_string(number);
    return "shot" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits + ".png";
}

enum Engine_Bool_State {
    ENGINE_WINDOWED,
    ENGINE_ZBUFFER,
    ENGINE_USESOUND,
    ENGINE_DONTSUSPEND,
    ENGINE_HIDEMOUSE,
    ENGINE_SHOWSPLASH,
};

enum Engine_Int_State {
    ENGINE_SCREENWIDTH,
    ENGINE_SCREENHEIGHT,
    ENGINE_SCREENBPP,
    ENGINE_FPS,
};

enum Engine_String_State {
    ENGINE_TITLE,
};

enum Engine_Func_State {
    ENGINE_FRAMEFUNC,
    ENGINE_RENDERFUNC,
};

using Engine_Callback = bool (*)();

// Key codes follow the usual virtual-key numbering, so the values read naturally in logs.
enum Engine_Key {
    KEY_LBUTTON = 0x01,
    KEY_RBUTTON = 0x02,
    KEY_ESCAPE = 0x1B,
    KEY_P = 0x50,
    KEY_F11 = 0x7A,
};

// Blend mode bits of a quad.
constexpr int BLEND_COLORADD = 1;    // set: colour added to the texel; clear: multiplied
constexpr int BLEND_ALPHABLEND = 2;  // set: alpha blending; clear: additive
constexpr int BLEND_ZWRITE = 4;      // depth write; there is no depth buffer, so it has no effect
constexpr int BLEND_DEFAULT = BLEND_ALPHABLEND;

struct Vertex {
    float x = 0, y = 0, z = 0.5f;
    uint32_t col = 0xFFFFFFFF;
    float u = 0, v = 0;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Vertex v[4];
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
};

class Engine {
public:
    // Drops one reference; the last one destroys the engine.
    virtual void Release() = 0;

    // System
    virtual void System_SetStateBool(Engine_Bool_State state, bool value) = 0;
    virtual void System_SetStateInt(Engine_Int_State state, int value) = 0;
    virtual void System_SetStateString(Engine_String_State state, const char* value) = 0;
    virtual void System_SetStateFunc(Engine_Func_State state, Engine_Callback func) = 0;
    // A state as it stands; ENGINE_USESOUND reads false once no sound device could be opened.
    virtual bool System_GetStateBool(Engine_Bool_State state) = 0;
    virtual bool System_Initiate() = 0;
    virtual const char* System_GetErrorMessage() = 0;
    // Runs the frame loop until the frame function returns true or the window is closed.
    virtual bool System_Start() = 0;
    virtual void System_Shutdown() = 0;
    virtual void System_Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        = 0;
    // A null name picks the next free numbered file name.
    virtual void System_Snapshot(const char* file = nullptr) = 0;

    // Files
    virtual bool Resource_AttachPack(const char* file, const char* password) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    // Bytes from an attached pack or the disk, or null. The buffer always has one hidden zero byte
    // after *size; the caller gives it back with Resource_Free.
    virtual void* Resource_Load(const char* name, uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* data) = 0;

    // Textures
    // 0 when the file is missing or refused. A handle whose picture fails to decode later draws
    // nothing; a quad on texture 0 draws untextured.
    virtual HTEXTURE Texture_Load(const char* name, uint32_t size = 0, bool mipmap = false) = 0;
    // Decodes the picture ahead of its first draw while the frames go on (on a thread of the engine's
    // own where it has one); a draw that comes first waits for it. Decoded pictures and unknown
    // handles are left as they are.
    virtual void Texture_Prepare(HTEXTURE tex) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    // image_size false: the texture's size (for texture coordinates); true: the image's own size.
    virtual int Texture_GetWidth(HTEXTURE tex, bool image_size = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool image_size = false) = 0;

    // Sound effects, streams and music
    virtual HEFFECT Effect_Load(const char* name, uint32_t size = 0) = 0;
    // Decodes the effect ahead of its first play, after the frames that follow (a few a frame); a
    // play that comes first decodes it then.
    virtual void Effect_Prepare(HEFFECT effect) = 0;
    // Waits until every picture, effect and track prepared so far is ready to draw and play, for a
    // level's start: on a slow or busy machine the worker may not have finished by then.
    virtual void Resource_WaitPrepared() = 0;
    virtual void Effect_Free(HEFFECT effect) = 0;
    virtual HCHANNEL Effect_PlayEx(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f,
                                   bool loop = false) = 0;
    virtual HSTREAM Stream_Load(const char* name, uint32_t size = 0) = 0;
    // Checks the track's file ahead of its first load, after the frames that follow (one a frame),
    // holding nothing; that load then skips the check, and a file that fails it is refused there.
    virtual void Stream_Prepare(const char* name) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;
    virtual HMUSIC Music_Load(const char* name, uint32_t size = 0) = 0;
    virtual void Music_Free(HMUSIC music) = 0;
    virtual void Music_SetAmplification(HMUSIC music, int amplification) = 0;

    // Channels; a stale or unknown handle reads "not playing" and ignores the rest.
    virtual bool Channel_IsPlaying(HCHANNEL channel) = 0;
    virtual void Channel_SetVolume(HCHANNEL channel, int volume) = 0;
    virtual void Channel_Pause(HCHANNEL channel) = 0;
    virtual void Channel_Resume(HCHANNEL channel) = 0;
    virtual void Channel_SetPos(HCHANNEL channel, float seconds) = 0;

    // Render targets
    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;

    // Input; positions in game pixels.
    virtual void Input_GetMousePos(float* x, float* y) = 0;
    // True only in the frame in which the key went down.
    virtual bool Input_KeyDown(int key) = 0;
    // True while the key is held.
    virtual bool Input_GetKeyState(int key) = 0;

    // Chance and time
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;
    // Seconds of the last frame; the same value however often it is read within a frame.
    virtual float Timer_GetDelta() = 0;

    // Drawing
    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(uint32_t color) = 0;
    virtual void Gfx_SetClipping(int x, int y, int width, int height) = 0;
    virtual void Gfx_RenderQuad(const Quad* quad) = 0;

protected:
    virtual ~Engine() = default;
};

// Returns the one engine and counts a reference; null for an unknown interface version.
Engine* Engine_Create(int version);
