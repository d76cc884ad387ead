/*
 * Runs Resource_Manager against Fake_Engine: script text goes in, and the tests read back the
 * entries, the log lines, the objects built from entries, and the engine's record of loads, live
 * resources, references and drawn quads. The constructor parses the script, so files must be
 * registered with the engine before a manager is made. Parsing only records settings; a getter on
 * the manager, or Get on an entry, does the loading, and later requests share the result. The
 * manager is never handed the engine, so a Fake_Engine has to exist first and outlive it.
 */
#include "engine_toolkit/resource_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/distortion_mesh.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"
#include "engine_toolkit/string_table.h"
#include "tests/support/fake_engine.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::pair<Resource_Kind, std::string>>;

// Counts load attempts, not successes: a name the engine could not find is recorded as well, which
// the test of undeclared files relies on when it expects 2 for a file that is not there.
int Count_Loads(const Fake_Engine& engine, const std::string& name) {
    return static_cast<int>(std::count(engine.loaded_names.begin(), engine.loaded_names.end(), name));
}

// The manager that Load returns lives in the test body, so it is destroyed before the fixture and
// its engine are. Keep it that way, because entries release their handles through the engine.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The script is stored under the fixed name test.txt, which is why the expected log lines
    // start with that name. Some tests call this in a loop and rely on the newest text replacing
    // the previous one.
    std::unique_ptr<Resource_Manager> Load(const std::string& script) {
        engine.Add_File("test.txt", script);
        return std::make_unique<Resource_Manager>("test.txt");
    }

    // The entry; when it is missing (already reported) an empty one of the kind, so the test reads on.
    template <class Entry>
    Entry& Find(Resource_Manager& manager, Resource_Kind kind, const char* name) {
        // The kind and the template argument must belong together, such as RES_SPRITE with
        // Sprite_Entry. Nothing checks this, and the cast at the end would quietly give a
        // reference of the wrong type.
        Resource_Entry* entry = manager.FindEntry(kind, name);
        // EXPECT rather than ASSERT: an ASSERT returns without a value, which does not compile in
        // a function that returns a reference.
        EXPECT_NE(entry, nullptr) << name;
        if (entry == nullptr) {
            fallbacks_.push_back(std::make_unique<Entry>("<missing>"));
            entry = fallbacks_.back().get();
        }
        return *static_cast<Entry*>(entry);
    }

    // Declared before fallbacks_, so it is destroyed after the fallback entries.
    Fake_Engine engine;

private:
    // Holds pointers rather than entries by value, because growth of the vector then moves only
    // the pointers and references already returned by Find stay good.
    std::vector<std::unique_ptr<Resource_Entry>> fallbacks_;
};

// One script together with everything its parse must leave behind. The table below fills the
// members by position, so their order matters.
struct Parse_Case {
    const char* title;
    // Stored as test.txt, the root script.
    std::string script;
    // Further scripts as pairs of name and text, for the root to include.
    Files files;
    // The whole expected log, in order; a missing, extra or reordered line fails the case.
    std::vector<std::string> log;
    // Entries that must exist after the parse, also when a fault was logged inside or after their
    // block.
    Names declared;
    // Entries that a faulty declaration must not leave behind. A missing opening brace drops the
    // entry, while a missing closing brace keeps it.
    Names undeclared;
};

// Covers the reader's recovery: after a fault it logs the file and line, picks up at a point it
// can read from, and still declares what follows.
TEST(ResourceScriptTest, LogsEachFaultAndReadsOn) {
    // Two cases need tracing. Unquoted scale_icon is split after the keyword scale, so the sprite
    // is named 'scale' and '_icon' stands where '{' should be; quotes keep the name whole. In
    // "duplicate named like a kind", the second Sprite Texture is refused and reading resumes at
    // the repeated name. Texture is then taken as a kind, '{' as its name, and '}' is reported
    // where '{' was expected.
    const Parse_Case cases[] = {
        {"empty", "", {}, {}, {}, {}},
        {"comments only", "; one\n  ; two\r\n;three", {}, {}, {}, {}},
        {"include twice",
         "Include \"a.txt\"\nInclude \"a.txt\"\nTexture \"t2\" {}",
         {{"a.txt", "Texture \"t\" {}"}},
         {"test.txt, line 2: Script 'a.txt' already has been parsed."},
         {{RES_TEXTURE, "t"}, {RES_TEXTURE, "t2"}},
         {}},
        {"include of itself",
         "Texture \"t\" {}\nInclude \"test.txt\"",
         {},
         {"test.txt, line 2: Script 'test.txt' already has been parsed."},
         {{RES_TEXTURE, "t"}},
         {}},
        {"include cycle",
         "Include \"a.txt\"",
         {{"a.txt", "\nInclude \"test.txt\"\nTexture \"t\" {}"}},
         {"a.txt, line 2: Script 'test.txt' already has been parsed."},
         {{RES_TEXTURE, "t"}},
         {}},
        {"nested includes read in place",
         "Bad0\nInclude \"a.txt\"\nBad1\nSprite \"s2\" : \"sa\" {}",
         {{"a.txt", "BadA0\nInclude \"b.txt\"\nBadA1\nSprite \"sa\" : \"sb\" {}"},
          {"b.txt", "BadB\nSprite \"sb\" {}"}},
         {"test.txt, line 1: Unrecognized resource specificator 'Bad0'.",
          "a.txt, line 1: Unrecognized resource specificator 'BadA0'.",
          "b.txt, line 1: Unrecognized resource specificator 'BadB'.",
          "a.txt, line 3: Unrecognized resource specificator 'BadA1'.",
          "test.txt, line 3: Unrecognized resource specificator 'Bad1'."},
         {{RES_SPRITE, "sb"}, {RES_SPRITE, "sa"}, {RES_SPRITE, "s2"}},
         {}},
        {"include not found",
         "\nInclude \"none.txt\" Texture \"t\" {}",
         {},
         {"test.txt, line 2: Script 'none.txt' not found."},
         {{RES_TEXTURE, "t"}},
         {}},
        {"include at the end", "Include", {}, {"test.txt, line 1: Script '<EOF>' not found."}, {}, {}},
        {"duplicate",
         "Sprite \"s\" { rect = 0, 0, 8, 8 }\nSprite \"s\" { rect = 1, 1, 1, 1 }\nSprite \"t\" {}",
         {},
         {"test.txt, line 2: Resource 's' of the same type already has been defined."},
         {{RES_SPRITE, "s"}, {RES_SPRITE, "t"}},
         {}},
        {"one name in two kinds",
         "Texture \"x\" {} Sprite \"x\" {}",
         {},
         {},
         {{RES_TEXTURE, "x"}, {RES_SPRITE, "x"}},
         {}},
        {"base not defined",
         "Sprite \"b\" : \"a\" {}",
         {},
         {"test.txt, line 1: Base resource 'a' is not defined."},
         {{RES_SPRITE, "b"}},
         {}},
        {"base of another kind",
         "Sprite \"s\" {}\nAnimation \"a\" : \"s\" {}",
         {},
         {"test.txt, line 2: Base resource 's' is not defined."},
         {{RES_ANIMATION, "a"}},
         {}},
        {"missed brace",
         "Sprite \"a\" { rect = 0, 0, 1, 1\nTexture \"t\" { filename = \"t.png\" }",
         {},
         {"test.txt, line 2: '}' missed, 'Texture' encountered."},
         {{RES_SPRITE, "a"}, {RES_TEXTURE, "t"}},
         {}},
        {"missed brace before an include",
         "Sprite \"a\" {\nInclude \"a.txt\"",
         {{"a.txt", "Texture \"t\" {}"}},
         {"test.txt, line 2: '}' missed, 'Include' encountered."},
         {{RES_SPRITE, "a"}, {RES_TEXTURE, "t"}},
         {}},
        {"missed brace at the end",
         "Sprite \"a\" {\n",
         {},
         {"test.txt, line 2: '}' missed, '<EOF>' encountered."},
         {{RES_SPRITE, "a"}},
         {}},
        {"unsupported parameter",
         "Sprite \"a\" {\n frames = 4\n rect = 0, 0, 1, 1 }\nTexture \"t\" {}",
         {},
         {"test.txt, line 2: Unsupported resource parameter 'frames'."},
         {{RES_SPRITE, "a"}, {RES_TEXTURE, "t"}},
         {}},
        {"unsupported quoted parameter",
         "Texture \"t\" { \"foo\" = 1 mipmap = true }",
         {},
         {"test.txt, line 1: Unsupported resource parameter 'foo'."},
         {{RES_TEXTURE, "t"}},
         {}},
        {"unsupported parameter running into the next kind",
         "Texture \"t\" { size = 4\nSound \"s\" {}",
         {},
         {"test.txt, line 1: Unsupported resource parameter 'size'.",
          "test.txt, line 2: '}' missed, 'Sound' encountered."},
         {{RES_TEXTURE, "t"}, {RES_SOUND, "s"}},
         {}},
        {"unsupported value",
         "Sprite \"a\" { blendmode = COLORADD, FORWARD, NOZWRITE }",
         {},
         {"test.txt, line 1: Unsupported value 'FORWARD'."},
         {{RES_SPRITE, "a"}},
         {}},
        {"value no parameter takes",
         "Animation \"a\" { mode = CIRCLE }",
         {},
         {"test.txt, line 1: Unsupported value 'CIRCLE'."},
         {{RES_ANIMATION, "a"}},
         {}},
        {"flag list at the end",
         "Sprite \"a\" { blendmode =",
         {},
         {"test.txt, line 1: Unsupported value '<EOF>'.",
          "test.txt, line 1: '}' missed, '<EOF>' encountered."},
         {{RES_SPRITE, "a"}},
         {}},
        {"unrecognized",
         "foo bar\nTexture \"t\" {}",
         {},
         {"test.txt, line 1: Unrecognized resource specificator 'foo'."},
         {{RES_TEXTURE, "t"}},
         {}},
        {"keyword prefix in a name",
         "Sprite scale_icon { }\nSprite \"scale_icon\" {}",
         {},
         {"test.txt, line 1: Illegal resource syntax, '_icon' found; '{' expected."},
         {{RES_SPRITE, "scale_icon"}},
         {{RES_SPRITE, "scale"}}},
        {"next kind where the block should open",
         "Sprite \"a\" Texture \"t\" {}",
         {},
         {"test.txt, line 1: Illegal resource syntax, 'Texture' found; '{' expected."},
         {{RES_TEXTURE, "t"}},
         {{RES_SPRITE, "a"}}},
        {"name at the end",
         "Sprite",
         {},
         {"test.txt, line 1: Illegal resource syntax, '<EOF>' found; '{' expected."},
         {},
         {}},
        {"duplicate named like a kind",
         "Sprite Texture {}\nSprite Texture {}",
         {},
         {"test.txt, line 2: Resource 'Texture' of the same type already has been defined.",
          "test.txt, line 2: Illegal resource syntax, '}' found; '{' expected."},
         {{RES_SPRITE, "Texture"}},
         {{RES_TEXTURE, "{"}}},
        {"numbers as names", "Texture 12 {}", {}, {}, {{RES_TEXTURE, "12"}}, {}},
    };
    for (const Parse_Case& c : cases) {
        // A new engine for each case, so that neither log lines nor files carry over from the one
        // before.
        Fake_Engine engine;
        engine.Add_File("test.txt", c.script);
        for (const auto& [name, text] : c.files) {
            engine.Add_File(name, text);
        }
        // Parsing happens here, so the script and its includes must be registered by now.
        Resource_Manager manager("test.txt");
        // Comparing whole vectors also pins the order in which nested files are read: lines of an
        // included script come between those of the script around it.
        EXPECT_EQ(engine.log_lines, c.log) << c.title;
        for (const auto& [kind, name] : c.declared) {
            EXPECT_NE(manager.FindEntry(kind, name.c_str()), nullptr) << c.title << ": " << name;
        }
        for (const auto& [kind, name] : c.undeclared) {
            EXPECT_EQ(manager.FindEntry(kind, name.c_str()), nullptr) << c.title << ": " << name;
        }
        // The root script is the one to ask for, because every case parses it, even those without
        // an include.
        EXPECT_EQ(manager.FindEntry(RES_SCRIPT, "test.txt"), nullptr)
            << c.title << ": script entries outlive the parse";
    }
}

