/*
 * Reads block-structured scripts into per-kind lists of named entries and hands out what those
 * entries load. ParseScripts takes tokens from the innermost open script, ParseEntry checks the
 * name and optional base, and a parser for the kind fills in the settings and files the entry with
 * Add. Parsing stores settings only; loading starts when a getter calls Get on an entry, and the
 * file getters also add entries for names no script declared. The parsers share one tokenizer
 * position, so a token read too far must be put back for the next reader.
 */
#include "engine_toolkit/resource_manager.h"

#include <iterator>
#include <unordered_set>
#include <utility>

namespace {

// A range test, so the kind keywords must keep consecutive token codes from TOKEN_RES_INCLUDE to
// TOKEN_RES_STRINGTABLE. The same order gives the list index: a code 7 above TOKEN_RES_INCLUDE is
// RES_SPRITE.
bool Is_Kind(Token_Type type) {
    return type >= TOKEN_RES_INCLUDE && type <= TOKEN_RES_STRINGTABLE;
}

// Also a range test: a parameter token placed outside these two bounds would not stop the skipping
// in SkipToNextParameter.
bool Is_Parameter(Token_Type type) {
    return type >= TOKEN_PAR_FILENAME && type <= TOKEN_PAR_MESH;
}

// A value is one separator token of any kind, then the value token itself.
const Script_Tokenizer& Read_Value(Script_Tokenizer& tokenizer) {
    tokenizer.NextToken();
    tokenizer.NextToken();
    return tokenizer;
}

std::string Read_Text(Script_Tokenizer& tokenizer) {
    return Read_Value(tokenizer).Text();
}
int Read_Int(Script_Tokenizer& tokenizer) {
    return Read_Value(tokenizer).IntValue();
}
float Read_Float(Script_Tokenizer& tokenizer) {
    return Read_Value(tokenizer).FloatValue();
}
bool Read_Bool(Script_Tokenizer& tokenizer) {
    return Read_Value(tokenizer).BoolValue();
}
uint32_t Read_Color(Script_Tokenizer& tokenizer) {
    return Read_Value(tokenizer).HexValue();
}

// A new entry with the base's settings and group, never its handle; without a base, the defaults.
template <class Entry>
std::unique_ptr<Entry> Make_Entry(const std::string& name, const Resource_Entry* base) {
    auto entry = std::make_unique<Entry>(name);
    if (base != nullptr) {
        const Entry& from = static_cast<const Entry&>(*base);
        entry->settings = from.settings;
        entry->SetGroup(from.Group());
    }
    return entry;
}

// One keyword of a flag list: the bits it touches and whether it sets or clears them. Two opposite
// keywords share a bit and differ only in set.
struct Flag {
    Token_Type token;
    int bit;
    bool set;
};

// Applies keywords from left to right to the value passed in, so bits not mentioned keep their
// inherited or default state, and of two opposite keywords the later wins. With mode 4, "=
// reverse, noloop" gives 4 | 1 = 5, then 5 & ~4 = 1.
void Parse_Flags(Script_Tokenizer& tokenizer, int& value, const Flag* flags, int count) {
    for (;;) {
        const Token_Type separator = tokenizer.NextToken();
        if (separator != TOKEN_EQUALS && separator != TOKEN_COMMA) {
            // The list has no end mark; the first token that is not a separator ends it. That
            // token is usually the next parameter or the closing brace, and the block loop would
            // miss it if it were not put back.
            tokenizer.PutBack();
            return;
        }
        const Token_Type type = tokenizer.NextToken();
        bool known = false;
        for (int i = 0; i < count; ++i) {
            if (flags[i].token == type) {
                value = flags[i].set ? (value | flags[i].bit) : (value & ~flags[i].bit);
                known = true;
                break;
            }
        }
        // An unknown keyword is logged and dropped, and the loop goes on, so the remaining flags
        // of the list still count.
        if (!known) {
            tokenizer.Error("Unsupported value ", ".");
        }
    }
}

}  // namespace

