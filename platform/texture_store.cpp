#include "platform/texture_store.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <utility>

#include "platform/png_chunks.h"
#include "platform/png_size.h"

namespace {

constexpr int k_Max_Target_Size = 8192;

// The bytes of a picture's pixels, four to a pixel.
uint64_t Picture_Bytes(int width, int height) {
    return 4 * static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
}

}  // namespace

void Texture_Store::Set_Renderer(SDL_Renderer* renderer) {
    if (!renderer) Clear();
    renderer_ = renderer;
}

void Texture_Store::Clear() {
    worker_.Stop();
    preparing_.clear();
    loaded_.clear();
    refused_.clear();
    cached_tex_ = 0;
    cached_ = {};
    cpu_pixels_.clear();
    textures_.clear();
    textures_by_name_.clear();
    targets_.clear();
}

HTEXTURE Texture_Store::Texture_Load(const char* name) {
    if (!renderer_) return 0;
    const std::string file = name ? name : "";
    if (const auto found = textures_by_name_.find(file); found != textures_by_name_.end()) {
        if (std::shared_ptr<Texture_Record> shared = found->second.lock()) {
            const HTEXTURE handle = ++last_handle_;
            textures_[handle] = std::move(shared);
            return handle;
        }
    }
    ++stalls_->texture_loads;
    const Span_Timer timer(&stalls_->texture_load_seconds);
    uint32_t size = 0;
    Bytes bytes = Load_Bytes(name, "Texture_Load", &size);
    if (!bytes || !Fits_Texture(file, bytes.get(), size, "Texture_Load")) return 0;
    auto record = std::make_shared<Texture_Record>();
    record->name = file;
    Png_Extent png;
    if (Read_Png_Size(bytes.get(), size, &png)) {
        record->width = png.width;
        record->height = png.height;
        Keep_Loaded(file, std::move(bytes), size);
    } else {
        // Not a PNG we can measure: decoded now, so a file that is no picture fails here.
        record->texture.reset(
            Decode_Texture(record->name, bytes.get(), size, &record->cover, &record->opaque, "Texture_Load"));
        if (!record->texture) return 0;
        SDL_QueryTexture(record->texture.get(), nullptr, nullptr, &record->width, &record->height);
    }
    textures_by_name_[file] = record;
    const HTEXTURE handle = ++last_handle_;
    textures_[handle] = std::move(record);
    return handle;
}

bool Texture_Store::Fits_Texture(const std::string& name, const void* bytes, uint32_t size,
                                 const char* what) {
    // A header is a claim: the pixels it declares are held against the bounds before any are decoded.
    uint32_t width = 0, height = 0;
    if (!Read_Png_Header_Size(bytes, size, &width, &height)) return true;  // no PNG: the decoder judges
    int max_width = 0, max_height = 0;
    Max_Texture_Size(renderer_, &max_width, &max_height);
    std::string reason;
    if (!Png_Size_Allowed(width, height, max_width, max_height, &reason)) {
        Refuse(name, std::string(what) + ": '" + name + "' is " + reason);
        return false;
    }
    if (Check_Png_Chunks(bytes, size, &reason)) return true;
    Refuse(name, std::string(what) + ": can't decode '" + name + "': " + reason);
    return false;
}

SDL_Texture* Texture_Store::Decode_Texture(const std::string& name, const void* bytes, uint32_t size,
                                           Alpha_Cover* cover, bool* opaque, const char* what) {
    std::string reason;
    SDL_Texture* texture = Png_Texture_Load(renderer_, bytes, size, &reason, cover, opaque);
    if (!texture) Refuse(name, std::string(what) + ": can't decode '" + name + "': " + reason);
    return texture;
}

void Texture_Store::Refuse(const std::string& name, const std::string& line) {
    // Several screens ask for the same picture ahead: the first refusal says why, the rest say nothing.
    if (refused_.insert(name).second) log_(line);
}

