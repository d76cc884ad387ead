#pragma once
// The engine's textures and render targets. A PNG texture is only measured at load; its pixels are
// decoded when it is first drawn, or ahead of that on the picture worker after Texture_Prepare, so
// the many sheets a level declares cost memory only once something shows them. Every handle loaded
// from one file shares one record, freed with the last handle. Small textures keep a CPU copy of
// their pixels for the batcher's CPU-drawn quads. A texture that is freed is first flushed from the
// batcher and waited for by the renderer, then given back; the freed memory goes back to the system
// once enough of it lies unused (Heap_Slack). The store holds the look-up cache of the last texture
// drawn, and counts its stalls in the engine's Harness_Stalls.

#include <SDL2/SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/alpha_cover.h"
#include "platform/harness_stalls.h"
#include "platform/heap_slack.h"
#include "platform/pack_files.h"
#include "platform/picture_worker.h"
#include "platform/png_texture.h"
#include "platform/quad_batcher.h"

class Texture_Store {
public:
    using Log = std::function<void(const std::string& line)>;
    // `finish_rendering` draws what is pending and waits for the renderer, so a texture destroyed
    // next is given back.
    Texture_Store(Pack_Files* files, Quad_Batcher* batcher, Harness_Stalls* stalls, Log log,
                  std::function<void()> finish_rendering)
        : files_(files),
          batcher_(batcher),
          stalls_(stalls),
          log_(std::move(log)),
          finish_rendering_(std::move(finish_rendering)) {}

    // The renderer the textures are made for; null frees them all and stops the worker.
    void Set_Renderer(SDL_Renderer* renderer);

    HTEXTURE Texture_Load(const char* name);
    void Texture_Prepare(HTEXTURE tex);
    void Texture_Free(HTEXTURE tex);
    int Texture_GetWidth(HTEXTURE tex) const;
    int Texture_GetHeight(HTEXTURE tex) const;
    HTARGET Target_Create(int width, int height);
    // `scene_target`: the target the scene draws into; drawing goes back to the screen when it is freed.
    void Target_Free(HTARGET target, SDL_Texture** scene_target);
    // The target's texture; null for an unknown handle.
    SDL_Texture* Target_Texture(HTARGET target) const;

    // A texture as the batcher draws it: where it is not wholly clear (null when that is not known)
    // and whether it is wholly opaque. Empty for no texture. `failed`: the handle's picture could not
    // be decoded, so its quads are drawn as nothing; handle 0 draws untextured.
    struct Found_Texture {
        SDL_Texture* texture = nullptr;
        const Alpha_Cover* cover = nullptr;
        bool opaque = false;
        bool failed = false;
    };
    // The texture to draw for `tex`. Runs repeat one texture, so the last one found is answered
    // here, without a call, on every quad of a run.
    const Found_Texture& Find_Texture(HTEXTURE tex) { return tex == cached_tex_ ? cached_ : Look_Up(tex); }
    // The batcher's source of CPU copies; `user` is the store.
    static const Cpu_Texture* Pixels_For(void* user, SDL_Texture* texture);

    // After a frame is shown: the bytes Texture_Load kept are let go.
    void Drop_Loaded() { loaded_.clear(); }
    // After a frame is shown: the pictures the worker has finished become textures.
    void Collect_Prepared();
    // Every picture still on the worker becomes its texture now, waited for or decoded here.
    void Wait_Prepared();
    // After a frame is shown: the heap is trimmed when enough freed memory lies unused.
    void Trim_Heap_If_Due() {
        if (heap_slack_.Trim_Due()) Trim_Heap();
    }

