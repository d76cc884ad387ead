/*
 * Turns a PNG's bytes into 8-bit RGBA with libpng, either as pixels in memory or as an SDL
 * texture. Each loader builds a Png_Reader over the bytes, calls Header, and once that succeeds
 * reads the rows with Rows or Rows_Into, which hand strips to a callback. A refusal before libpng
 * runs, an error inside it and a callback's own complaint all end as text in the reader's
 * Png_Failure, which the loader copies out through Reason. The callback's complaint goes through
 * png_error, so it leaves the read by the same long jump as a damaged file.
 */
#include "platform/png_texture.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/png_chunks.h"
#include "platform/png_size.h"

namespace {

constexpr int k_Strip_Rows = 32;  // 256 KB for a 2048-pixel row

// A read position over the caller's bytes, which are not copied and must outlive the reader. `at`
// stays at or below `size`, as Read_Bytes moves it only after checking.
struct Png_Source {
    const png_byte* data;
    size_t size;
    size_t at;
};

// A plain array, so that the error handler can fill it and jump away without a destructor being
// skipped. A longer message is cut to 159 characters.
struct Png_Failure {
    char message[160];
};

// Filled by Read_Header and zero before that. `passes` stays 1 unless the picture is interlaced.
struct Png_Header {
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    int passes = 1;
};

// Text and the like are never kept: the chunks the game reads are those of the pixels.
constexpr png_uint_32 k_Chunks_Cached = 16;

void Read_Bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Png_Source*>(png_get_io_ptr(png));
    // Subtracting keeps the test from wrapping round for a huge length: with size 100 and at 90, a
    // request for 20 exceeds the 10 left. png_error does not return, so the copy is not reached.
    if (length > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// libpng reports by a long jump; the reason is kept for the caller.
void On_Error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Png_Failure*>(png_get_error_ptr(png));
    // Copied before the jump, since the text may lie in a stack frame the jump abandons.
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and the decode goes on; without a handler libpng would print them itself.
void On_Warning(png_structp, png_const_charp) {}

// The two steps that libpng may jump out of hold nothing with a destructor.
bool Read_Header(png_structp png, png_infop info, int max_width, int max_height, Png_Header* header) {
    // Any libpng error further down in this function lands here. Each reading function sets its
    // own jump point, because jumping into one that has already returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    // The limits must be in place before png_read_info, which applies them while it reads the
    // chunks.
    png_set_user_limits(png, static_cast<png_uint_32>(max_width), static_cast<png_uint_32>(max_height));
    png_set_chunk_malloc_max(png, k_Png_Most_Chunk_Bytes);
    png_set_chunk_cache_max(png, k_Chunks_Cached);
    // The count of -1 extends the rule from unknown chunks to the ancillary ones libpng knows,
    // except tRNS, which the transparency below depends on.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &depth, &colour, &interlace, nullptr, nullptr);
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    // The pass count must be asked for before png_read_update_info, which fixes the row layout.
    if (header->interlaced) header->passes = png_set_interlace_handling(png);
    // Whatever the file holds arrives as 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Transparency may come from a tRNS chunk even when the colour type has no alpha, as in a
    // palette picture. The filler below is added only when neither source gives an alpha, so each
    // pixel ends with exactly four bytes.
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // The buffers are sized at four bytes a pixel, 400 for a row of 100, so a row of another
    // length must stop here before it is written into them.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(header->width) * 4)
        png_error(png, "unexpected layout");
    return true;
}

// Hands the picture to `take` a strip of rows at a time: take(first_row, rows, pixels, pitch). Each
// strip is read to where strip_at(first_row) points.
template <typename Strip_At, typename Take>
bool Read_Rows(png_structp png, const Png_Header& header, Strip_At strip_at, Take take) {
    // A jump back here skips destructors in this frame, so it holds plain values only. The buffers
    // belong to the caller's frame and are released normally after the false return.
    if (setjmp(png_jmpbuf(png))) return false;
    const int pitch = static_cast<int>(header.width) * 4;
    png_bytep rows[k_Strip_Rows];
    for (png_uint_32 y = 0; y < header.height; y += k_Strip_Rows) {
        png_bytep strip = strip_at(y);
        // The last strip may be short: a height of 70 gives strips at 0, 32 and 64 with 32, 32 and
        // 6 rows.
        const int count = static_cast<int>(std::min<png_uint_32>(k_Strip_Rows, header.height - y));
        for (int i = 0; i < count; ++i) rows[i] = strip + static_cast<size_t>(i) * static_cast<size_t>(pitch);
        png_read_rows(png, rows, nullptr, static_cast<png_uint_32>(count));
        // The callback's text goes through png_error, so it is kept as the reason and the function
        // returns false through the jump point above.
        if (const char* failure = take(static_cast<int>(y), count, strip, pitch)) png_error(png, failure);
    }
    return true;
}

// An interlaced picture arrives in passes over all its rows: it is read whole into `rows` (one
// pointer a row), then handed to `take` in the strips a plain one comes in. A `stop` set meanwhile
// is seen between strips of every pass, as a plain picture's decode sees it between its strips.
template <typename Take>
bool Read_Interlaced(png_structp png, const Png_Header& header, png_bytep* rows,
                     const std::atomic<bool>* stop, Take take) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int pitch = static_cast<int>(header.width) * 4;
    for (int pass = 0; pass < header.passes; ++pass) {
        for (png_uint_32 y = 0; y < header.height; y += k_Strip_Rows) {
            if (stop && stop->load(std::memory_order_relaxed)) png_error(png, "stopped");
            // Each pass fills in only its own pixels and leaves the rest of the row alone, so the
            // same row memory has to last through all passes.
            png_read_rows(png, rows + y, nullptr, std::min<png_uint_32>(k_Strip_Rows, header.height - y));
        }
    }
    // Only after the last pass are the rows complete, so `take` sees nothing earlier.
    for (png_uint_32 y = 0; y < header.height; y += k_Strip_Rows) {
        const int count = static_cast<int>(std::min<png_uint_32>(k_Strip_Rows, header.height - y));
        // Passing rows[y] as a whole strip relies on the rows lying one after another at `pitch`,
        // which is how Rows_Into lays out the pointers.
        if (const char* failure = take(static_cast<int>(y), count, rows[y], pitch)) png_error(png, failure);
    }
    return true;
}

// Whether every pixel of the rows of 8-bit RGBA has an alpha of 255.
bool Rows_Opaque(const png_byte* rgba, int rows, int width, int pitch) {
    for (int row = 0; row < rows; ++row) {
        const png_byte* alpha = rgba + static_cast<size_t>(row) * static_cast<size_t>(pitch) + 3;
        // ANDing the alphas keeps any cleared bit cleared: a single 0xFE among 0xFF leaves 0xFE,
        // and the row fails. The test is made once a row, so the inner loop has no branch.
        unsigned all = 0xFF;
        for (int x = 0; x < width; ++x) all &= alpha[static_cast<size_t>(x) * 4];
        if (all != 0xFF) return false;
    }
    return true;
}

// The read's state from the signature to the end, whatever becomes of the rows.
class Png_Reader {
public:
    // A failure here does not throw: it leaves info_ null and a message behind, and Header then
    // returns false. The chunks are checked before any libpng state exists.
    Png_Reader(const void* bytes, size_t size) : source_{static_cast<const png_byte*>(bytes), size, 0} {
        if (!source_.data || size < 8 || png_sig_cmp(source_.data, 0, 8) != 0) {
            std::snprintf(failure_.message, sizeof failure_.message, "not a PNG");
            return;
        }
        std::string refused;
        if (!Check_Png_Chunks(source_.data, size, &refused)) {
            std::snprintf(failure_.message, sizeof failure_.message, "%s", refused.c_str());
            return;
        }
        // libpng keeps the addresses of failure_ here and of source_ below, so the reader must
        // stay where it was built; that is why it cannot be copied.
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, On_Error, On_Warning);
        info_ = png_ ? png_create_info_struct(png_) : nullptr;
        if (!info_) {
            std::snprintf(failure_.message, sizeof failure_.message, "out of memory");
            return;
        }
        png_set_read_fn(png_, &source_, Read_Bytes);
    }
    // Also runs for a reader that was refused early; libpng does nothing when png_ is null.
    ~Png_Reader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    Png_Reader(const Png_Reader&) = delete;
    Png_Reader& operator=(const Png_Reader&) = delete;