// Includes must be kept on a list of the reader's own rather than by recursion. The test also
// checks that reading returns to the outermost script once the chain is finished.
TEST_F(ResourceManagerTest, ADeepChainOfIncludesIsReadWhole) {
    // Deep enough to overflow the call stack if each level took a frame of it.
    constexpr int k_Depth = 100000;
    // Builds s0.txt to s99999.txt, each including its successor; s0 includes s1, and s99999
    // includes s100000, which is written separately below.
    for (int i = 0; i < k_Depth; ++i) {
        engine.Add_File("s" + std::to_string(i) + ".txt", "Include \"s" + std::to_string(i + 1) + ".txt\"\n");
    }
    // The last script includes the root again. The refusal shows that the root is still known as
    // parsed with the whole chain open below it.
    engine.Add_File("s" + std::to_string(k_Depth) + ".txt", "Texture \"deepest\" {}\nInclude \"test.txt\"");
    // "top" stands after the include, so it is declared only if the reader comes back to the root
    // script.
    auto manager = Load("Include \"s0.txt\"\nTexture \"top\" {}");
    EXPECT_NE(manager->FindEntry(RES_TEXTURE, "deepest"), nullptr);
    EXPECT_NE(manager->FindEntry(RES_TEXTURE, "top"), nullptr);
    // Exactly one line: none of the other includes may be reported as missing or repeated.
    EXPECT_EQ(engine.log_lines,
              (std::vector<std::string>{"s100000.txt, line 2: Script 'test.txt' already has been parsed."}));
}

// A manager without a script has no declared entries but can still load textures by file name.
TEST_F(ResourceManagerTest, MissingScriptLeavesAnEmptyUsableManager) {
    engine.Add_Texture("tex.png", 8, 8);
    Resource_Manager manager("missing.txt");
    // This message has no file and line in front, unlike a missing include, since no script was
    // being read when it arose.
    EXPECT_EQ(engine.log_lines, (std::vector<std::string>{"Script 'missing.txt' not found."}));
    EXPECT_EQ(manager.GetSprite("s"), nullptr);
    EXPECT_NE(manager.GetTexture("tex.png"), 0u);

    // A null name means that there is no script to read. It is not a fault, so the log keeps the
    // single line from the manager above.
    Resource_Manager none(nullptr);
    EXPECT_EQ(engine.log_lines.size(), 1u);
}