bool Texture_Store::Decode_Record(Texture_Record* record) {
    if (record->texture) return true;
    if (record->failed || !renderer_) return false;
    // What was freed since the last trim goes back first: a big picture seldom fits the gaps freed
    // sheets leave between live blocks, and would be added on top of them until the frame's end.
    // A picture on the worker goes on decoding meanwhile.
    if (heap_slack_.Trim_Due()) Trim_Heap();
    if (record->ahead) {
        bool waited = false;
        {
            const Span_Timer timer(&stalls_->wait_seconds);
            waited = worker_.Wait(record->ahead);
        }
        if (waited) {
            ++stalls_->waits;
            Take_Prepared(record);
            if (record->texture || record->failed) return !record->failed;
        }
        // Not begun yet, or not a picture the worker takes: decoded here, as if never prepared.
        record->ahead.reset();
    }
    heap_slack_.Decoded(Picture_Bytes(record->width, record->height));
    ++stalls_->decodes;
    if (decode_log_) decode_log_->push_back(record->name);
    stalls_->decoded_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_->decode_seconds);
    // Read again unless loaded this frame: the packed bytes of every sheet a level names would stay
    // in memory otherwise. Bytes read again may have changed since the load measured them.
    constexpr const char* k_Drawing = "Gfx_RenderQuad";
    uint32_t size = 0;
    Bytes bytes = Take_Kept(record->name, &size);
    if (!bytes) {
        bytes = Load_Bytes(record->name.c_str(), k_Drawing, &size);
        if (bytes && !Fits_Texture(record->name, bytes.get(), size, k_Drawing)) bytes.reset();
    }
    if (bytes)
        record->texture.reset(
            Decode_Texture(record->name, bytes.get(), size, &record->cover, &record->opaque, k_Drawing));
    record->failed = !record->texture;
    return !record->failed;
}

void Texture_Store::Texture_Prepare(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end() || !renderer_) return;
    const std::shared_ptr<Texture_Record>& record = found->second;
    if (record->texture || record->failed || record->ahead) return;
    // The bytes are read here: the packs are not to be read from two threads.
    uint32_t size = 0;
    Bytes bytes = Take_Kept(record->name, &size);
    if (!bytes) {
        ++stalls_->prepare_reads;
        const Span_Timer timer(&stalls_->prepare_read_seconds);
        bytes = Load_Bytes(record->name.c_str(), "Texture_Prepare", &size);
    }
    if (!bytes) return;
    int max_width = 0, max_height = 0;
    Max_Texture_Size(renderer_, &max_width, &max_height);
    record->ahead = worker_.Submit(Picture_Worker::Bytes(bytes.release(), &Pack_Files::Free), size, max_width,
                                   max_height);
    preparing_.push_back(record);
}

void Texture_Store::Keep_Loaded(const std::string& name, Bytes bytes, uint32_t size) {
    // A briefing loads and prepares a level's two dozen sheets in one update, and every read of a
    // packed file derives its key again. Beyond this the oldest are read again when asked for.
    constexpr size_t k_Loaded_Bytes_Max = 16u * 1024 * 1024;
    if (size > k_Loaded_Bytes_Max) return;
    loaded_.push_back({name, std::move(bytes), size});
    size_t kept = 0;
    for (const Loaded_Bytes& entry : loaded_) kept += entry.size;
    while (kept > k_Loaded_Bytes_Max) {
        kept -= loaded_.front().size;
        loaded_.pop_front();
    }
}

Texture_Store::Bytes Texture_Store::Take_Kept(const std::string& name, uint32_t* size) {
    for (auto kept = loaded_.begin(); kept != loaded_.end(); ++kept) {
        if (kept->name != name) continue;
        Bytes bytes = std::move(kept->bytes);
        *size = kept->size;
        loaded_.erase(kept);
        return bytes;
    }
    *size = 0;
    return nullptr;
}

