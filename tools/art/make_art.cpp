// make_art: draws the game's textures and writes the resource scripts that cut them up.
//
//   make_art <resource folder>                      Textures/*.png and Resource_Scripts/*.txt
//   make_art --contact <run folder> <out.png>       every sprite and animation frame 0 on one sheet,
//                                                   read back through the game's resource manager
//
// Same input, same bytes: nothing depends on the clock or on the order the threads finish in.

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "platform/png_size.h"
#include "tools/art/art_book.h"
#include "tools/art/contact_sheet.h"
#include "tools/art/sheets.h"

namespace {

bool Build_Book(Art_Book& book) {
    for (const Sheet& sheet : All_Sheets()) sheet.build(book);
    return book.Finish();
}

// Every file is written beside its target, then renamed over it, so a failed run leaves no half file.
bool Failed(const std::string& error) {
    std::fprintf(stderr, "make_art: %s\n", error.c_str());
    return false;
}

// Puts the drawn-size chunk right after the header chunk of a PNG cairo wrote.
bool Add_Drawn_Size(const std::filesystem::path& file, int width, int height) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr size_t k_After_Header = 33;  // signature and the header chunk
    if (bytes.size() < k_After_Header) return false;
    bytes.insert(k_After_Header, Png_Drawn_Size_Chunk(width, height));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Render_Job(const Texture_Job& job, const std::filesystem::path& folder) {
    const bool scaled = job.density != 1;
    const int pixel_width = static_cast<int>(std::ceil(job.width * job.density));
    const int pixel_height = static_cast<int>(std::ceil(job.height * job.density));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixel_width, pixel_height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, job.density, job.density);
    job.draw(cr);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    const std::string target = (folder / job.file).string();
    const std::string temporary = Temporary_Path(target);
    cairo_status_t written = drawn;
    if (drawn == CAIRO_STATUS_SUCCESS) written = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    if (written == CAIRO_STATUS_SUCCESS && scaled && !Add_Drawn_Size(temporary, job.width, job.height))
        written = CAIRO_STATUS_WRITE_ERROR;
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_art: %s: %s\n", target.c_str(), cairo_status_to_string(written));
        std::remove(temporary.c_str());
        return false;
    }
    std::string error;
    return Commit_Temporary_File(temporary, target, &error) || Failed(error);
}

bool Render_All(const std::vector<Texture_Job>& jobs, const std::filesystem::path& folder) {
    // Largest first, so the threads finish close together.
    std::vector<const Texture_Job*> order;
    for (const Texture_Job& job : jobs) order.push_back(&job);
    std::stable_sort(order.begin(), order.end(), [](const Texture_Job* a, const Texture_Job* b) {
        return static_cast<long>(a->width) * a->height > static_cast<long>(b->width) * b->height;
    });
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < count; ++i) {
        workers.emplace_back([&] {
            for (size_t k = next++; k < order.size(); k = next++) {
                if (!Render_Job(*order[k], folder)) ok = false;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    return ok;
}

bool Write_Scripts(const Art_Book& book, const std::filesystem::path& folder) {
    for (const std::string& script : book.Scripts()) {
        std::string error;
        if (!Write_File_Atomically((folder / script).string(), book.Script_Text(script), &error)) {
            return Failed(error);
        }
    }
    return true;
}

bool Make_Folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_art: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: make_art <resource folder>\n"
                 "       make_art --contact <run folder> <out.png>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Art_Book book;
    if (argc == 4 && std::string(argv[1]) == "--contact") {
        if (!Build_Book(book)) return 1;
        return Draw_Contact_Sheet(book, argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 2) return Usage();
    if (!Build_Book(book)) return 1;
    const std::filesystem::path root(argv[1]);
    const std::filesystem::path textures = root / "Textures";
    const std::filesystem::path scripts = root / "Resource_Scripts";
    if (!Make_Folder(textures) || !Make_Folder(scripts)) return 1;
    if (!Render_All(book.Jobs(), textures)) return 1;
    return Write_Scripts(book, scripts) ? 0 : 1;
}
