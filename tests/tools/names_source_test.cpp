// The names list and the code's own tables name the same graphics: a sprite the level fetches but
// the list forgets would go unchecked, and a listed one the level never fetches is dead weight.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "core/level.h"
#include "tools/lint/names_list.h"

namespace {

TEST(Names_Source, TheLevelGraphicsAreExactlyTheSpritesGroup) {
    Names_List names;
    std::string error;
    ASSERT_TRUE(
        names.Load((std::filesystem::path(STARVAULT_SOURCE_DIR) / "data" / "names.txt").string(), &error))
        << error;
    const Name_Group* group =
        names.FindGroup(std::filesystem::path(k_Level_Sprite_Script).filename().string());
    ASSERT_NE(group, nullptr);

    std::set<std::pair<Name_Kind, std::string>> listed;
    for (const Listed_Name& name : group->names) {
        listed.emplace(name.kind, name.name);
    }
    std::set<std::pair<Name_Kind, std::string>> fetched;
    for (const char* name : Level_Sprites::k_Sprite_Names) {
        fetched.emplace(Name_Kind::Sprite, name);
    }
    for (const char* name : Level_Sprites::k_Texture_Names) {
        fetched.emplace(Name_Kind::Texture, name);
    }
    fetched.emplace(Name_Kind::Animation, Level_Sprites::k_Animation_Name);
    // No name twice in the code's tables either.
    EXPECT_EQ(fetched.size(), Level_Sprites::k_Sprite_Count + Level_Sprites::k_Texture_Count + 1);

    for (const auto& [kind, name] : fetched) {
        EXPECT_EQ(listed.count({kind, name}), 1u) << KindName(kind) << " " << name << " is not listed";
    }
    for (const auto& [kind, name] : listed) {
        EXPECT_EQ(fetched.count({kind, name}), 1u) << KindName(kind) << " " << name << " is never fetched";
    }
}

}  // namespace
