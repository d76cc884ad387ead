#pragma once
// Named resources of one resource script. The script is parsed once, in the constructor; each resource
// loads on its first request and belongs to the manager, so every user asking for the same name gets the
// same object. A malformed script is logged line by line and read on; the manager is always usable.
//
//   Texture "ui_tex" { filename = "gfx/ui.png" }
//   Sprite "arrow_sprite" { texture = "ui_tex" rect = 0, 0, 32, 32 hotspot = 16, 16 }
//   Sprite "u_arrow_sprite" : "arrow_sprite" { flip = false, true }
//   Include "more.txt"
//
// Keywords match as prefixes (see Script_Tokenizer), so names and file names are best quoted.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/resource_entry.h"
#include "engine_toolkit/script_tokenizer.h"

// List index of each kind: its keyword's token code minus TOKEN_RES_INCLUDE.
enum Resource_Kind : int {
    RES_SCRIPT = 0,
    RES_RESOURCE = 1,
    RES_TEXTURE = 2,
    RES_SOUND = 3,
    RES_MUSIC = 4,
    RES_STREAM = 5,
    RES_TARGET = 6,
    RES_SPRITE = 7,
    RES_ANIMATION = 8,
    RES_FONT = 9,
    RES_PARTICLE = 10,
    RES_DISTORTION = 11,
    RES_STRINGTABLE = 12,
};
constexpr int k_Resource_Kind_Count = 13;

class Resource_Manager {
public:
    // A null or missing script leaves the manager without declared entries; the file getters still load
    // files by name.
    explicit Resource_Manager(const char* script = nullptr);
    ~Resource_Manager();
    Resource_Manager(const Resource_Manager&) = delete;
    Resource_Manager& operator=(const Resource_Manager&) = delete;

    // Unloads every loaded resource of the group, or of all groups with 0; the entries stay and load again
    // on the next request.
    void Purge(int group = 0);

    // Declared entries first; an undeclared name is loaded as a file of that name and, when that works,
    // kept as a new entry of the group. Null (or 0) when nothing can be loaded.
    // The raw bytes end in a zero byte; size (if given) receives their count. They belong to the manager.
    char* GetRawData(const char* name, uint32_t* size = nullptr, int group = 0);
    HTEXTURE GetTexture(const char* name, int group = 0);
    HEFFECT GetSound(const char* name, int group = 0);
    HSTREAM GetStream(const char* name, int group = 0);

    // Declared entries only, else null. The object is shared by every user of this manager.
    Sprite* GetSprite(const char* name);
    Animation* GetAnimation(const char* name);
    Bitmap_Font* GetFont(const char* name);

    // The newest entry of that kind and name, or null: for the data checks and for kinds without a getter.
    Resource_Entry* FindEntry(Resource_Kind kind, const char* name) const;

private:
    using Entry_List = std::vector<std::unique_ptr<Resource_Entry>>;

    struct Open_Script;

    // Reads the script and, in place of each Include line, the script it names.
    void ParseScripts(const std::string& name);
    // Loads a script not yet parsed onto the stack; faults are logged against the parent's line.
    void OpenScript(Script_Tokenizer* parent, const std::string& name,
                    std::unordered_set<std::string>& parsed, std::vector<std::unique_ptr<Open_Script>>& open);
    void ParseEntry(Script_Tokenizer& tokenizer, Resource_Kind kind);

    // One per kind; base is an entry of the same kind or null.
    void ParseResourceEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseTextureEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseSoundEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseMusicEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseStreamEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseTargetEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseSpriteEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseAnimationEntry(Script_Tokenizer& tokenizer, const std::string& name,
                             const Resource_Entry* base);
    void ParseFontEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseParticleEntry(Script_Tokenizer& tokenizer, const std::string& name, const Resource_Entry* base);
    void ParseDistortionEntry(Script_Tokenizer& tokenizer, const std::string& name,
                              const Resource_Entry* base);
    void ParseStringTableEntry(Script_Tokenizer& tokenizer, const std::string& name,
                               const Resource_Entry* base);

    // The block of the kinds that hold only a file name.
    static void ParseFileEntry(Script_Tokenizer& tokenizer, Resource_Entry& entry, File_Settings& settings);
    // The Sprite parameters; frames, fps and mode only when animation is given. False: not one of them.
    static bool ParseSpriteParameters(Script_Tokenizer& tokenizer, Resource_Entry& entry,
                                      Sprite_Settings& sprite, Animation_Entry::Settings* animation);

    // Reads up to the next parameter of a block. False at the end of the block. With skip_current, the
    // current token is reported as unsupported and skipped along with its values.
    static bool SkipToNextParameter(Script_Tokenizer& tokenizer, bool skip_current);
    // Flag lists on top of the current value.
    static void ParseBlendMode(Script_Tokenizer& tokenizer, int& blend);
    static void ParseAnimationMode(Script_Tokenizer& tokenizer, int& mode);
    // Skips to the next kind keyword or the end, which the main loop then reads.
    static void Recover(Script_Tokenizer& tokenizer);

    void Add(Resource_Kind kind, std::unique_ptr<Resource_Entry> entry);
    // The declared entry's handle, or a file of that name loaded and kept as a new entry.
    template <class Entry>
    uint32_t GetOrLoadFile(Resource_Kind kind, const char* name, int group);

    Engine* engine_ = nullptr;
    Entry_List lists_[k_Resource_Kind_Count];
};
