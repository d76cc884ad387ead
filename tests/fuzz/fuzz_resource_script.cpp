// Feeds arbitrary bytes to the resource script parser as a set of scripts and files, then asks the
// manager for a few names of every kind and uses what comes back. Crashes, leaks of engine handles or
// references, and raw data without its closing zero byte all stop the run.
//
// The input is split into named files (see named_parts.h), the first being the root script, fuzz.txt;
// so include chains and files named by entries can form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/distortion_mesh.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "engine_toolkit/string_table.h"
#include "tests/fuzz/named_parts.h"
#include "tests/support/fake_engine.h"

namespace {

// Short names, so the fuzzer finds them quickly; "tex.png" and the other files exist unless the input
// replaces them.
const char* const k_Names[] = {"a", "b", "t", "tex.png", "font.fnt", "p.px", "snd.wav", "more.txt", ""};

void Add_Files(Fake_Engine& engine) {
    engine.Add_Texture("tex.png", 64, 32);
    engine.Add_File(
        "more.txt",
        "Texture \"t\" { filename = \"tex.png\" }\nSprite \"a\" { texture = \"t\" rect = 0, 0, 8, 8 }");
    engine.Add_File(
        "font.fnt",
        "[BITMAPFONT]\nBitmap = tex.png\nChar = \"A\", 0, 0, 8, 8, 0, 1\nChar = 3F, 8, 0, 8, 8, 1, 0\n");
    engine.Add_File("p.px", std::string(128, '\0'));
    engine.Add_File("strings.txt", "[STRINGTABLE]\na = \"b\"\n");
    engine.Add_File("snd.wav", "wav");
}

// Adds the input's files to the engine, the root script first, and returns their names. A later file
// of the same name replaces the earlier one.
std::vector<std::string> Add_Input_Files(Fake_Engine& engine, std::string_view input) {
    std::vector<std::string> names;
    for (Named_Part& part : Split_Named_Parts(input, "fuzz.txt")) {
        engine.Add_File(part.name, part.text);
        names.push_back(std::move(part.name));
    }
    return names;
}

// Asks for the name as every kind and uses what comes back.
void Use(Resource_Manager& manager, const char* name) {
    if (Sprite* sprite = manager.GetSprite(name)) {
        sprite->RenderTransformed(10, 10, 0.5f, 2.0f, 0.0f);
    }
    if (Animation* animation = manager.GetAnimation(name)) {
        animation->Play();
        animation->Update(1.0f / 60.0f);
        animation->Update(1.0f / 60.0f);
        animation->RenderTransformed(0, 0, 0, 1);
    }
    if (Bitmap_Font* font = manager.GetFont(name)) {
        font->Render(0, 0, k_Text_Centre, "A?b\nA");
        Bitmap_Font::PrintFormattedInBox(font, 0, 0, 40, 40, k_Text_Middle, "%s", "A A A");
    }
    manager.GetTexture(name);
    manager.GetSound(name);
    manager.GetStream(name);
    uint32_t size = 0;
    if (const char* data = manager.GetRawData(name, &size)) {
        if (data[size] != '\0') {
            __builtin_trap();
        }
    }
    if (auto* music = static_cast<Music_Entry*>(manager.FindEntry(RES_MUSIC, name))) {
        music->Get(&manager);
    }
    if (auto* target = static_cast<Target_Entry*>(manager.FindEntry(RES_TARGET, name))) {
        target->Get(&manager);
    }
    if (auto* particle = static_cast<Particle_Entry*>(manager.FindEntry(RES_PARTICLE, name))) {
        if (Particle_System* system = particle->Get(&manager)) {
            system->Fire();
            system->Update(1.0f / 60.0f);
            system->Render();
        }
    }
    if (auto* distortion = static_cast<Distortion_Entry*>(manager.FindEntry(RES_DISTORTION, name))) {
        if (Distortion_Mesh* mesh = distortion->Get(&manager)) {
            mesh->Render(0, 0);
        }
    }
    if (auto* table = static_cast<String_Table_Entry*>(manager.FindEntry(RES_STRINGTABLE, name))) {
        if (String_Table* strings = table->Get(&manager)) {
            strings->GetString("a");
        }
    }
}

void Use_Everything(Resource_Manager& manager, const std::vector<std::string>& input_names) {
    for (const char* name : k_Names) {
        Use(manager, name);
    }
    for (const std::string& name : input_names) {
        Use(manager, name.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fake_Engine engine;
    Add_Files(engine);
    const std::vector<std::string> names =
        Add_Input_Files(engine, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        Resource_Manager manager("fuzz.txt");
        Use_Everything(manager, names);
        manager.Purge(0);
        if (engine.Live_Resources() != 0) {
            __builtin_trap();
        }
        // Everything loads again after a purge.
        Use_Everything(manager, names);
    }
    if (engine.Live_Resources() != 0 || engine.References() != 0) {
        __builtin_trap();
    }
    return 0;
}
