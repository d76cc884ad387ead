#include "core/object_ref.h"

#include <vector>

namespace {

struct Slot {
    Tracked_Object* object = nullptr;
    uint32_t spawn = 0;
};

struct Slot_Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the null id
    std::vector<uint32_t> free_slots;
    size_t live = 0;
};

// The one table. It is never destroyed: an object that a static holds (the entry point's program,
// when exit() ends a run) may go after every other static, and still leaves its slot.
Slot_Table& Table() {
    static Slot_Table* const table = new Slot_Table;
    return *table;
}

}  // namespace

Object_Id Object_Slots::Register(Tracked_Object* object) {
    Slot_Table& table = Table();
    uint32_t index;
    if (!table.free_slots.empty()) {
        index = table.free_slots.back();
        table.free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = object;
    // A spawn count of 0 is what a cleared id holds, so it is skipped when the count wraps.
    if (++slot.spawn == 0) {
        slot.spawn = 1;
    }
    ++table.live;
    return Object_Id{index, slot.spawn};
}

void Object_Slots::Unregister(Object_Id id) {
    Slot_Table& table = Table();
    if (Find(id) == nullptr) {
        return;
    }
    table.slots[id.slot].object = nullptr;
    table.free_slots.push_back(id.slot);
    --table.live;
}

Tracked_Object* Object_Slots::Find(Object_Id id) {
    const Slot_Table& table = Table();
    if (id.slot == 0 || id.slot >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[id.slot];
    return slot.spawn == id.spawn ? slot.object : nullptr;
}

size_t Object_Slots::Live_Count() {
    return Table().live;
}