// The engine must be created before the body runs, because OpenScript loads the script text
// through engine_.
Resource_Manager::Resource_Manager(const char* script) : engine_(Engine_Create(k_Engine_Version)) {
    if (script != nullptr) {
        ParseScripts(script);
    }
}

// Entries are freed and destroyed while the manager still holds the engine; releasing it comes
// last so that this order is kept.
Resource_Manager::~Resource_Manager() {
    for (Entry_List& list : lists_) {
        for (auto& entry : list) {
            entry->Free();
        }
        list.clear();
    }
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

// Group 0 is a wildcard here, not a group of its own: Purge(0) reaches every entry, while Purge(5)
// leaves entries in group 0 loaded. Only the loaded objects go; the entries keep their settings,
// so handles and pointers obtained earlier must be requested again.
void Resource_Manager::Purge(int group) {
    for (Entry_List& list : lists_) {
        for (auto& entry : list) {
            if (group == 0 || entry->Group() == group) {
                entry->Free();
            }
        }
    }
}

// A linear search with an exact, case-sensitive name match. The kind is checked because it indexes
// lists_, and the null test comes first because comparing a std::string with a null pointer is
// undefined. The returned pointer stays valid when the list grows, since the list holds pointers
// to the entries.
Resource_Entry* Resource_Manager::FindEntry(Resource_Kind kind, const char* name) const {
    if (name == nullptr || kind < 0 || kind >= k_Resource_Kind_Count) {
        return nullptr;
    }
    const Entry_List& list = lists_[kind];
    // Newest first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->Name() == name) {
            return it->get();
        }
    }
    return nullptr;
}

// The entry's real type must fit the kind, because lookups later cast by kind alone. No check for
// duplicate names is made here; callers search with FindEntry first.
void Resource_Manager::Add(Resource_Kind kind, std::unique_ptr<Resource_Entry> entry) {
    lists_[kind].push_back(std::move(entry));
}

// ---- Getters ----

char* Resource_Manager::GetRawData(const char* name, uint32_t* size, int group) {
    // Cleared before any early return, so a null name reports a size of zero along with the null
    // result.
    if (size != nullptr) {
        *size = 0;
    }
    if (name == nullptr) {
        return nullptr;
    }
    // A known entry decides the result alone: if its load fails, the name is not tried as a file.
    // The group argument is ignored in this case, and the entry keeps its own.
    if (auto* entry = static_cast<Data_Entry*>(FindEntry(RES_RESOURCE, name))) {
        return entry->Get(this, size);
    }
    auto entry = std::make_unique<Data_Entry>(name);
    entry->settings.file = name;
    entry->SetGroup(group);
    char* data = entry->Get(this, size);
    // Only a successful load is kept. After a failure the temporary entry is destroyed, so a later
    // request for the same name tries the file again.
    if (data != nullptr) {
        Add(RES_RESOURCE, std::move(entry));
    }
    return data;
}

// Entry and kind must be given as a matching pair, as the three getters below do, since the result
// of FindEntry is cast without a check. As in GetRawData, the group matters only for a newly made
// entry, and a load that returns 0 leaves no entry behind.
template <class Entry>
uint32_t Resource_Manager::GetOrLoadFile(Resource_Kind kind, const char* name, int group) {
    if (name == nullptr) {
        return 0;
    }
    if (auto* entry = static_cast<Entry*>(FindEntry(kind, name))) {
        return entry->Get(this);
    }
    auto entry = std::make_unique<Entry>(name);
    entry->settings.file = name;
    entry->SetGroup(group);
    const uint32_t handle = entry->Get(this);
    if (handle != 0) {
        Add(kind, std::move(entry));
    }
    return handle;
}

HTEXTURE Resource_Manager::GetTexture(const char* name, int group) {
    return GetOrLoadFile<Texture_Entry>(RES_TEXTURE, name, group);
}

HEFFECT Resource_Manager::GetSound(const char* name, int group) {
    return GetOrLoadFile<Sound_Entry>(RES_SOUND, name, group);
}