// Pins the value each setting has when a script leaves it out. Scripts that omit a parameter
// depend on these, so changing a default changes their resources.
TEST_F(ResourceManagerTest, EmptyBlocksTakeTheDefaults) {
    auto manager = Load(
        "Resource \"r\" {} Texture \"t\" {} Sound \"s\" {} Music \"m\" {} Stream \"st\" {} Target \"tg\" {}\n"
        "Sprite \"sp\" {} Animation \"an\" {} Font \"f\" {} Particle \"p\" {} Distortion \"d\" {}\n"
        "StringTable \"tb\" {}");
    // The message reads the first log line only when the assertion fails, and then the log has at
    // least one. ASSERT is used because a faulty parse would make the checks below meaningless.
    ASSERT_TRUE(engine.log_lines.empty()) << engine.log_lines[0];
    Resource_Manager& m = *manager;

    const std::pair<Resource_Kind, const char*> all[] = {
        {RES_RESOURCE, "r"}, {RES_TEXTURE, "t"},  {RES_SOUND, "s"},      {RES_MUSIC, "m"},
        {RES_STREAM, "st"},  {RES_TARGET, "tg"},  {RES_SPRITE, "sp"},    {RES_ANIMATION, "an"},
        {RES_FONT, "f"},     {RES_PARTICLE, "p"}, {RES_DISTORTION, "d"}, {RES_STRINGTABLE, "tb"},
    };
    for (const auto& [kind, name] : all) {
        const Resource_Entry* entry = m.FindEntry(kind, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->Group(), 0) << name;
        // Declaring loads nothing. None of the files or textures exist in this engine, and the log
        // is still empty.
        EXPECT_FALSE(entry->IsLoaded()) << name;
    }

    EXPECT_EQ(Find<Data_Entry>(m, RES_RESOURCE, "r").settings.file, "");
    EXPECT_EQ(Find<Texture_Entry>(m, RES_TEXTURE, "t").settings.file, "");
    EXPECT_FALSE(Find<Texture_Entry>(m, RES_TEXTURE, "t").settings.mipmap);
    // Music is the one kind here with a volume setting; 50 applies when amplify is absent.
    EXPECT_EQ(Find<Music_Entry>(m, RES_MUSIC, "m").settings.amplification, 50);

    const Target_Entry::Settings& target = Find<Target_Entry>(m, RES_TARGET, "tg").settings;
    EXPECT_EQ(target.width, 256);
    EXPECT_EQ(target.height, 256);
    EXPECT_FALSE(target.zbuffer);

    const Sprite_Settings& sprite = Find<Sprite_Entry>(m, RES_SPRITE, "sp").settings;
    const Animation_Entry::Settings& animation = Find<Animation_Entry>(m, RES_ANIMATION, "an").settings;
    // Animation settings derive from the sprite settings, so one loop covers both. The cast gives
    // both list elements the same pointer type, without which the list would not compile.
    for (const Sprite_Settings* s : {&sprite, static_cast<const Sprite_Settings*>(&animation)}) {
        EXPECT_EQ(s->texture, "");
        EXPECT_EQ(s->x, 0.0f);
        EXPECT_EQ(s->y, 0.0f);
        EXPECT_EQ(s->w, 0.0f);
        EXPECT_EQ(s->h, 0.0f);
        EXPECT_EQ(s->hotspot_x, 0.0f);
        EXPECT_EQ(s->hotspot_y, 0.0f);
        // Blend modes are sums of bits. As the flag test shows, COLORADD sets 1, ALPHABLEND sets 2
        // and ZWRITE sets 4, so the default 2 is alpha blending with the other two off.
        EXPECT_EQ(s->blend, 2);
        EXPECT_EQ(s->color, 0xFFFFFFFFu);
        EXPECT_EQ(s->z, 0.5f);
        EXPECT_FALSE(s->flip_x);
        EXPECT_FALSE(s->flip_y);
    }
    EXPECT_EQ(animation.frames, 1);
    EXPECT_EQ(animation.fps, 12.0f);
    // The mode is a sum of bits too: REVERSE is 1, PINGPONG is 2 and looping is 4. The default
    // therefore loops forwards.
    EXPECT_EQ(animation.mode, 4);

    const Font_Entry::Settings& font = Find<Font_Entry>(m, RES_FONT, "f").settings;
    EXPECT_EQ(font.file, "");
    EXPECT_FALSE(font.mipmap);
    EXPECT_EQ(font.blend, 2);
    EXPECT_EQ(font.color, 0xFFFFFFFFu);
    EXPECT_EQ(font.z, 0.5f);
    EXPECT_EQ(font.scale, 1.0f);
    EXPECT_EQ(font.proportion, 1.0f);
    EXPECT_EQ(font.rotation, 0.0f);
    EXPECT_EQ(font.tracking, 0.0f);
    EXPECT_EQ(font.spacing, 1.0f);

    EXPECT_EQ(Find<Particle_Entry>(m, RES_PARTICLE, "p").settings.file, "");
    EXPECT_EQ(Find<Particle_Entry>(m, RES_PARTICLE, "p").settings.sprite, "");

    const Distortion_Entry::Settings& mesh = Find<Distortion_Entry>(m, RES_DISTORTION, "d").settings;
    EXPECT_EQ(mesh.texture, "");
    EXPECT_EQ(mesh.w, 0.0f);
    EXPECT_EQ(mesh.h, 0.0f);
    // Columns and rows count vertices, not cells, so 2 by 2 is a mesh of a single cell.
    EXPECT_EQ(mesh.columns, 2);
    EXPECT_EQ(mesh.rows, 2);
    EXPECT_EQ(mesh.blend, 2);
    EXPECT_EQ(mesh.color, 0xFFFFFFFFu);
    EXPECT_EQ(mesh.z, 0.5f);
}