void Texture_Store::Take_Prepared(Texture_Record* record) {
    const Picture_Worker::Job_Ptr job = std::move(record->ahead);
    if (!job->decoded) {
        // The decoder on the spot is the same one: it would refuse the picture again.
        Refuse(record->name, "Texture_Prepare: can't decode '" + record->name + "': " + job->reason);
        record->failed = true;
    }
    Png_Picture picture = worker_.Take(job);
    if (!picture.rgba.Data()) return;
    if (heap_slack_.Trim_Due()) Trim_Heap();  // as before a decode
    heap_slack_.Decoded(Picture_Bytes(record->width, record->height));
    ++stalls_->prepared;
    if (decode_log_) decode_log_->push_back(record->name);
    stalls_->prepared_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_->prepare_seconds);
    std::string reason;
    record->texture.reset(Png_Picture_Texture(renderer_, picture, &reason));
    if (!record->texture) {
        log_("Texture_Prepare: can't make a texture of '" + record->name + "': " + reason);
        return;
    }
    record->cover = std::move(picture.cover);
    record->opaque = picture.opaque;
    // A small picture may be drawn on the CPU too (see Pixels_For): its pixels are kept now, where
    // they would otherwise be decoded again in the frame that first asks for them.
    if (picture.width <= k_Cpu_Copy_Max_Side && picture.height <= k_Cpu_Copy_Max_Side) {
        Cpu_Copy& copy = cpu_pixels_[record->texture.get()];
        copy.png.width = picture.width;
        copy.png.height = picture.height;
        copy.png.rgba.assign(picture.rgba.Data(), picture.rgba.Data() + picture.rgba.Size());
        copy.view = {copy.png.width, copy.png.height, copy.png.rgba.data()};
        copy.present = true;
    }
}

void Texture_Store::Collect_Prepared() {
    // Making a texture of a big sheet costs the renderer some milliseconds: a few a frame keep the
    // frames between the screens short; a first draw that comes sooner takes its picture itself.
    constexpr uint64_t k_Texels_A_Frame = 2u * 1024 * 1024;
    uint64_t made = 0;
    std::vector<std::weak_ptr<Texture_Record>> waiting;
    for (const std::weak_ptr<Texture_Record>& entry : preparing_) {
        const std::shared_ptr<Texture_Record> record = entry.lock();
        if (!record || !record->ahead) continue;  // freed, or drawn since
        if (made >= k_Texels_A_Frame || !worker_.Finished(record->ahead)) {
            waiting.push_back(record);
            continue;
        }
        made += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
        Take_Prepared(record.get());
    }
    preparing_ = std::move(waiting);
}

void Texture_Store::Wait_Prepared() {
    for (const std::weak_ptr<Texture_Record>& entry : std::exchange(preparing_, {}))
        if (const std::shared_ptr<Texture_Record> record = entry.lock(); record && record->ahead)
            Decode_Record(record.get());
}

void Texture_Store::Texture_Free(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end()) return;
    const std::shared_ptr<Texture_Record> record = std::move(found->second);
    textures_.erase(found);
    if (cached_tex_ == tex) {
        cached_tex_ = 0;
        cached_ = {};
    }
    if (record.use_count() > 1) return;  // another handle still shows the picture
    textures_by_name_.erase(record->name);
    // A file loaded and freed in one frame: a new load reads what is there then.
    std::erase_if(loaded_, [&record](const Loaded_Bytes& kept) { return kept.name == record->name; });
    if (record->ahead) worker_.Cancel(record->ahead);
    SDL_Texture* texture = record->texture.get();
    if (!texture) return;
    ++stalls_->frees;
    stalls_->freed_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_->free_seconds);
    batcher_->Flush();  // the pending run may use it
    batcher_->Forget_Texture(texture);
    cpu_pixels_.erase(texture);
    finish_rendering_();
    heap_slack_.Freed(Picture_Bytes(record->width, record->height));
}

void Texture_Store::Trim_Heap() {
    heap_slack_.Trimmed();
    ++stalls_->trims;
    const Span_Timer timer(&stalls_->trim_seconds);
    // The rasteriser lets go of some of a freed texture's memory only with the next frame.
    finish_rendering_();
#if defined(__GLIBC__)
    // Freed pixels lie between live blocks, where the C library keeps them for later; a level's
    // sheets are many megabytes that the next level may not need again.
    malloc_trim(0);
#endif
}