HSTREAM Resource_Manager::GetStream(const char* name, int group) {
    return GetOrLoadFile<Stream_Entry>(RES_STREAM, name, group);
}

// A name without an entry gives null, with no attempt to load a file, because a file name alone
// carries none of the settings a sprite block holds. GetAnimation and GetFont work the same way.
Sprite* Resource_Manager::GetSprite(const char* name) {
    auto* entry = static_cast<Sprite_Entry*>(FindEntry(RES_SPRITE, name));
    return entry != nullptr ? entry->Get(this) : nullptr;
}

Animation* Resource_Manager::GetAnimation(const char* name) {
    auto* entry = static_cast<Animation_Entry*>(FindEntry(RES_ANIMATION, name));
    return entry != nullptr ? entry->Get(this) : nullptr;
}

Bitmap_Font* Resource_Manager::GetFont(const char* name) {
    auto* entry = static_cast<Font_Entry*>(FindEntry(RES_FONT, name));
    return entry != nullptr ? entry->Get(this) : nullptr;
}

// ---- Scripts ----

// One script being read: its text and the tokenizer over it. Held by pointer, so the tokenizer's view of
// the text stays put while the stack grows.
struct Resource_Manager::Open_Script {
    Open_Script(Engine* engine, const std::string& name, std::string script_text)
        : text(std::move(script_text)), tokenizer(engine, name, text) {}
    // Must stay declared before the tokenizer: members are built in declaration order, and the
    // tokenizer is constructed over this string. Being const, the text cannot be changed under it.
    const std::string text;
    Script_Tokenizer tokenizer;
};

// Reads one token per round from the script on top of the stack. If script A includes B, the stack
// goes from [A] to [A, B]; B is read to its end and popped, and A continues right after its
// Include line. Entries from B therefore exist before the rest of A is read and can serve there as
// bases.
void Resource_Manager::ParseScripts(const std::string& name) {
    // Included scripts are read from an explicit stack, not by recursion: a long chain of includes in
    // outside data must not exhaust the call stack. The innermost script is read first, as before.
    std::vector<std::unique_ptr<Open_Script>> open;
    std::unordered_set<std::string> parsed;
    OpenScript(nullptr, name, parsed, open);
    while (!open.empty()) {
        // Fetched anew in each round, because an Include puts another script on top and the end of
        // a script destroys the one that was on top.
        Script_Tokenizer& tokenizer = open.back()->tokenizer;
        const Token_Type type = tokenizer.NextToken();
        if (type == TOKEN_EOF) {
            // Destroys the tokenizer that the reference above names, so nothing may use it after
            // this point in the round.
            open.pop_back();
        } else if (type == TOKEN_RES_INCLUDE) {
            tokenizer.NextToken();
            // This only pushes the script; its first token is read in the next round. If it cannot
            // be opened, the stack is unchanged and the including script simply goes on.
            OpenScript(&tokenizer, tokenizer.Text(), parsed, open);
        } else if (Is_Kind(type)) {
            // Include is itself in the kind range but was handled above, so the index passed on
            // runs from 1 to 12.
            ParseEntry(tokenizer, static_cast<Resource_Kind>(type - TOKEN_RES_INCLUDE));
        } else {
            tokenizer.Error("Unrecognized resource specificator ", ".");
            Recover(tokenizer);
        }
    }
}