// Gives every kind its parameters and reads each one back from the entry's settings. Nothing is
// loaded, so the files named here need not exist.
TEST_F(ResourceManagerTest, EveryParameterSetsItsField) {
    // The groups run from 2 to 13, one for each entry, so a group stored with the wrong entry
    // shows up. The fractions, such as 3.5 and 0.125, are exact in binary, which lets the checks
    // below compare floats with plain equality.
    auto manager = Load(R"(
Resource "r" { filename = "data.bin" resgroup = 2 }
Texture "t" { filename = "t.png" resgroup = 3 mipmap = true }
Sound "s" { filename = "s.wav" resgroup = 4 }
Music "m" { filename = "m.ogg" resgroup = 5 amplify = 80 }
Stream "st" { filename = "st.ogg" resgroup = 6 }
Target "tg" { resgroup = 7 size = 128, 64 zbuffer = true }
Sprite "sp" { resgroup = 8 texture = "t" rect = 1, 2, 3.5, 4 hotspot = 5, 6.25 blendmode = COLORADD
              color = 80FF0000 zorder = 0.25 flip = true, True }
Animation "an" { resgroup = 9 texture = "t" rect = 0, 0, 16, 8 hotspot = 8, 4 blendmode = ALPHAADD, COLORADD
                 color = 00FF00FF zorder = 1 flip = false, true frames = 6 fps = 24.5 mode = PINGPONG }
Font "f" { filename = "f.fnt" resgroup = 10 mipmap = true blendmode = COLORADD, NOZWRITE color = FF0000FF
           zorder = 0.75 scale = 2 proportion = 0.5 rotation = 0.125 tracking = 1.5 spacing = 1.25 }
Particle "p" { filename = "p.px" resgroup = 11 sprite = "sp" }
Distortion "d" { resgroup = 12 texture = "t" rect = 1, 2, 64, 32 blendmode = ZWRITE color = 11223344
                 zorder = 0.125 mesh = 4, 3 }
StringTable "tb" { filename = "tb.txt" resgroup = 13 }
)");
    ASSERT_TRUE(engine.log_lines.empty()) << engine.log_lines[0];
    Resource_Manager& m = *manager;

    EXPECT_EQ(Find<Data_Entry>(m, RES_RESOURCE, "r").settings.file, "data.bin");
    EXPECT_EQ(Find<Data_Entry>(m, RES_RESOURCE, "r").Group(), 2);
    EXPECT_EQ(Find<Texture_Entry>(m, RES_TEXTURE, "t").settings.file, "t.png");
    EXPECT_EQ(Find<Texture_Entry>(m, RES_TEXTURE, "t").Group(), 3);
    EXPECT_TRUE(Find<Texture_Entry>(m, RES_TEXTURE, "t").settings.mipmap);
    EXPECT_EQ(Find<Sound_Entry>(m, RES_SOUND, "s").settings.file, "s.wav");
    EXPECT_EQ(Find<Sound_Entry>(m, RES_SOUND, "s").Group(), 4);
    EXPECT_EQ(Find<Music_Entry>(m, RES_MUSIC, "m").settings.file, "m.ogg");
    EXPECT_EQ(Find<Music_Entry>(m, RES_MUSIC, "m").Group(), 5);
    EXPECT_EQ(Find<Music_Entry>(m, RES_MUSIC, "m").settings.amplification, 80);
    EXPECT_EQ(Find<Stream_Entry>(m, RES_STREAM, "st").settings.file, "st.ogg");
    EXPECT_EQ(Find<Stream_Entry>(m, RES_STREAM, "st").Group(), 6);

    const Target_Entry& target = Find<Target_Entry>(m, RES_TARGET, "tg");
    EXPECT_EQ(target.Group(), 7);
    // The size is width first, then height; unequal numbers would reveal a swap.
    EXPECT_EQ(target.settings.width, 128);
    EXPECT_EQ(target.settings.height, 64);
    EXPECT_TRUE(target.settings.zbuffer);

    const Sprite_Entry& sprite = Find<Sprite_Entry>(m, RES_SPRITE, "sp");
    EXPECT_EQ(sprite.Group(), 8);
    EXPECT_EQ(sprite.settings.texture, "t");
    EXPECT_EQ(sprite.settings.x, 1.0f);
    EXPECT_EQ(sprite.settings.y, 2.0f);
    EXPECT_EQ(sprite.settings.w, 3.5f);
    EXPECT_EQ(sprite.settings.h, 4.0f);
    EXPECT_EQ(sprite.settings.hotspot_x, 5.0f);
    EXPECT_EQ(sprite.settings.hotspot_y, 6.25f);
    // COLORADD adds 1 to the default 2.
    EXPECT_EQ(sprite.settings.blend, 3);
    // Colours are hexadecimal digits without a prefix, so 80FF0000 becomes 0x80FF0000 even though
    // it begins like a decimal number.
    EXPECT_EQ(sprite.settings.color, 0x80FF0000u);
    EXPECT_EQ(sprite.settings.z, 0.25f);
    // The script writes 'true, True', so the second word also checks that a capital T counts.
    EXPECT_TRUE(sprite.settings.flip_x);
    EXPECT_TRUE(sprite.settings.flip_y);

    const Animation_Entry& animation = Find<Animation_Entry>(m, RES_ANIMATION, "an");
    EXPECT_EQ(animation.Group(), 9);
    EXPECT_EQ(animation.settings.texture, "t");
    EXPECT_EQ(animation.settings.w, 16.0f);
    EXPECT_EQ(animation.settings.h, 8.0f);
    EXPECT_EQ(animation.settings.hotspot_x, 8.0f);
    EXPECT_EQ(animation.settings.hotspot_y, 4.0f);
    // Starts at 2; ALPHAADD clears the 2, then COLORADD sets the 1.
    EXPECT_EQ(animation.settings.blend, 1);
    EXPECT_EQ(animation.settings.color, 0x00FF00FFu);
    EXPECT_EQ(animation.settings.z, 1.0f);
    EXPECT_FALSE(animation.settings.flip_x);
    EXPECT_TRUE(animation.settings.flip_y);
    EXPECT_EQ(animation.settings.frames, 6);
    EXPECT_EQ(animation.settings.fps, 24.5f);
    // PINGPONG adds 2 to the default 4, so the animation still loops.
    EXPECT_EQ(animation.settings.mode, 6);

    const Font_Entry& font = Find<Font_Entry>(m, RES_FONT, "f");
    EXPECT_EQ(font.Group(), 10);
    EXPECT_EQ(font.settings.file, "f.fnt");
    EXPECT_TRUE(font.settings.mipmap);
    // COLORADD turns 2 into 3; NOZWRITE clears a bit that was not set and changes nothing.
    EXPECT_EQ(font.settings.blend, 3);
    EXPECT_EQ(font.settings.color, 0xFF0000FFu);
    EXPECT_EQ(font.settings.z, 0.75f);
    EXPECT_EQ(font.settings.scale, 2.0f);
    EXPECT_EQ(font.settings.proportion, 0.5f);
    EXPECT_EQ(font.settings.rotation, 0.125f);
    EXPECT_EQ(font.settings.tracking, 1.5f);
    EXPECT_EQ(font.settings.spacing, 1.25f);

    const Particle_Entry& particle = Find<Particle_Entry>(m, RES_PARTICLE, "p");
    EXPECT_EQ(particle.Group(), 11);
    EXPECT_EQ(particle.settings.file, "p.px");
    EXPECT_EQ(particle.settings.sprite, "sp");

    const Distortion_Entry& mesh = Find<Distortion_Entry>(m, RES_DISTORTION, "d");
    EXPECT_EQ(mesh.Group(), 12);
    EXPECT_EQ(mesh.settings.texture, "t");
    EXPECT_EQ(mesh.settings.x, 1.0f);
    EXPECT_EQ(mesh.settings.y, 2.0f);
    EXPECT_EQ(mesh.settings.w, 64.0f);
    EXPECT_EQ(mesh.settings.h, 32.0f);
    // ZWRITE adds 4 to the default 2.
    EXPECT_EQ(mesh.settings.blend, 6);
    EXPECT_EQ(mesh.settings.color, 0x11223344u);
    EXPECT_EQ(mesh.settings.z, 0.125f);
    // The mesh parameter gives columns first, then rows.
    EXPECT_EQ(mesh.settings.columns, 4);
    EXPECT_EQ(mesh.settings.rows, 3);

    EXPECT_EQ(Find<String_Table_Entry>(m, RES_STRINGTABLE, "tb").settings.file, "tb.txt");
    EXPECT_EQ(Find<String_Table_Entry>(m, RES_STRINGTABLE, "tb").Group(), 13);
}

// Only the first letter decides, in either case, and quotes make no difference.
TEST_F(ResourceManagerTest, BooleansAreTrueOnlyForAWordStartingWithT) {
    // The word "tea" shows that the rest is not looked at, and "1" shows that numbers are not read
    // as booleans.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"True", true},   {"TRUE", true}, {"\"tea\"", true},
        {"1", false},   {"false", false}, {"yes", false},
    };
    for (const auto& [value, expected] : cases) {
        auto manager = Load(std::string("Texture \"t\" { mipmap = ") + value + " }");
        EXPECT_EQ(Find<Texture_Entry>(*manager, RES_TEXTURE, "t").settings.mipmap, expected) << value;
    }
    // Values such as 'yes' and '1' count as false without any complaint, so a misspelt boolean
    // leaves no trace in the log.
    EXPECT_TRUE(engine.log_lines.empty());
}

// A flag sets or clears its own bit in the value the entry already has. The list does not start
// from zero, so the order of opposite flags matters.
TEST_F(ResourceManagerTest, FlagsApplyInOrderOnTopOfTheCurrentValue) {
    // With the default 2, 'ZWRITE, NOZWRITE, COLORADD' goes 2, 6, 2, 3. The last case writes the
    // parameter twice: ALPHAADD takes 2 to 0 and COLORADD then gives 1, because the second list
    // goes on from the first one's result.
    const std::pair<const char*, int> blend_cases[] = {
        {"", 2},
        {"blendmode = COLORADD", 3},
        {"blendmode = COLORMUL, ALPHAADD", 0},
        {"blendmode = ZWRITE", 6},
        {"blendmode = COLORADD, ALPHABLEND, NOZWRITE", 3},
        {"blendmode = ZWRITE, NOZWRITE, COLORADD", 3},
        {"blendmode = ALPHAADD blendmode = COLORADD", 1},
    };
    for (const auto& [params, expected] : blend_cases) {
        auto manager = Load(std::string("Sprite \"s\" { ") + params + " }");
        EXPECT_EQ(Find<Sprite_Entry>(*manager, RES_SPRITE, "s").settings.blend, expected) << params;
    }
    // From the default 4, 'PINGPONG, NOLOOP' goes 4, 6, 2, and 'REVERSE, FORWARD' goes 4, 5, 4,
    // since FORWARD clears the bit that REVERSE set.
    const std::pair<const char*, int> mode_cases[] = {
        {"mode = REVERSE", 5},           {"mode = PINGPONG, NOLOOP", 2}, {"mode = FORWARD", 4},
        {"mode = REVERSE, PINGPONG", 7}, {"mode = NOLOOP", 0},           {"mode = REVERSE, FORWARD", 4},
    };
    for (const auto& [params, expected] : mode_cases) {
        auto manager = Load(std::string("Animation \"a\" { ") + params + " }");
        EXPECT_EQ(Find<Animation_Entry>(*manager, RES_ANIMATION, "a").settings.mode, expected) << params;
    }
    // Has to come before the script below, which logs a line on purpose.
    EXPECT_TRUE(engine.log_lines.empty());

    // A flag without its separator ends the list; the flag is then met as a parameter.
    auto manager = Load("Animation \"a\" { mode REVERSE }");
    // The mode keeps its default, because REVERSE was never read as a value of it.
    EXPECT_EQ(Find<Animation_Entry>(*manager, RES_ANIMATION, "a").settings.mode, 4);
    EXPECT_EQ(engine.log_lines.back(), "test.txt, line 1: Unsupported resource parameter 'REVERSE'.");
}