    // A picture larger than Png_Size_Allowed takes is refused by its header chunk, before libpng
    // reads a byte.
    bool Header(int max_width, int max_height) {
        if (!info_) return false;
        uint32_t width = 0, height = 0;
        std::string reason;
        if (Read_Png_Header_Size(source_.data, source_.size, &width, &height) &&
            !Png_Size_Allowed(width, height, max_width, max_height, &reason)) {
            Fail(reason.c_str());
            return false;
        }
        return Read_Header(png_, info_, max_width, max_height, &header_);
    }
    // Holds the picture's size only after Header has returned true.
    const Png_Header& Size() const { return header_; }
    // Through one strip of rows, reused; an interlaced picture needs all of its rows at once.
    template <typename Take>
    bool Rows(Take take) {
        // The cost differs greatly: a 2048 x 2048 picture takes 16 MB here when interlaced,
        // against 256 KB for the reused strip.
        if (header_.interlaced) {
            std::vector<png_byte> whole(Pitch() * header_.height);
            return Rows_Into(whole.data(), take);
        }
        std::vector<png_byte> strip(Pitch() * k_Strip_Rows);
        // Every strip lands in the same memory, so `take` must be done with the pixels before it
        // returns.
        return Read_Rows(
            png_, header_, [&strip](png_uint_32) { return strip.data(); }, take);
    }
    // Straight into `pixels`, the whole picture's rows.
    template <typename Take>
    bool Rows_Into(png_bytep pixels, Take take, const std::atomic<bool>* stop = nullptr) {
        const size_t pitch = Pitch();
        if (header_.interlaced) {
            std::vector<png_bytep> rows(header_.height);
            for (png_uint_32 y = 0; y < header_.height; ++y) rows[y] = pixels + y * pitch;
            return Read_Interlaced(png_, header_, rows.data(), stop, take);
        }
        return Read_Rows(
            png_, header_, [pixels, pitch](png_uint_32 y) { return pixels + y * pitch; }, take);
    }
    void Fail(const char* reason) { std::snprintf(failure_.message, sizeof failure_.message, "%s", reason); }
    std::string Reason() const { return failure_.message; }

private:
    size_t Pitch() const { return static_cast<size_t>(header_.width) * 4; }