    // ---- Test only ----
    // The names of the textures decoded from now on, at a draw or ahead, are added to `names`; null
    // stops it.
    void Log_Decodes(std::vector<std::string>* names) { decode_log_ = names; }
    // The pictures held decoded now, by file, in bytes (four a texel), with the CPU copies of small ones.
    struct Picture {
        std::string name;
        uint64_t bytes = 0, cpu_copy_bytes = 0;
    };
    std::vector<Picture> Decoded_Pictures() const;

private:
    struct Texture_Deleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    using Texture_Ptr = std::unique_ptr<SDL_Texture, Texture_Deleter>;
    using Bytes = Pack_Files::Bytes;
    // Find_Texture's look-up past the last texture: the record's, decoded if it was not, kept.
    const Found_Texture& Look_Up(HTEXTURE tex);
    // Every handle loaded from one file shares one record, which goes when the last of them is
    // freed: the fonts and button sheets that several managers load are read and decoded once, and
    // a popup or button that frees its copy while the game still holds the file frees nothing.
    struct Texture_Record {
        std::string name;
        int width = 0, height = 0;  // the size regions are cut in
        Texture_Ptr texture;
        bool failed = false;            // decoding was tried and failed: drawn as nothing, logged once
        Alpha_Cover cover;              // where the picture is not wholly clear; unknown when none is clear
        bool opaque = false;            // every texel's alpha is 255
        Picture_Worker::Job_Ptr ahead;  // decoding on the worker, until made into the texture
    };
    // Textures of at most this many texels a side may have their small quads drawn on the CPU.
    static constexpr int k_Cpu_Copy_Max_Side = 512;
    // A texture's pixels kept for drawing its small quads on the CPU (see Quad_Batcher), or the
    // note that it has none to give.
    struct Cpu_Copy {
        Png_Pixels png;
        Cpu_Texture view;
        bool present = false;
    };
    struct Loaded_Bytes {
        std::string name;
        Bytes bytes;
        uint32_t size = 0;
    };

    void Clear();
    // Gives the memory of freed textures back to the system once enough lies unused (see
    // Heap_Slack): after the frame is shown, or before a decode that would otherwise add to it.
    void Trim_Heap();
    // False, with one line in the log, for a PNG whose header claims more pixels than a picture may
    // have (see Png_Size_Allowed), or whose chunks are damaged: it is refused before anything is
    // decoded or allocated for it. `what` names the step in the line: the load, or the first draw.
    bool Fits_Texture(const std::string& name, const void* bytes, uint32_t size, const char* what);
    SDL_Texture* Decode_Texture(const std::string& name, const void* bytes, uint32_t size, Alpha_Cover* cover,
                                bool* opaque, const char* what);
    // The line for a picture refused, said the first time the file is refused in a run only.
    void Refuse(const std::string& name, const std::string& line);
    bool Decode_Record(Texture_Record* record);
    // Makes the worker's finished picture the record's texture; a picture it could not decode is
    // logged and failed, as the first draw would have found it.
    void Take_Prepared(Texture_Record* record);
    Bytes Load_Bytes(const char* name, const char* what, uint32_t* size) {
        return files_->Load_Bytes(name, what, size);
    }
    // A picture's packed bytes, read by Texture_Load, kept until the frame is shown for the
    // prepare or the decode that so often follows in the same update; the oldest go beyond a bound.
    void Keep_Loaded(const std::string& name, Bytes bytes, uint32_t size);
    // The bytes kept for the file, taken out (null when none are).
    Bytes Take_Kept(const std::string& name, uint32_t* size);

    Pack_Files* files_;
    Quad_Batcher* batcher_;
    Harness_Stalls* stalls_;
    Log log_;
    std::function<void()> finish_rendering_;
    SDL_Renderer* renderer_ = nullptr;

    Heap_Slack heap_slack_;  // freed picture memory the heap may still hold
    uint32_t last_handle_ = 0;
    std::unordered_map<HTEXTURE, std::shared_ptr<Texture_Record>> textures_;
    std::unordered_map<std::string, std::weak_ptr<Texture_Record>> textures_by_name_;
    std::unordered_map<HTARGET, Texture_Ptr> targets_;
    std::unordered_map<SDL_Texture*, Cpu_Copy> cpu_pixels_;
    Picture_Worker worker_;
    std::vector<std::weak_ptr<Texture_Record>> preparing_;  // records with a picture on the worker
    std::deque<Loaded_Bytes> loaded_;                       // see Keep_Loaded, oldest first
    // The last texture looked up; 0, with `cached_` empty, for none, so that handle 0 finds nothing.
    HTEXTURE cached_tex_ = 0;
    Found_Texture cached_;
    std::vector<std::string>* decode_log_ = nullptr;
    std::unordered_set<std::string> refused_;  // the files named in a refusal's line this run
};
