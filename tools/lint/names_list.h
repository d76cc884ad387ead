#pragma once
// The list of every name the game fetches, grouped by the script that must declare it (or, for
// files the game loads by name, under [files]):
//
//   # a comment
//   [interface.txt]          a script of TResources/Resource_Scripts/
//   Font font_big            kind and name
//   Sprite arrow_sprite
//   [files]
//   File p1a.px              a file of the run folder
//
// Kinds: Sprite, Animation, Texture, Font, Sound, Stream, Resource; File only under [files].

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class Name_Kind { Sprite, Animation, Texture, Font, Sound, Stream, Resource, File };

const char* KindName(Name_Kind kind);

struct Listed_Name {
    Name_Kind kind;
    std::string name;
};

struct Name_Group {
    std::string script;  // file name in the script folder; empty for [files]
    std::vector<Listed_Name> names;
};

class Names_List {
public:
    static constexpr size_t k_Max_File_Size = 1u << 20;
    static constexpr size_t k_Max_Name_Length = 127;

    // False, with "file:line: message" in error, when a line is malformed.
    bool Parse(std::string_view text, const std::string& file_name, std::string* error);
    // Reads a file of at most k_Max_File_Size bytes and parses it.
    bool Load(const std::string& path, std::string* error);

    const std::vector<Name_Group>& Groups() const { return groups_; }
    // The group of that script, or null.
    const Name_Group* FindGroup(const std::string& script) const;
    bool Lists(const std::string& script, Name_Kind kind, const std::string& name) const;

private:
    std::vector<Name_Group> groups_;
};
