/*
 * Reads a names list into groups of kind and name pairs and answers lookups in them. Load fetches
 * the text and passes it to Parse, which goes line by line and stops at the first error. Parse
 * refuses duplicates with the same FindGroup and Lists that callers use, run against what it has
 * stored so far. The [files] group is kept under an empty script name.
 */
#include "tools/lint/names_list.h"

#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"

namespace {

// ReadKind accepts only the kinds in this table, so a new kind must be added here as well as in
// KindName.
constexpr Name_Kind k_Kinds[] = {Name_Kind::Sprite,   Name_Kind::Animation, Name_Kind::Texture,
                                 Name_Kind::Font,     Name_Kind::Sound,     Name_Kind::Stream,
                                 Name_Kind::Resource, Name_Kind::File};

bool ReadKind(const std::string& word, Name_Kind* kind) {
    for (Name_Kind candidate : k_Kinds) {
        if (word == KindName(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* KindName(Name_Kind kind) {
    switch (kind) {
        case Name_Kind::Sprite:
            return "Sprite";
        case Name_Kind::Animation:
            return "Animation";
        case Name_Kind::Texture:
            return "Texture";
        case Name_Kind::Font:
            return "Font";
        case Name_Kind::Sound:
            return "Sound";
        case Name_Kind::Stream:
            return "Stream";
        case Name_Kind::Resource:
            return "Resource";
        case Name_Kind::File:
            return "File";
    }
    return "?";
}

// Replaces the groups of an earlier call. After a failure the groups read before the bad line
// remain, so check the result before using the list.
bool Names_List::Parse(std::string_view text, const std::string& file_name, std::string* error) {
    groups_.clear();
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then moves past the end and the loop
        // stops.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // A '#' cuts the line even inside a word: "Sprite ship#2" lists "ship".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string> words = SplitWords(std::string(line));
        if (words.empty()) {
            continue;
        }
        const std::string where = file_name + ":" + std::to_string(number) + ": ";
        if (words[0].front() == '[') {
            // The minimum of 3 characters refuses "[]", whose empty name would otherwise be taken
            // for the files group.
            if (words.size() != 1 || words[0].size() < 3 || words[0].back() != ']') {
                *error = where + "a group line is '[script.txt]' or '[files]'";
                return false;
            }
            const std::string script = words[0].substr(1, words[0].size() - 2);
            if (FindGroup(script == "files" ? std::string() : script) != nullptr) {
                *error = where + "group [" + script + "] stands twice";
                return false;
            }
            groups_.push_back({script == "files" ? std::string() : script, {}});
            continue;
        }
        Name_Kind kind;
        // ReadKind comes last in the condition, so kind is set on every path that passes it.
        if (words.size() != 2 || !ReadKind(words[0], &kind)) {
            *error = where +
                     "a name line is 'Kind name', kind one of Sprite, Animation, Texture, Font, Sound, "
                     "Stream, Resource, File";
            return false;
        }
        if (groups_.empty()) {
            *error = where + "a name before the first group";
            return false;
        }
        Name_Group& group = groups_.back();
        // Both sides must agree: a File under a script fails, and so does a Sprite under [files].
        if ((kind == Name_Kind::File) != group.script.empty()) {
            *error = where + "File names belong under [files], and only they";
            return false;
        }
        if (words[1].size() > k_Max_Name_Length) {
            *error = where + "a name holds at most " + std::to_string(k_Max_Name_Length) + " characters";
            return false;
        }
        // Kind and name count together, so a Sprite and a Texture may share a name within a group.
        if (Lists(group.script, kind, words[1])) {
            *error = where + KindName(kind) + " " + words[1] + " stands twice in its group";
            return false;
        }
        group.names.push_back({kind, words[1]});
    }
    return true;
}

bool Names_List::Load(const std::string& path, std::string* error) {
    std::string text;
    // If the read fails, Parse is not reached and the earlier groups stay.
    if (!Read_File_Bounded(path, k_Max_File_Size, &text, error)) {
        return false;
    }
    return Parse(text, path, error);
}

// The pointer leads into groups_, so a later Parse or Load invalidates it.
const Name_Group* Names_List::FindGroup(const std::string& script) const {
    for (const Name_Group& group : groups_) {
        if (group.script == script) {
            return &group;
        }
    }
    return nullptr;
}

bool Names_List::Lists(const std::string& script, Name_Kind kind, const std::string& name) const {
    const Name_Group* group = FindGroup(script);
    if (group == nullptr) {
        return false;
    }
    for (const Listed_Name& listed : group->names) {
        if (listed.kind == kind && listed.name == name) {
            return true;
        }
    }
    return false;
}