void Resource_Manager::OpenScript(Script_Tokenizer* parent, const std::string& name,
                                  std::unordered_set<std::string>& parsed,
                                  std::vector<std::unique_ptr<Open_Script>>& open) {
    // Names are compared as written, so two spellings of one path count as two scripts. A repeated
    // include is logged and ignored, which also ends circular includes: if A includes B and B
    // includes A, the second A is refused.
    if (parsed.count(name) != 0) {
        if (parent != nullptr) {
            parent->Error("Script ", " already has been parsed.");
        }
        return;
    }
    // Without an engine nothing can be loaded or logged; the stack stays empty and ParseScripts
    // ends at once.
    if (engine_ == nullptr) {
        return;
    }
    uint32_t size = 0;
    void* data = engine_->Resource_Load(name.c_str(), &size);
    if (data == nullptr) {
        if (parent != nullptr) {
            parent->Error("Script ", " not found.");
        } else {
            engine_->System_Log("Script '%s' not found.", name.c_str());
        }
        return;
    }
    // A zero byte inside the text ends it, as it would in the engine's own copy.
    std::string text(static_cast<const char*>(data), size);
    // The text has been copied into the string by now, so the engine's buffer can be given back
    // before the tokenizer is built.
    engine_->Resource_Free(data);
    // Marked only after a successful load, so a script that was not found may be tried again by a
    // later Include. It must also be marked before its own tokens are read, or a script that
    // includes itself would be opened again.
    parsed.insert(name);
    open.push_back(std::make_unique<Open_Script>(engine_, name, std::move(text)));
}

// The current token is tested before moving on, since the token that caused the error may itself
// be a kind keyword. The token found is put back because the main loop begins with NextToken; for
// the end of the text, that lets the loop see it and pop the script.
void Resource_Manager::Recover(Script_Tokenizer& tokenizer) {
    while (!Is_Kind(tokenizer.Type()) && tokenizer.Type() != TOKEN_EOF) {
        tokenizer.NextToken();
    }
    tokenizer.PutBack();
}

// Reads a name, an optional colon with a base name, and an opening brace, then leaves the block to
// the parser of the kind. The first definition of a name within a kind wins, while the same name
// may be used again in another kind.
void Resource_Manager::ParseEntry(Script_Tokenizer& tokenizer, Resource_Kind kind) {
    tokenizer.NextToken();
    const std::string name = tokenizer.Text();
    if (FindEntry(kind, name.c_str()) != nullptr) {
        tokenizer.Error("Resource ", " of the same type already has been defined.");
        Recover(tokenizer);
        return;
    }

    const Resource_Entry* base = nullptr;
    // The base must already be in the list, so it has to be declared earlier in reading order, and
    // an entry cannot name itself. Both paths end with the token expected to be the brace as the
    // current one, which the test below relies on.
    if (tokenizer.NextToken() == TOKEN_COLON) {
        tokenizer.NextToken();
        // Bases come only from the same kind's list.
        base = FindEntry(kind, tokenizer.Text().c_str());
        // Not fatal: base stays null and the block is still read, starting from the defaults.
        if (base == nullptr) {
            tokenizer.Error("Base resource ", " is not defined.");
        }
        tokenizer.NextToken();
    }
    if (tokenizer.Type() != TOKEN_BLOCK_OPEN) {
        tokenizer.Error("Illegal resource syntax, ", " found; '{' expected.");
        Recover(tokenizer);
        return;
    }

    switch (kind) {
        case RES_RESOURCE:
            ParseResourceEntry(tokenizer, name, base);
            break;
        case RES_TEXTURE:
            ParseTextureEntry(tokenizer, name, base);
            break;
        case RES_SOUND:
            ParseSoundEntry(tokenizer, name, base);
            break;
        case RES_MUSIC:
            ParseMusicEntry(tokenizer, name, base);
            break;
        case RES_STREAM:
            ParseStreamEntry(tokenizer, name, base);
            break;
        case RES_TARGET:
            ParseTargetEntry(tokenizer, name, base);
            break;
        case RES_SPRITE:
            ParseSpriteEntry(tokenizer, name, base);
            break;
        case RES_ANIMATION:
            ParseAnimationEntry(tokenizer, name, base);
            break;
        case RES_FONT:
            ParseFontEntry(tokenizer, name, base);
            break;
        case RES_PARTICLE:
            ParseParticleEntry(tokenizer, name, base);
            break;
        case RES_DISTORTION:
            ParseDistortionEntry(tokenizer, name, base);
            break;
        case RES_STRINGTABLE:
            ParseStringTableEntry(tokenizer, name, base);
            break;
        // ParseScripts handles Include before calling this method, so this case only completes the
        // switch.
        case RES_SCRIPT:
            break;
    }
}