    Png_Source source_;
    Png_Failure failure_{};
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Png_Header header_;
};

// RGBA32 names the byte order in memory, red first on any machine, which matches the rows libpng
// delivers.
SDL_Texture* Create_Picture_Texture(SDL_Renderer* renderer, int width, int height) {
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
}

}  // namespace

bool Png_Size_Allowed(uint64_t width, uint64_t height, int max_width, int max_height, std::string* reason) {
    // A negative limit becomes 0 and one above k_Most_Picture_Side is lowered to it, so a large
    // texture limit does not widen what is accepted.
    const uint64_t most_width = static_cast<uint64_t>(std::clamp(max_width, 0, k_Most_Picture_Side));
    const uint64_t most_height = static_cast<uint64_t>(std::clamp(max_height, 0, k_Most_Picture_Side));
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > most_width || height > most_height) {
        *reason = size + ", more than the " + std::to_string(most_width) + " x " +
                  std::to_string(most_height) + " a picture may be";
        return false;
    }
    // Both sides are bounded by now, so the 64-bit product cannot overflow.
    if (width * height > k_Most_Picture_Pixels) {
        *reason = size + ", more than the " + std::to_string(k_Most_Picture_Pixels) + " a picture may hold";
        return false;
    }
    return true;
}

void Max_Texture_Size(SDL_Renderer* renderer, int* width, int* height) {
    // Where the renderer does not say: more than any picture of ours needs, little enough to decode.
    constexpr int k_Unknown_Max_Side = 8192;
    SDL_RendererInfo info;
    // `info` is read only after the call succeeded. If either side is reported as 0, both fall
    // back to the unknown limit.
    const bool told = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
                      info.max_texture_height > 0;
    *width = told ? info.max_texture_width : k_Unknown_Max_Side;
    *height = told ? info.max_texture_height : k_Unknown_Max_Side;
}

// On a zero size or a failed mapping the object stays without pages; Png_Picture_Load takes a null
// Data() for lack of memory.
Picture_Pages::Picture_Pages(size_t bytes) {
    if (bytes == 0) return;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    data_ = static_cast<uint8_t*>(pages);
    size_ = bytes;
}

Picture_Pages::~Picture_Pages() {
    if (data_) munmap(data_, size_);
}