// A derived entry starts with the settings and the group of its base, then applies its own block
// on top. It shares no built object with the base, and a base is looked up only among entries of
// the same kind.
TEST_F(ResourceManagerTest, ABaseGivesItsSettingsButNotItsObject) {
    engine.Add_Texture("tex.png", 64, 64);
    auto manager = Load(R"(
Sprite "a" { resgroup = 3 texture = "tex.png" rect = 1, 2, 3, 4 hotspot = 5, 6 blendmode = COLORADD
             color = FF00FF00 zorder = 0.25 flip = true, false }
Sprite "b" : "a" { }
Sprite "c" : "a" { rect = 9, 9, 9, 9 }
Animation "r" { frames = 4 mode = REVERSE }
Animation "s" : "r" { mode = NOLOOP }
Sprite "sp" { rect = 1, 1, 1, 1 }
Animation "an" : "sp" { }
)");
    Resource_Manager& m = *manager;
    EXPECT_EQ(engine.log_lines,
              (std::vector<std::string>{"test.txt, line 9: Base resource 'sp' is not defined."}));

    // Builds the base's sprite first, so the next checks can tell whether its loaded state leaks
    // into "b".
    Sprite* a = m.GetSprite("a");
    const Sprite_Entry& b = Find<Sprite_Entry>(m, RES_SPRITE, "b");
    EXPECT_FALSE(b.IsLoaded());
    // The group is inherited along with the settings, so purging group 3 concerns "b" as well as
    // "a".
    EXPECT_EQ(b.Group(), 3);
    EXPECT_EQ(b.settings.texture, "tex.png");
    EXPECT_EQ(b.settings.x, 1.0f);
    EXPECT_EQ(b.settings.h, 4.0f);
    EXPECT_EQ(b.settings.hotspot_y, 6.0f);
    EXPECT_EQ(b.settings.blend, 3);
    EXPECT_EQ(b.settings.color, 0xFF00FF00u);
    EXPECT_EQ(b.settings.z, 0.25f);
    EXPECT_TRUE(b.settings.flip_x);
    EXPECT_FALSE(b.settings.flip_y);
    Sprite* b_sprite = m.GetSprite("b");
    ASSERT_NE(b_sprite, nullptr);
    EXPECT_NE(b_sprite, a);
    // The sprites differ, but both name tex.png and so sit on the same texture handle.
    EXPECT_EQ(b_sprite->GetTexture(), a->GetTexture());

    const Sprite_Entry& c = Find<Sprite_Entry>(m, RES_SPRITE, "c");
    EXPECT_EQ(c.settings.x, 9.0f);
    EXPECT_EQ(c.settings.w, 9.0f);
    // "c" overrides only the rectangle; the colour still comes from the base.
    EXPECT_EQ(c.settings.color, 0xFF00FF00u);

    const Animation_Entry& s = Find<Animation_Entry>(m, RES_ANIMATION, "s");
    EXPECT_EQ(s.settings.frames, 4);
    // Flags work on the inherited value: REVERSE made the base 4 + 1 = 5, and NOLOOP clears the 4,
    // leaving 1. Starting from the default would have given 0.
    EXPECT_EQ(s.settings.mode, 1);

    // Bases come only from the same kind: the animation keeps its own defaults.
    const Animation_Entry& an = Find<Animation_Entry>(m, RES_ANIMATION, "an");
    // "sp" has a width of 1, so 0 here shows that nothing was taken from it. The entry itself is
    // still declared despite the bad base.
    EXPECT_EQ(an.settings.w, 0.0f);
    EXPECT_EQ(an.settings.frames, 1);
    EXPECT_EQ(an.settings.fps, 12.0f);
    EXPECT_EQ(an.settings.mode, 4);
}