// Has two uses. Without skip_current it steps to the next token and returns true for anything that
// does not end the block, even an unknown word; the caller's switch then rejects that word by
// calling again with skip_current. For "foo = 3 }" the second call passes "=" and "3" and puts "}"
// back, and the next ordinary call reads it and ends the block.
bool Resource_Manager::SkipToNextParameter(Script_Tokenizer& tokenizer, bool skip_current) {
    if (skip_current) {
        tokenizer.Error("Unsupported resource parameter ", ".");
        // Always move past the current token: it may be a parameter keyword of another kind.
        Token_Type type;
        do {
            type = tokenizer.NextToken();
        } while (!Is_Parameter(type) && !Is_Kind(type) && type != TOKEN_BLOCK_CLOSE && type != TOKEN_EOF);
        tokenizer.PutBack();
        // Callers ignore this result; their loop condition reads the token that was put back and
        // decides whether the block goes on.
        return false;
    }
    const Token_Type type = tokenizer.NextToken();
    if (type == TOKEN_BLOCK_CLOSE) {
        return false;
    }
    // The next entry has begun, or the text has ended, without a closing brace. The token is put
    // back for the main loop, and the caller still adds the entry with the parameters read so far.
    if (Is_Kind(type) || type == TOKEN_EOF) {
        tokenizer.PutBack();
        tokenizer.Error("'}' missed, ", " encountered.");
        return false;
    }
    return true;
}

void Resource_Manager::ParseBlendMode(Script_Tokenizer& tokenizer, int& blend) {
    static const Flag k_Flags[] = {
        {TOKEN_VAL_COLORMUL, BLEND_COLORADD, false},    {TOKEN_VAL_COLORADD, BLEND_COLORADD, true},
        {TOKEN_VAL_ALPHABLEND, BLEND_ALPHABLEND, true}, {TOKEN_VAL_ALPHAADD, BLEND_ALPHABLEND, false},
        {TOKEN_VAL_ZWRITE, BLEND_ZWRITE, true},         {TOKEN_VAL_NOZWRITE, BLEND_ZWRITE, false},
    };
    // Works on the value already in the settings, so a derived entry changes only the bits it
    // names and inherits the rest of its base's blend mode.
    Parse_Flags(tokenizer, blend, k_Flags, static_cast<int>(std::size(k_Flags)));
}

void Resource_Manager::ParseAnimationMode(Script_Tokenizer& tokenizer, int& mode) {
    // Bit 0 reverse, bit 1 ping-pong, bit 2 loop.
    static const Flag k_Flags[] = {
        {TOKEN_VAL_FORWARD, 1, false},    {TOKEN_VAL_REVERSE, 1, true}, {TOKEN_VAL_PINGPONG, 2, true},
        {TOKEN_VAL_NOPINGPONG, 2, false}, {TOKEN_VAL_LOOP, 4, true},    {TOKEN_VAL_NOLOOP, 4, false},
    };
    Parse_Flags(tokenizer, mode, k_Flags, static_cast<int>(std::size(k_Flags)));
}

// ---- Kinds ----

void Resource_Manager::ParseFileEntry(Script_Tokenizer& tokenizer, Resource_Entry& entry,
                                      File_Settings& settings) {
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_FILENAME:
                settings.file = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RESGROUP:
                entry.SetGroup(Read_Int(tokenizer));
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
}

void Resource_Manager::ParseResourceEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                          const Resource_Entry* base) {
    auto entry = Make_Entry<Data_Entry>(name, base);
    ParseFileEntry(tokenizer, *entry, entry->settings);
    // Added only after its block has been read, so FindEntry never returns a half-parsed entry.
    // The other kinds keep to this order too.
    Add(RES_RESOURCE, std::move(entry));
}