// The source is emptied, so its destructor does not unmap the pages that now belong here.
Picture_Pages::Picture_Pages(Picture_Pages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Picture_Pages& Picture_Pages::operator=(Picture_Pages&& other) noexcept {
    // Without this test a self-assignment would unmap the very pages it is meant to keep.
    if (this != &other) {
        if (data_) munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// `out` is emptied first and filled only after every row is read, so a failed or stopped load
// leaves an empty picture. `stop` may be null.
bool Png_Picture_Load(const void* bytes, size_t size, int max_width, int max_height,
                      const std::atomic<bool>* stop, Png_Picture* out, std::string* error) {
    *out = Png_Picture{};
    Png_Reader reader(bytes, size);
    if (!reader.Header(max_width, max_height)) {
        *error = reader.Reason();
        return false;
    }
    const Png_Header& header = reader.Size();
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    Picture_Pages pages(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!pages.Data()) {
        *error = "out of memory";
        return false;
    }
    Alpha_Cover covered(width, height);
    bool all_opaque = true;
    // The same strips as a decode into a texture, so the cover and the opacity come out the same.
    const auto take = [&covered, &all_opaque, width, stop](int y, int count, png_bytep strip,
                                                           int pitch) -> const char* {
        // Checked before the strip is examined, so a cancelled job ends within about one strip.
        // Relaxed order is enough, as the flag carries no other data with it.
        if (stop && stop->load(std::memory_order_relaxed)) return "stopped";
        covered.Add_Rows(y, count, strip, pitch);
        if (all_opaque) all_opaque = Rows_Opaque(strip, count, width, pitch);
        return nullptr;
    };
    // The rows are decoded straight into the pages, so `take` only inspects them; on failure the
    // pages are unmapped on return.
    if (!reader.Rows_Into(pages.Data(), take, stop)) {
        *error = reader.Reason();
        return false;
    }
    out->width = width;
    out->height = height;
    out->rgba = std::move(pages);
    if (covered.Any_Clear()) out->cover = std::move(covered);
    out->opaque = all_opaque;
    return true;
}

SDL_Texture* Png_Picture_Texture(SDL_Renderer* renderer, const Png_Picture& picture, std::string* error) {
    if (!renderer || !picture.rgba.Data()) {
        *error = renderer ? "no picture" : "no renderer";
        return nullptr;
    }
    SDL_Texture* texture = Create_Picture_Texture(renderer, picture.width, picture.height);
    if (texture && SDL_UpdateTexture(texture, nullptr, picture.rgba.Data(), picture.width * 4) == 0)
        return texture;
    *error = SDL_GetError();
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
}

// Decodes and uploads strip by strip, so a plain picture is not held whole in memory. `cover` and
// `opaque` may be null; when given, they are reset first and set only on success. The caller owns
// the returned texture.
SDL_Texture* Png_Texture_Load(SDL_Renderer* renderer, const void* bytes, size_t size, std::string* error,
                              Alpha_Cover* cover, bool* opaque) {
    if (!renderer) {
        *error = "no renderer";
        return nullptr;
    }
    int max_width = 0, max_height = 0;
    Max_Texture_Size(renderer, &max_width, &max_height);
    if (cover) *cover = Alpha_Cover{};
    if (opaque) *opaque = false;
    Png_Reader reader(bytes, size);
    SDL_Texture* texture = nullptr;
    if (reader.Header(max_width, max_height)) {
        const Png_Header& header = reader.Size();
        texture =
            Create_Picture_Texture(renderer, static_cast<int>(header.width), static_cast<int>(header.height));
        // Stored in the reader so that the single error line at the end serves both a failed
        // texture and a failed decode.
        if (!texture) reader.Fail(SDL_GetError());
        Alpha_Cover covered(static_cast<int>(header.width), static_cast<int>(header.height));
        bool all_opaque = true;
        const auto update = [texture, &header, &covered, cover, opaque, &all_opaque](
                                int y, int count, png_bytep strip, int pitch) -> const char* {
            // Each strip updates its own band: for a height of 70 the last one is 6 rows starting
            // at y 64.
            const SDL_Rect area{0, y, static_cast<int>(header.width), count};
            if (cover) covered.Add_Rows(y, count, strip, pitch);
            // Once a strip has shown a lower alpha the answer is settled, and later strips are not
            // scanned.
            if (opaque && all_opaque)
                all_opaque = Rows_Opaque(strip, count, static_cast<int>(header.width), pitch);
            return SDL_UpdateTexture(texture, &area, strip, pitch) == 0 ? nullptr : SDL_GetError();
        };
        if (texture && !reader.Rows(update)) {
            // Some strips may already be uploaded, so the partly filled texture is discarded.
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        // An opaque picture keeps no record: no quad of it could lose anything.
        if (texture && cover && covered.Any_Clear()) *cover = std::move(covered);
        if (texture && opaque) *opaque = all_opaque;
    }
    if (!texture) *error = reader.Reason();
    return texture;
}

// Decodes into an ordinary vector with one limit for both sides. `out` is cleared before the
// header is read, so any failure leaves it empty.
bool Png_Pixels_Load(const void* bytes, size_t size, int max_side, Png_Pixels* out, std::string* error) {
    Png_Reader reader(bytes, size);
    out->width = out->height = 0;
    out->rgba.clear();
    if (!reader.Header(max_side, max_side)) {
        *error = reader.Reason();
        return false;
    }
    const Png_Header& header = reader.Size();
    std::vector<uint8_t> rgba(static_cast<size_t>(header.width) * header.height * 4);
    // The rows already arrive in their final place, so there is nothing to do for each strip; the
    // null tells the reader to go on.
    const auto keep = [](int, int, png_bytep, int) -> const char* { return nullptr; };
    if (!reader.Rows_Into(rgba.data(), keep)) {
        *error = reader.Reason();
        return false;
    }
    out->width = static_cast<int>(header.width);
    out->height = static_cast<int>(header.height);
    out->rgba = std::move(rgba);
    return true;
}