// Looks at the values that survive a fault, where the table test looks only at which entries
// exist.
TEST_F(ResourceManagerTest, RecoveryKeepsTheFirstEntryAndReadsTheRestOfABlock) {
    auto manager = Load(R"(
Sprite "s" { rect = 0, 0, 8, 8 }
Sprite "s" { rect = 1, 1, 1, 1 }
Sprite "u" { frames = 4 rect = 0, 0, 2, 2 }
Sprite "m" { rect = 0, 0, 3, 3
Sprite "n" { blendmode = COLORADD, LOOP, ALPHAADD zorder = 0.75 }
)");
    Resource_Manager& m = *manager;
    // One line each for the second "s", the parameter 'frames' in a sprite, the missing brace of
    // "m" and the flag LOOP in a blend mode.
    EXPECT_EQ(engine.log_lines.size(), 4u);
    // The first declaration wins; the block of the second is passed over and does not overwrite
    // the width of 8.
    EXPECT_EQ(Find<Sprite_Entry>(m, RES_SPRITE, "s").settings.w, 8.0f);
    // The unknown parameter is dropped together with its value, and the rectangle after it still
    // counts.
    EXPECT_EQ(Find<Sprite_Entry>(m, RES_SPRITE, "u").settings.w, 2.0f);
    // What was read before the missing brace is kept.
    EXPECT_EQ(Find<Sprite_Entry>(m, RES_SPRITE, "m").settings.w, 3.0f);
    // The unknown flag is skipped without ending the list: COLORADD makes 3, LOOP changes nothing,
    // and ALPHAADD clears the 2, leaving 1.
    EXPECT_EQ(Find<Sprite_Entry>(m, RES_SPRITE, "n").settings.blend, 1);
    EXPECT_EQ(Find<Sprite_Entry>(m, RES_SPRITE, "n").settings.z, 0.75f);
}

TEST_F(ResourceManagerTest, LongNamesAreCut) {
    const std::string name(200, 'n');
    auto manager = Load("Sprite \"" + name + "\" {}");
    // Names keep at most 127 characters, so the 200-letter name is found under its first 127. Two
    // long names that agree that far would count as the same name.
    EXPECT_NE(manager->FindEntry(RES_SPRITE, name.substr(0, 127).c_str()), nullptr);
}

// Describes one getter that accepts a plain file name, so that a single loop can put them all
// through the same steps.
struct Getter_Case {
    const char* title;
    // The list in which the entry added by the getter must turn up.
    Resource_Kind kind;
    // Textures are registered with a size, other resources as file contents; this picks the call.
    bool texture;
    // Returns pointers and handles alike as an integer, so that 0 stands for failure in both.
    std::function<uintptr_t(Resource_Manager&, const char*)> get;
};

// A name that no entry declares is tried as a file name. Success adds an entry with that name, so
// the next request finds it and does not load again.
TEST_F(ResourceManagerTest, UndeclaredFilesLoadByNameOnceAndStay) {
    const Getter_Case cases[] = {
        {"raw data", RES_RESOURCE, false,
         [](Resource_Manager& m, const char* n) {
             // Raw data comes back as a pointer, which needs a reinterpret_cast; the handles below
             // are integers, and the braces would reject a narrowing conversion. The 3 passed by
             // these getters is the group for the new entry.
             return reinterpret_cast<uintptr_t>(m.GetRawData(n, nullptr, 3));
         }},
        {"texture", RES_TEXTURE, true,
         [](Resource_Manager& m, const char* n) { return uintptr_t{m.GetTexture(n, 3)}; }},
        {"sound", RES_SOUND, false,
         [](Resource_Manager& m, const char* n) { return uintptr_t{m.GetSound(n, 3)}; }},
        {"stream", RES_STREAM, false,
         [](Resource_Manager& m, const char* n) { return uintptr_t{m.GetStream(n, 3)}; }},
    };
    for (const Getter_Case& c : cases) {
        // Hides the fixture's engine, so that load counts and live resources start from zero for
        // each getter.
        Fake_Engine engine;
        if (c.texture) {
            engine.Add_Texture("files/thing", 16, 16);
        } else {
            engine.Add_File("files/thing", "abc");
        }
        {
            // No script, so nothing is declared. The manager sits in an inner block because the
            // last check of the loop needs it destroyed while the engine is still there.
            Resource_Manager manager(nullptr);
            const uintptr_t first = c.get(manager, "files/thing");
            EXPECT_NE(first, 0u) << c.title;
            EXPECT_EQ(c.get(manager, "files/thing"), first) << c.title;
            // The second request was answered from the entry and did not reach the engine.
            EXPECT_EQ(Count_Loads(engine, "files/thing"), 1) << c.title;
            const Resource_Entry* entry = manager.FindEntry(c.kind, "files/thing");
            ASSERT_NE(entry, nullptr) << c.title;
            // The group passed to the getter is stored, so resources loaded by file name can be
            // purged by group too.
            EXPECT_EQ(entry->Group(), 3) << c.title;

            // A file that is not there adds nothing, so each call tries again.
            EXPECT_EQ(c.get(manager, "files/none"), 0u) << c.title;
            EXPECT_EQ(c.get(manager, "files/none"), 0u) << c.title;
            // Both calls reached the engine. Remembering the failure would keep a file that
            // appears later from being loaded.
            EXPECT_EQ(Count_Loads(engine, "files/none"), 2) << c.title;
            EXPECT_EQ(manager.FindEntry(c.kind, "files/none"), nullptr) << c.title;
            // A null name gives 0 and is not looked up as a file.
            EXPECT_EQ(c.get(manager, nullptr), 0u) << c.title;
        }
        // Checked after the manager is gone: entries added by a getter are freed like declared
        // ones.
        EXPECT_EQ(engine.Live_Resources(), 0) << c.title;
    }
}

TEST_F(ResourceManagerTest, RawDataEndsInAZeroByteAndReportsItsSize) {
    engine.Add_File("notes.txt", "line1\nline2");
    auto manager = Load("Resource \"notes\" { filename = \"notes.txt\" }");
    // 99 is a marker that no expected result equals, so a call that fails to write the size is
    // noticed. It is set again before further calls for the same reason.
    uint32_t size = 99;
    char* declared = manager->GetRawData("notes", &size);
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(size, 11u);
    // The data is 5 + 1 + 5 = 11 bytes, so index 11 is one past the reported size. That extra zero
    // is not counted, and it lets callers treat the data as a C string.
    EXPECT_EQ(declared[11], '\0');
    EXPECT_EQ(std::string(declared), "line1\nline2");

    size = 99;
    char* by_file = manager->GetRawData("notes.txt", &size);
    ASSERT_NE(by_file, nullptr);
    // The declared name and the file name are two different entries, each with its own buffer,
    // even though both read the same file.
    EXPECT_NE(by_file, declared);
    EXPECT_EQ(size, 11u);

    size = 99;
    EXPECT_EQ(manager->GetRawData("none.txt", &size), nullptr);
    // A failed request sets the size to 0 instead of leaving the caller's old value.
    EXPECT_EQ(size, 0u);
    // The size is optional, and a later call with it still gets it.
    EXPECT_EQ(manager->GetRawData("notes"), declared);
    EXPECT_EQ(manager->GetRawData("notes", &size), declared);
    EXPECT_EQ(size, 11u);
}

// Sprites, animations and fonts need settings from a script, so unlike textures or sounds they are
// not made from a bare file name.
TEST_F(ResourceManagerTest, ObjectGettersServeDeclaredEntriesOnly) {
    engine.Add_Texture("tex.png", 64, 64);
    engine.Add_File("big.fnt", "[BITMAPFONT]\n");
    auto manager = Load(
        "Sprite \"s\" { texture = \"tex.png\" } Animation \"a\" { texture = \"tex.png\" rect = 0, 0, 8, 8 }\n"
        "Font \"f\" { filename = \"big.fnt\" }");
    Resource_Manager& m = *manager;
    // "tex.png" is a file that the engine does have, so these nulls are not caused by a missing
    // file.
    for (const char* name : {"none", "tex.png"}) {
        EXPECT_EQ(m.GetSprite(name), nullptr) << name;
        EXPECT_EQ(m.GetAnimation(name), nullptr) << name;
        EXPECT_EQ(m.GetFont(name), nullptr) << name;
    }
    EXPECT_EQ(m.GetSprite(nullptr), nullptr);
    // Each kind has its own list.
    EXPECT_EQ(m.GetSprite("a"), nullptr);
    EXPECT_EQ(m.GetAnimation("s"), nullptr);

    // One shared object per entry.
    ASSERT_NE(m.GetSprite("s"), nullptr);
    EXPECT_EQ(m.GetSprite("s"), m.GetSprite("s"));
    ASSERT_NE(m.GetAnimation("a"), nullptr);
    EXPECT_EQ(m.GetAnimation("a"), m.GetAnimation("a"));
    ASSERT_NE(m.GetFont("f"), nullptr);
    EXPECT_EQ(m.GetFont("f"), m.GetFont("f"));
    // The sprite and the animation both name tex.png, and the second finds the texture that the
    // first one loaded.
    EXPECT_EQ(Count_Loads(engine, "tex.png"), 1);
}

// Follows the settings from the script through the entry into the built sprite and on to the quad
// handed to the engine.
TEST_F(ResourceManagerTest, SpriteEntriesBuildTheirSpriteWithEverySetting) {
    engine.Add_Texture("tex.png", 64, 32);
    auto manager = Load(R"(
Texture "tex" { filename = "tex.png" }
Sprite "s" { texture = "tex" rect = 16, 8, 32, 16 hotspot = 4, 2 blendmode = COLORADD color = 80FF0000
             zorder = 0.25 flip = true, false }
Sprite "lost" { texture = "none.png" rect = 0, 0, 8, 4 }
Sprite "plain" { rect = 0, 0, 8, 4 }
)");
    Resource_Manager& m = *manager;
    Sprite* s = m.GetSprite("s");
    ASSERT_NE(s, nullptr);
    // The sprite's texture name is looked up through the manager, so the declared entry "tex" is
    // used and its handle is shared rather than loaded again.
    EXPECT_EQ(s->GetTexture(), m.GetTexture("tex"));
    EXPECT_EQ(engine.Texture_Name(s->GetTexture()), "tex.png");
    EXPECT_EQ(s->GetWidth(), 32.0f);
    EXPECT_EQ(s->GetHeight(), 16.0f);
    EXPECT_EQ(s->GetHotSpotX(), 4.0f);
    EXPECT_EQ(s->GetHotSpotY(), 2.0f);
    EXPECT_EQ(s->GetBlendMode(), 3);
    // An entry has one colour and one depth, and they must reach all four corners.
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(s->GetColor(corner), 0x80FF0000u) << corner;
        EXPECT_EQ(s->GetZ(corner), 0.25f) << corner;
    }
    EXPECT_TRUE(s->GetFlipX());
    EXPECT_FALSE(s->GetFlipY());
    // Flipped horizontally: the top-left corner takes the region's right edge.
    s->RenderTransformed(0, 0, 0, 1);
    ASSERT_EQ(engine.quads.size(), 1u);
    // The region starts at x = 16 and is 32 wide, so its right edge is 48 of 64, or 0.75. There is
    // no vertical flip, so v stays at the top edge, 8 of 32, or 0.25.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].u, 48.0f / 64.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].v, 8.0f / 32.0f);

    // A texture that cannot be loaded still gives a sprite, on no texture, which draws nothing (a
    // copy of it neither); one that names no texture draws untextured.
    Sprite* lost = m.GetSprite("lost");
    ASSERT_NE(lost, nullptr);
    // Handle 0 alone does not separate this sprite from "plain", which has no texture either. Only
    // drawing shows the difference.
    EXPECT_EQ(lost->GetTexture(), 0u);
    EXPECT_EQ(lost->GetWidth(), 8.0f);
    lost->RenderTransformed(10, 10, 0, 1);
    Sprite copy(*lost);
    copy.RenderTransformed(10, 10, 0, 1);
    // Still the one quad from "s": neither the sprite nor its copy drew. The copy has to take over
    // the fact that the texture was missing, not just the handle 0.
    EXPECT_EQ(engine.quads.size(), 1u);
    m.GetSprite("plain")->RenderTransformed(10, 10, 0, 1);
    ASSERT_EQ(engine.quads.size(), 2u);
    EXPECT_EQ(engine.quads[1].tex, 0u);
}

// The starting frame must follow from the mode, with no call to Play first.
TEST_F(ResourceManagerTest, AReverseAnimationStartsAtItsLastFrame) {
    engine.Add_Texture("strip.png", 64, 16);
    auto manager = Load(
        "Animation \"a\" { texture = \"strip.png\" rect = 0, 0, 16, 16 frames = 4 fps = 8 mode = REVERSE "
        "hotspot = 8, 8 color = 7F00FF00 }");
    Animation* a = manager->GetAnimation("a");
    ASSERT_NE(a, nullptr);
    // REVERSE adds 1 to the default 4, so it still loops.
    EXPECT_EQ(a->GetMode(), 5);
    EXPECT_EQ(a->GetFrames(), 4);
    // Frames are numbered from 0, so the last of four is 3.
    EXPECT_EQ(a->GetFrame(), 3);
    EXPECT_EQ(a->GetHotSpotX(), 8.0f);
    EXPECT_EQ(a->GetColor(2), 0x7F00FF00u);
    a->RenderTransformed(0, 0, 0, 1);
    ASSERT_EQ(engine.quads.size(), 1u);
    // Frame 3 begins at 3 * 16 = 48 on a strip 64 wide.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].u, 48.0f / 64.0f);
}