void Resource_Manager::ParseSoundEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                       const Resource_Entry* base) {
    auto entry = Make_Entry<Sound_Entry>(name, base);
    ParseFileEntry(tokenizer, *entry, entry->settings);
    Add(RES_SOUND, std::move(entry));
}

void Resource_Manager::ParseStreamEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                        const Resource_Entry* base) {
    auto entry = Make_Entry<Stream_Entry>(name, base);
    ParseFileEntry(tokenizer, *entry, entry->settings);
    Add(RES_STREAM, std::move(entry));
}

void Resource_Manager::ParseStringTableEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                             const Resource_Entry* base) {
    auto entry = Make_Entry<String_Table_Entry>(name, base);
    ParseFileEntry(tokenizer, *entry, entry->settings);
    Add(RES_STRINGTABLE, std::move(entry));
}

void Resource_Manager::ParseTextureEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                         const Resource_Entry* base) {
    auto entry = Make_Entry<Texture_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_FILENAME:
                entry->settings.file = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_MIPMAP:
                entry->settings.mipmap = Read_Bool(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_TEXTURE, std::move(entry));
}

void Resource_Manager::ParseMusicEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                       const Resource_Entry* base) {
    auto entry = Make_Entry<Music_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_FILENAME:
                entry->settings.file = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_AMPLIFY:
                entry->settings.amplification = Read_Int(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_MUSIC, std::move(entry));
}

void Resource_Manager::ParseTargetEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                        const Resource_Entry* base) {
    auto entry = Make_Entry<Target_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_SIZE:
                // Each read consumes tokens, so the order of these statements is the order of the
                // values in the script: "size = 64, 32" gives width 64 and height 32.
                entry->settings.width = Read_Int(tokenizer);
                entry->settings.height = Read_Int(tokenizer);
                break;
            case TOKEN_PAR_ZBUFFER:
                entry->settings.zbuffer = Read_Bool(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_TARGET, std::move(entry));
}

// Handles one parameter, whose keyword is the current token, for both sprites and animations. When
// it returns false, no token has been consumed, so the caller can pass the same keyword to
// SkipToNextParameter to be reported and skipped.
bool Resource_Manager::ParseSpriteParameters(Script_Tokenizer& tokenizer, Resource_Entry& entry,
                                             Sprite_Settings& sprite, Animation_Entry::Settings* animation) {
    switch (tokenizer.Type()) {
        case TOKEN_PAR_RESGROUP:
            entry.SetGroup(Read_Int(tokenizer));
            return true;
        case TOKEN_PAR_TEXTURE:
            // Only the name is stored and no lookup is made here, so the texture may be declared
            // later than the sprite.
            sprite.texture = Read_Text(tokenizer);
            return true;
        case TOKEN_PAR_RECT:
            sprite.x = Read_Float(tokenizer);
            sprite.y = Read_Float(tokenizer);
            sprite.w = Read_Float(tokenizer);
            sprite.h = Read_Float(tokenizer);
            return true;
        case TOKEN_PAR_HOTSPOT:
            sprite.hotspot_x = Read_Float(tokenizer);
            sprite.hotspot_y = Read_Float(tokenizer);
            return true;
        case TOKEN_PAR_BLENDMODE:
            ParseBlendMode(tokenizer, sprite.blend);
            return true;
        case TOKEN_PAR_COLOR:
            sprite.color = Read_Color(tokenizer);
            return true;
        case TOKEN_PAR_ZORDER:
            sprite.z = Read_Float(tokenizer);
            return true;
        case TOKEN_PAR_FLIP:
            sprite.flip_x = Read_Bool(tokenizer);
            sprite.flip_y = Read_Bool(tokenizer);
            return true;
        default:
            break;
    }
    // For a plain sprite, the animation keywords below count as unsupported.
    if (animation == nullptr) {
        return false;
    }
    switch (tokenizer.Type()) {
        case TOKEN_PAR_FRAMES:
            animation->frames = Read_Int(tokenizer);
            return true;
        case TOKEN_PAR_FPS:
            animation->fps = Read_Float(tokenizer);
            return true;
        case TOKEN_PAR_MODE:
            ParseAnimationMode(tokenizer, animation->mode);
            return true;
        default:
            return false;
    }
}

