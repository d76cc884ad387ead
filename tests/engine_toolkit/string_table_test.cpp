/*
 * Runs the string table reader over small files held in a fake engine and checks what it keeps,
 * counts and logs. Each row of the case table supplies a file's bytes and the expected result, and
 * one parameterized test registers the file, builds a table from its name and compares. Faults in
 * the format are expected to keep the items read before them and log a single line. A separate
 * test covers lookups that fail, a file that does not exist, and the release of what the tables
 * took from the engine.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine_toolkit/string_table.h"
#include "tests/support/fake_engine.h"

using namespace std::string_literals;

namespace {

// Names text.tbl, so the cases must register their file under exactly that name for the logged
// line to match.
const char k_Format_Line[] = "String table text.tbl has incorrect format.";

struct Table_Case {
    const char* name;
    // A std::string rather than a C string, because one case carries a zero byte with more text
    // behind it.
    std::string file;
    std::map<std::string, std::string> texts;  // every name that must be found, with its text
    // Counts items read, not distinct names: "a" given twice leaves one text, the later "new", but
    // a count of 2.
    int count;
    bool logged;
};

class StringTableTest : public ::testing::TestWithParam<Table_Case> {
protected:
    // GoogleTest builds a new fixture for each case, so the log starts empty and no file carries
    // over.
    Fake_Engine engine;
};

TEST_P(StringTableTest, ReadsItems) {
    const Table_Case& c = GetParam();
    engine.Add_File("text.tbl", c.file);
    String_Table table("text.tbl");
    EXPECT_EQ(table.Count(), c.count);
    // Only listed names are looked up; an unexpected extra item shows up through the count alone.
    for (const auto& [name, text] : c.texts) {
        const std::string* found = table.GetString(name);
        // ASSERT leaves the test here on a null result, before the next line dereferences it.
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(*found, text) << name;
    }
    if (c.logged) {
        // Must be fatal too, since indexing an empty log would be undefined.
        ASSERT_EQ(engine.log_lines.size(), 1u);
        EXPECT_EQ(engine.log_lines[0], k_Format_Line);
    } else {
        EXPECT_TRUE(engine.log_lines.empty());
    }
}

// Longer than the 63 characters kept of a name, as the 9000 below exceed the 8191 kept of a text.
// Item "b" after each shows that the cut-off remainder is skipped, not read as another item.
const std::string k_Long_Name(70, 'n');
const std::string k_Long_Text(9000, 't');

INSTANTIATE_TEST_SUITE_P(
    Files, StringTableTest,
    ::testing::Values(
        Table_Case{"header_only", "[STRINGTABLE]", {}, 0, false},
        Table_Case{"header_and_line_break", "[STRINGTABLE]\r\n", {}, 0, false},
        Table_Case{
            "one_item", "[STRINGTABLE]\nhello = \"Hello, pilot\"\n", {{"hello", "Hello, pilot"}}, 1, false},
        Table_Case{"no_blanks_around_equals", "[STRINGTABLE]\na=\"1\"", {{"a", "1"}}, 1, false},
        // The character after the header is the line break, skipped whatever it is.
        Table_Case{"one_character_after_header_skipped", "[STRINGTABLE]xa = \"1\"", {{"a", "1"}}, 1, false},
        Table_Case{"three_lines_joined",
                   "[STRINGTABLE]\nlong = \"first line   \r\n    second line\n\tthird\"\n",
                   {{"long", "first line second line third"}},
                   1,
                   false},
        Table_Case{"escapes",
                   "[STRINGTABLE]\ne = \"one\\ntwo \\\"q\\\" back\\\\slash\"",
                   {{"e", "one\ntwo \"q\" back\\slash"}},
                   1,
                   false},
        Table_Case{"comments", "[STRINGTABLE]\n; first\na = \"1\" ; after\n;last", {{"a", "1"}}, 1, false},
        Table_Case{"text_runs_to_end_of_file", "[STRINGTABLE]\na = \"open", {{"a", "open"}}, 1, false},
        Table_Case{"backslash_at_end_of_file", "[STRINGTABLE]\na = \"x\\", {{"a", "x"}}, 1, false},
        Table_Case{"empty_text", "[STRINGTABLE]\na = \"\"\nb = \"2\"", {{"a", ""}, {"b", "2"}}, 2, false},
        Table_Case{"name_given_twice", "[STRINGTABLE]\na = \"old\"\na = \"new\"", {{"a", "new"}}, 2, false},
        Table_Case{"long_name_cut",
                   "[STRINGTABLE]\n" + k_Long_Name + " = \"x\"\nb = \"2\"",
                   {{k_Long_Name.substr(0, 63), "x"}, {"b", "2"}},
                   2,
                   false},
        Table_Case{"long_text_cut",
                   "[STRINGTABLE]\na = \"" + k_Long_Text + "\"\nb = \"2\"",
                   {{"a", k_Long_Text.substr(0, 8191)}, {"b", "2"}},
                   2,
                   false},
        Table_Case{"text_ends_at_zero_byte", "[STRINGTABLE]\na = \"1\"\0b = \"2\""s, {{"a", "1"}}, 1, false},
        Table_Case{"second_item_without_equals",
                   "[STRINGTABLE]\na = \"1\"\nb \"2\"\nc = \"3\"",
                   {{"a", "1"}},
                   1,
                   true},
        Table_Case{"equals_without_quote", "[STRINGTABLE]\na = 1\nb = \"2\"", {}, 0, true},
        Table_Case{"name_at_end_of_file", "[STRINGTABLE]\na = \"1\"\nb", {{"a", "1"}}, 1, true},
        Table_Case{"equals_at_end_of_file", "[STRINGTABLE]\na =", {}, 0, true},
        Table_Case{"wrong_header", "[STRINGS]\na = \"1\"", {}, 0, true},
        Table_Case{"short_file", "[STRING", {}, 0, true}, Table_Case{"empty_file", "", {}, 0, true}),
    [](const ::testing::TestParamInfo<Table_Case>& info) { return std::string(info.param.name); });

TEST(StringTable, UnknownNameAndMissingFile) {
    Fake_Engine engine;
    {
        engine.Add_File("text.tbl", "[STRINGTABLE]\na = \"1\"");
        String_Table table("text.tbl");
        EXPECT_EQ(table.GetString("b"), nullptr);
        EXPECT_EQ(table.GetString("A"), nullptr);  // names are case-sensitive

        // A missing file gives an empty table silently, whereas an existing but empty file logs
        // the format line.
        String_Table missing("none.tbl");
        EXPECT_EQ(missing.Count(), 0);
        EXPECT_EQ(missing.GetString("a"), nullptr);
        EXPECT_TRUE(engine.log_lines.empty());
    }
    EXPECT_EQ(engine.References(), 0);
    EXPECT_EQ(engine.Live_Resources(), 0);
}

}  // namespace