// Checks that an animation built from odd script values can still be played, advanced and drawn.
TEST_F(ResourceManagerTest, MalformedAnimationValuesStaySafe) {
    engine.Add_Texture("strip.png", 64, 16);
    // "zero" has no frames and a negative speed; "lost" has ordinary values but a texture that
    // does not exist.
    auto manager = Load(
        "Animation \"zero\" { texture = \"strip.png\" frames = 0 fps = -1 }\n"
        "Animation \"lost\" { texture = \"none.png\" rect = 0, 0, 16, 16 frames = 8 fps = 30 }");
    for (const char* name : {"zero", "lost"}) {
        Animation* a = manager->GetAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        a->Play();
        a->Update(0.0f);
        // A step far longer than a frame, after one of length zero, covers both ends of the time
        // arithmetic.
        a->Update(10.0f);
        // Frame 5 lies outside the frames of "zero" but within the eight of "lost".
        a->SetFrame(5);
        a->RenderTransformed(0, 0, 0, 1);
    }
    EXPECT_EQ(engine.quads.size(), 1u) << "the lost one draws nothing";
}

TEST_F(ResourceManagerTest, FontEntriesApplyTheirSettingsBeforeTheFirstUse) {
    // The font file names its bitmap without a folder. The texture is registered as
    // fonts/glyphs.png, so the name is taken relative to the folder of the font file.
    engine.Add_File("fonts/big.fnt", "[BITMAPFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 12, 0, 1\n");
    engine.Add_Texture("fonts/glyphs.png", 64, 64);
    auto manager = Load(R"(
Font "f" { filename = "fonts/big.fnt" color = FF00FF00 zorder = 0.25 blendmode = COLORADD scale = 2
           proportion = 0.5 rotation = 0.125 tracking = 1 spacing = 1.5 }
Font "missing" { filename = "fonts/none.fnt" }
)");
    Bitmap_Font* f = manager->GetFont("f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(f->GetZ(), 0.25f);
    EXPECT_EQ(f->GetBlendMode(), 3);
    EXPECT_EQ(f->GetScale(), 2.0f);
    EXPECT_EQ(f->GetProportion(), 0.5f);
    EXPECT_EQ(f->GetRotation(), 0.125f);
    EXPECT_EQ(f->GetTracking(), 1.0f);
    EXPECT_EQ(f->GetSpacing(), 1.5f);
    // The height is 12, from the glyph's rectangle; the scale of 2 is not multiplied in.
    EXPECT_EQ(f->GetHeight(), 12.0f);
    // The glyphs carry the settings too.
    f->Render(0, 0, k_Text_Left, "A");
    ASSERT_EQ(engine.quads.size(), 1u);
    // Reading the last corner of the drawn quad shows that the colour reached the glyph's sprite
    // and not only the font's own field.
    EXPECT_EQ(engine.quads[0].v[3].col, 0xFF00FF00u);
    EXPECT_EQ(engine.quads[0].v[3].z, 0.25f);
    EXPECT_EQ(engine.quads[0].blend, 3);

    // A font always builds, even without its file.
    Bitmap_Font* missing = manager->GetFont("missing");
    ASSERT_NE(missing, nullptr);
    // With no glyphs loaded, the height and the width of any text are 0.
    EXPECT_EQ(missing->GetHeight(), 0.0f);
    EXPECT_EQ(missing->MeasureWidth("abc", false), 0.0f);
}

TEST_F(ResourceManagerTest, ParticleEntriesDrawWithTheManagersSprite) {
    engine.Add_Texture("tex.png", 16, 16);
    // A particle file of 128 zero bytes, enough for the system to load without real settings.
    engine.Add_File("p.px", std::string(128, '\0'));
    auto manager = Load(R"(
Sprite "dot" { texture = "tex.png" rect = 0, 0, 4, 4 }
Particle "p" { filename = "p.px" sprite = "dot" }
Particle "q" { filename = "p.px" sprite = "none" }
)");
    Resource_Manager& m = *manager;
    Particle_Entry& p = Find<Particle_Entry>(m, RES_PARTICLE, "p");
    // Get is handed the manager because the entry looks up its sprite there by name; the second
    // call must return the same system.
    Particle_System* system = p.Get(&m);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(p.Get(&m), system);
    // The system draws with the very sprite that GetSprite returns, not with a copy.
    EXPECT_EQ(system->GetSprite(), m.GetSprite("dot"));

    // An undeclared sprite leaves the system without one; it must still run and draw nothing.
    Particle_System* bare = Find<Particle_Entry>(m, RES_PARTICLE, "q").Get(&m);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetSprite(), nullptr);
    // An emission above zero and a life longer than the 0.1 step give Update and Render something
    // to work on while there is no sprite.
    bare->info.emission = 100;
    bare->info.particle_life_min = bare->info.particle_life_max = 1.0f;
    bare->Fire();
    bare->Update(0.1f);
    bare->Render();
    EXPECT_TRUE(engine.quads.empty());
}

TEST_F(ResourceManagerTest, DistortionEntriesBuildTheirMesh) {
    engine.Add_Texture("tex.png", 64, 32);
    // The valid meshes are 2 by 2 vertices, the smallest that has a cell, so each one that draws
    // gives exactly one quad.
    auto manager = Load(R"(
Distortion "d" { texture = "tex.png" rect = 0, 0, 64, 32 mesh = 2, 2 blendmode = COLORADD color = 80808080
                 zorder = 0.25 }
Distortion "bad" { mesh = 0, -3 }
Distortion "lost" { texture = "none.png" rect = 0, 0, 64, 32 mesh = 2, 2 }
Distortion "plain" { rect = 0, 0, 64, 32 mesh = 2, 2 }
)");
    Resource_Manager& m = *manager;
    Distortion_Mesh* mesh = Find<Distortion_Entry>(m, RES_DISTORTION, "d").Get(&m);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetColumns(), 2);
    EXPECT_EQ(mesh->GetRows(), 2);
    EXPECT_EQ(mesh->GetTexture(), m.GetTexture("tex.png"));
    EXPECT_EQ(mesh->GetBlendMode(), 3);
    // Two columns have one cell between them, so the cell is 64 / (2 - 1) = 64 wide; the height is
    // 32 / (2 - 1) = 32 in the same way.
    EXPECT_EQ(mesh->GetCellWidth(), 64.0f);
    EXPECT_EQ(mesh->GetCellHeight(), 32.0f);
    // Vertices are counted from 0, so (1, 1) is the bottom right one, at the full width and
    // height.
    const Vertex* corner = mesh->GetVertex(1, 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->x, 64.0f);
    EXPECT_EQ(corner->y, 32.0f);
    EXPECT_EQ(corner->col, 0x80808080u);
    EXPECT_EQ(corner->z, 0.25f);

    // Zero columns and negative rows must still give an object that can be drawn.
    Distortion_Mesh* bad = Find<Distortion_Entry>(m, RES_DISTORTION, "bad").Get(&m);
    ASSERT_NE(bad, nullptr);
    bad->Render(0, 0);

    // Over a texture that cannot be loaded it draws nothing; over none named, untextured cells.
    Find<Distortion_Entry>(m, RES_DISTORTION, "lost").Get(&m)->Render(0, 0);
    // Covers "bad" as well as "lost": neither may have sent a quad by now.
    EXPECT_TRUE(engine.quads.empty());
    Find<Distortion_Entry>(m, RES_DISTORTION, "plain").Get(&m)->Render(0, 0);
    ASSERT_EQ(engine.quads.size(), 1u);
    EXPECT_EQ(engine.quads[0].tex, 0u);
}