const Texture_Store::Found_Texture& Texture_Store::Look_Up(HTEXTURE tex) {
    static const Found_Texture k_None;
    const auto found = textures_.find(tex);
    if (tex == 0 || found == textures_.end()) return k_None;
    Texture_Record& record = *found->second;
    Decode_Record(&record);
    cached_tex_ = tex;
    cached_.texture = record.texture.get();
    cached_.cover = record.cover.Known() ? &record.cover : nullptr;
    cached_.opaque = cached_.texture && record.opaque;
    cached_.failed = record.failed;
    return cached_;
}

const Cpu_Texture* Texture_Store::Pixels_For(void* user, SDL_Texture* texture) {
    // Sheets of sparks and particles are small; the big ones are drawn by the GPU alone, so their
    // pixels are not kept twice.
    constexpr int k_Max_Side = k_Cpu_Copy_Max_Side;
    auto* store = static_cast<Texture_Store*>(user);
    const auto [entry, added] = store->cpu_pixels_.try_emplace(texture);
    Cpu_Copy& copy = entry->second;
    if (!added) return copy.present ? &copy.view : nullptr;
    const Texture_Record* record = nullptr;
    for (const auto& [handle, candidate] : store->textures_)
        if (candidate->texture.get() == texture) record = candidate.get();
    int width = 0, height = 0;
    if (!record || SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width > k_Max_Side ||
        height > k_Max_Side)
        return nullptr;
    ++store->stalls_->cpu_copies;
    const Span_Timer timer(&store->stalls_->cpu_copy_seconds);
    uint32_t size = 0;
    const Bytes bytes = store->Load_Bytes(record->name.c_str(), "Gfx_RenderQuad", &size);
    std::string reason;
    const bool kept = bytes && Png_Pixels_Load(bytes.get(), size, k_Max_Side, &copy.png, &reason);
    if (bytes && !kept)
        store->log_("Gfx_RenderQuad: can't keep the pixels of '" + record->name + "': " + reason);
    if (!kept || copy.png.width != width || copy.png.height != height) {
        copy.png = Png_Pixels{};
        return nullptr;
    }
    copy.view = {copy.png.width, copy.png.height, copy.png.rgba.data()};
    copy.present = true;
    return &copy.view;
}

std::vector<Texture_Store::Picture> Texture_Store::Decoded_Pictures() const {
    std::vector<Picture> pictures;
    for (const auto& [name, weak] : textures_by_name_) {
        const std::shared_ptr<Texture_Record> record = weak.lock();
        if (!record || !record->texture) continue;
        Picture picture;
        picture.name = name;
        int width = 0, height = 0;  // the texels held, which a file of a higher density has fewer of
        SDL_QueryTexture(record->texture.get(), nullptr, nullptr, &width, &height);
        picture.bytes = Picture_Bytes(width, height);
        if (const auto copy = cpu_pixels_.find(record->texture.get());
            copy != cpu_pixels_.end() && copy->second.present)
            picture.cpu_copy_bytes = copy->second.png.rgba.size();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

int Texture_Store::Texture_GetWidth(HTEXTURE tex) const {
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second->width;
}

int Texture_Store::Texture_GetHeight(HTEXTURE tex) const {
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second->height;
}

HTARGET Texture_Store::Target_Create(int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0 || width > k_Max_Target_Size || height > k_Max_Target_Size)
        return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        log_(std::string("Target_Create: ") + SDL_GetError());
        return 0;
    }
    const HTARGET handle = ++last_handle_;
    targets_[handle] = Texture_Ptr(texture);
    return handle;
}

SDL_Texture* Texture_Store::Target_Texture(HTARGET target) const {
    const auto found = targets_.find(target);
    return found == targets_.end() ? nullptr : found->second.get();
}

void Texture_Store::Target_Free(HTARGET target, SDL_Texture** scene_target) {
    const auto found = targets_.find(target);
    if (found == targets_.end()) return;
    ++stalls_->frees;
    const Span_Timer timer(&stalls_->free_seconds);
    int width = 0, height = 0;
    SDL_QueryTexture(found->second.get(), nullptr, nullptr, &width, &height);
    stalls_->freed_pixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    finish_rendering_();
    heap_slack_.Freed(Picture_Bytes(width, height));
    if (*scene_target == found->second.get()) {
        SDL_SetRenderTarget(renderer_, nullptr);
        *scene_target = nullptr;
    }
    targets_.erase(found);
}
