#pragma once
// The world objects that shots can meet, filed by the coarse cells their boxes cover, so that a
// shot looks at what stands near it rather than at the whole world. It follows the level's world
// list as its watcher: objects join in list order as the level adds them, leave when they are
// destroyed (their references read null), are filed again after each step of theirs, and all at
// once when a walk begins, since boxes also change between walks (drawing, tests).
//
// What it offers is exact while an object's box changes only in its own step or between walks;
// the step that is running may have moved its own object, so the level files that one again before
// each search. A newcomer's box may still be set by whoever made it, so it is offered to every
// search until its first step or the next walk files it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object_list.h"
#include "core/object_ref.h"
#include "core/world_object.h"
#include "engine_toolkit/rect.h"

class Object_Grid : public Object_List_Watcher<World_Object> {
public:
    static constexpr float k_Cell_Size = 64.0f;
    // The span of the cells: a screen and a wide margin round it. Boxes beyond it are filed in the
    // edge cells, which keeps the search right, only slower out there.
    static constexpr int k_First_Column = -8, k_Columns = 48;
    static constexpr int k_First_Row = -8, k_Rows = 40;

    Object_Grid();

    // Files the object behind the others, unless shots never meet it.
    void Add(World_Object& object);
    void Clear();
    // Files the object by its box as it is now; nothing for an object that is not filed.
    void Refile(const World_Object& object);
    // Forgets the destroyed objects and files every other by its box as it is now.
    void RefileAll();

    // The entries filed in the cells round `box` and the newcomers not filed yet, in list order. A
    // box that cannot overlap anything (never set, or not finite) finds none.
    void Near(const Rect& box, std::vector<uint32_t>* out);
    // Entries in list order; At reads null for one that has been destroyed since the last RefileAll.
    size_t Count() const { return entries_.size(); }
    World_Object* At(size_t index) const { return entries_[index].object.Get(); }

    void WalkStarting() override { RefileAll(); }
    void Stepped(const World_Object& object) override { Refile(object); }

private:
    struct Cells {
        int column1 = 0, row1 = 0, column2 = -1, row2 = -1;  // inclusive; empty when column2 < column1
        bool operator==(const Cells&) const = default;
    };
    struct Entry {
        Object_Ref<World_Object> object;
        Cells cells;
        uint32_t stamp = 0;  // the last search that took it
        bool fresh = true;   // added and not filed yet
    };

    // The cells round the box, a pixel wider on every side; false for a box that overlaps nothing.
    static bool CellsOf(const Rect& box, Cells* out);
    void File(uint32_t index, const Rect& box);
    void Unfile(uint32_t index);
    std::vector<uint32_t>& Cell(int column, int row) {
        return cells_[static_cast<size_t>(row * k_Columns + column)];
    }

    std::vector<Entry> entries_;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<int32_t> by_slot_;  // the entry of each object slot, -1 for none
    std::vector<uint32_t> fresh_;   // entries added since the last RefileAll; some filed since
    uint32_t stamp_ = 0;
};