void Resource_Manager::ParseSpriteEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                        const Resource_Entry* base) {
    auto entry = Make_Entry<Sprite_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        if (!ParseSpriteParameters(tokenizer, *entry, entry->settings, nullptr)) {
            SkipToNextParameter(tokenizer, true);
        }
    }
    Add(RES_SPRITE, std::move(entry));
}

void Resource_Manager::ParseAnimationEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                           const Resource_Entry* base) {
    auto entry = Make_Entry<Animation_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        // The same settings object is passed twice, once as its sprite part and once whole, so the
        // shared and the animation parameters end up in one place.
        if (!ParseSpriteParameters(tokenizer, *entry, entry->settings, &entry->settings)) {
            SkipToNextParameter(tokenizer, true);
        }
    }
    Add(RES_ANIMATION, std::move(entry));
}

void Resource_Manager::ParseFontEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                      const Resource_Entry* base) {
    auto entry = Make_Entry<Font_Entry>(name, base);
    // Refers into the heap object that entry owns, so it is valid only while that entry lives; the
    // loop uses it before ownership moves to the list.
    Font_Entry::Settings& font = entry->settings;
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_FILENAME:
                font.file = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_MIPMAP:
                font.mipmap = Read_Bool(tokenizer);
                break;
            case TOKEN_PAR_BLENDMODE:
                ParseBlendMode(tokenizer, font.blend);
                break;
            case TOKEN_PAR_COLOR:
                font.color = Read_Color(tokenizer);
                break;
            case TOKEN_PAR_ZORDER:
                font.z = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_SCALE:
                font.scale = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_PROPORTION:
                font.proportion = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_ROTATION:
                font.rotation = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_TRACKING:
                font.tracking = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_SPACING:
                font.spacing = Read_Float(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_FONT, std::move(entry));
}

void Resource_Manager::ParseParticleEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                          const Resource_Entry* base) {
    auto entry = Make_Entry<Particle_Entry>(name, base);
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_FILENAME:
                entry->settings.file = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_SPRITE:
                // Kept as a name, like a sprite's texture, so the order of the two declarations in
                // the script does not matter to the parser.
                entry->settings.sprite = Read_Text(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_PARTICLE, std::move(entry));
}

void Resource_Manager::ParseDistortionEntry(Script_Tokenizer& tokenizer, const std::string& name,
                                            const Resource_Entry* base) {
    auto entry = Make_Entry<Distortion_Entry>(name, base);
    Distortion_Entry::Settings& mesh = entry->settings;
    while (SkipToNextParameter(tokenizer, false)) {
        switch (tokenizer.Type()) {
            case TOKEN_PAR_RESGROUP:
                entry->SetGroup(Read_Int(tokenizer));
                break;
            case TOKEN_PAR_TEXTURE:
                mesh.texture = Read_Text(tokenizer);
                break;
            case TOKEN_PAR_RECT:
                mesh.x = Read_Float(tokenizer);
                mesh.y = Read_Float(tokenizer);
                mesh.w = Read_Float(tokenizer);
                mesh.h = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_BLENDMODE:
                ParseBlendMode(tokenizer, mesh.blend);
                break;
            case TOKEN_PAR_COLOR:
                mesh.color = Read_Color(tokenizer);
                break;
            case TOKEN_PAR_ZORDER:
                mesh.z = Read_Float(tokenizer);
                break;
            case TOKEN_PAR_MESH:
                // Columns come first, then rows: "mesh = 4, 3" gives 4 columns and 3 rows.
                mesh.columns = Read_Int(tokenizer);
                mesh.rows = Read_Int(tokenizer);
                break;
            default:
                SkipToNextParameter(tokenizer, true);
                break;
        }
    }
    Add(RES_DISTORTION, std::move(entry));
}