TEST_F(ResourceManagerTest, StringTableEntriesReadTheirTable) {
    engine.Add_File("strings.txt", "[STRINGTABLE]\ngreeting = \"Hello\"\n");
    auto manager = Load("StringTable \"tb\" { filename = \"strings.txt\" }");
    // There is no getter for string tables in use here; the entry is found first and then asked
    // for its table.
    String_Table* table = Find<String_Table_Entry>(*manager, RES_STRINGTABLE, "tb").Get(manager.get());
    ASSERT_NE(table, nullptr);
    const std::string* greeting = table->GetString("greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(*greeting, "Hello");
}

// Music and targets are also reached through their entries. The test pins when the engine is
// called and what a failed load leaves behind.
TEST_F(ResourceManagerTest, MusicAndTargetEntriesLoadThroughTheEngine) {
    engine.Add_File("m.ogg", "music");
    auto manager = Load(
        "Music \"m\" { filename = \"m.ogg\" amplify = 70 } Music \"gone\" { filename = \"none.ogg\" }\n"
        "Target \"tg\" { size = 128, 64 } Target \"flat\" { size = 0, 0 }");
    Resource_Manager& m = *manager;
    EXPECT_NE(Find<Music_Entry>(m, RES_MUSIC, "m").Get(&m), 0u);
    EXPECT_EQ(engine.music_amplification_calls, 1u);
    // The amplification is set even when the load fails.
    EXPECT_EQ(Find<Music_Entry>(m, RES_MUSIC, "gone").Get(&m), 0u);
    EXPECT_EQ(engine.music_amplification_calls, 2u);

    Target_Entry& target = Find<Target_Entry>(m, RES_TARGET, "tg");
    const HTARGET handle = target.Get(&m);
    EXPECT_NE(handle, 0u);
    // Asking twice must not create a second target.
    EXPECT_EQ(target.Get(&m), handle);
    // A target of size 0 by 0 cannot be created, which shows as handle 0.
    EXPECT_EQ(Find<Target_Entry>(m, RES_TARGET, "flat").Get(&m), 0u);
    // The music "m" and the target "tg"; the two failed requests hold nothing.
    EXPECT_EQ(engine.Live_Resources(), 2);
}

// Purging releases what an entry has loaded but keeps the entry and its settings, so the same name
// works again later.
TEST_F(ResourceManagerTest, PurgeUnloadsAndTheNextRequestReloads) {
    engine.Add_Texture("tex.png", 16, 16);
    engine.Add_Texture("tex2.png", 16, 16);
    engine.Add_File("s.wav", "wav");
    engine.Add_File("notes.txt", "notes");
    // "t" and "sp" are in group 1 and "t2" is in group 2, while "s" and "r" stay in the default
    // group 0.
    auto manager = Load(R"(
Texture "t" { filename = "tex.png" resgroup = 1 }
Texture "t2" { filename = "tex2.png" resgroup = 2 }
Sound "s" { filename = "s.wav" }
Resource "r" { filename = "notes.txt" }
Sprite "sp" { texture = "t" resgroup = 1 }
)");
    Resource_Manager& m = *manager;
    m.GetTexture("t");
    m.GetTexture("t2");
    m.GetSound("s");
    m.GetRawData("r");
    ASSERT_NE(m.GetSprite("sp"), nullptr);
    // Two textures, the sound and the raw data. The sprite is not an engine resource, and its
    // texture "t" was already loaded.
    EXPECT_EQ(engine.Live_Resources(), 4);

    m.Purge(1);
    EXPECT_FALSE(m.FindEntry(RES_TEXTURE, "t")->IsLoaded());
    EXPECT_FALSE(m.FindEntry(RES_SPRITE, "sp")->IsLoaded());
    EXPECT_TRUE(m.FindEntry(RES_TEXTURE, "t2")->IsLoaded());
    EXPECT_TRUE(m.FindEntry(RES_SOUND, "s")->IsLoaded());
    // Only "t" went from the engine's count; the purged sprite was never part of it.
    EXPECT_EQ(engine.Live_Resources(), 3);

    // Group 0 means everything: "t2" in group 2 is unloaded too, not only the entries whose own
    // group is 0.
    m.Purge(0);
    EXPECT_EQ(engine.Live_Resources(), 0);
    // Tries each name with each kind; most pairs do not exist, so the lookup is tested before use.
    for (Resource_Kind kind : {RES_TEXTURE, RES_SOUND, RES_RESOURCE, RES_SPRITE}) {
        for (const char* name : {"t", "t2", "s", "r", "sp"}) {
            if (const Resource_Entry* entry = m.FindEntry(kind, name)) {
                EXPECT_FALSE(entry->IsLoaded()) << name;
            }
        }
    }

    EXPECT_NE(m.GetTexture("t"), 0u);
    EXPECT_NE(m.GetSound("s"), 0u);
    EXPECT_NE(m.GetRawData("r"), nullptr);
    // One load before the purges and one after. The sprite is not requested again, and it would
    // share the texture anyway.
    EXPECT_EQ(Count_Loads(engine, "tex.png"), 2);
    EXPECT_EQ(Count_Loads(engine, "s.wav"), 2);
    EXPECT_EQ(Count_Loads(engine, "notes.txt"), 2);
}

// Loads at least one entry of each kind in the script and checks that destroying the manager alone
// brings the engine back to where it started.
TEST_F(ResourceManagerTest, DestructorFreesEveryHandleAndReference) {
    engine.Add_Texture("tex.png", 16, 16);
    engine.Add_Texture("fonts/glyphs.png", 16, 16);
    engine.Add_File("fonts/f.fnt", "[BITMAPFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 8, 0, 0\n");
    engine.Add_File("s.wav", "wav");
    engine.Add_File("m.ogg", "ogg");
    engine.Add_File("st.ogg", "ogg");
    engine.Add_File("notes.txt", "notes");
    engine.Add_File("p.px", std::string(128, '\0'));
    engine.Add_File("tb.txt", "[STRINGTABLE]\na = \"b\"\n");
    // Taken before the manager exists, as the number to return to. It is compared rather than
    // assumed to be zero, since the fake engine may count references of its own.
    const int references = engine.References();
    {
        auto manager = Load(R"(
Include "more.txt"
Texture "t" { filename = "tex.png" }
Sound "s" { filename = "s.wav" }
Music "m" { filename = "m.ogg" }
Stream "st" { filename = "st.ogg" }
Resource "r" { filename = "notes.txt" }
Target "tg" {}
Sprite "sp" { texture = "t" rect = 0, 0, 4, 4 }
Animation "an" { texture = "t" rect = 0, 0, 4, 4 frames = 4 }
Font "f" { filename = "fonts/f.fnt" }
Particle "p" { filename = "p.px" sprite = "sp" }
Distortion "d" { texture = "t" rect = 0, 0, 16, 16 mesh = 3, 3 }
StringTable "tb" { filename = "tb.txt" }
)");
        Resource_Manager& m = *manager;
        EXPECT_EQ(engine.log_lines.size(), 1u);  // more.txt is not there
        m.GetTexture("t");
        m.GetSound("s");
        m.GetStream("st");
        m.GetRawData("r");
        // The same file as "t" but under its file name, which makes a second entry with a second
        // texture; both must be freed.
        m.GetTexture("tex.png");
        m.GetSprite("sp");
        m.GetAnimation("an");
        m.GetFont("f");
        // These kinds are loaded through Get on the entry, and from then on the entry owns the
        // result just as it does after a getter.
        Find<Music_Entry>(m, RES_MUSIC, "m").Get(&m);
        Find<Target_Entry>(m, RES_TARGET, "tg").Get(&m);
        Find<Particle_Entry>(m, RES_PARTICLE, "p").Get(&m);
        Find<Distortion_Entry>(m, RES_DISTORTION, "d").Get(&m);
        Find<String_Table_Entry>(m, RES_STRINGTABLE, "tb").Get(&m);
        // Three textures (declared, by file name, the font's), a sound, a stream, the raw data, the music
        // and the target.
        EXPECT_EQ(engine.Live_Resources(), 8);
        // Shows that the manager and its objects do hold references while alive; without this, the
        // equality at the end could pass for nothing.
        EXPECT_GT(engine.References(), references);
    }
    // Must stay outside the block, after the manager's destructor has run, while the fixture's
    // engine is still alive to be asked.
    EXPECT_EQ(engine.Live_Resources(), 0);
    EXPECT_EQ(engine.References(), references);
}

}  // namespace
