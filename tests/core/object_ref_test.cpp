#include "core/object_ref.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/window.h"
#include "core/world_object.h"

// Declared only, as the Game declares the elements it keeps references to.
class Only_Declared;

namespace {

class Test_Ship : public World_Object {
public:
    Test_Ship() : World_Object(Object_Kind::Enemy, "<Fighter>") {}
    Object_Ref<World_Object> target;
};

class Bare_Object : public Tracked_Object {};

// Made before the table is first used, as the entry point's program is, so at exit what it holds
// goes after the table's own static would have. A death test's child ends with status 3 when the
// objects it holds did not leave the table whole, and 0 otherwise.
struct Held_Until_Exit {
    std::vector<std::unique_ptr<Bare_Object>> objects;
    ~Held_Until_Exit() {
        if (objects.empty()) return;
        std::vector<Object_Ref<Bare_Object>> refs;
        for (const auto& object : objects) refs.emplace_back(object.get());
        const size_t live = Object_Slots::Live_Count();
        const size_t count = objects.size();
        objects.clear();
        bool whole = Object_Slots::Live_Count() + count == live;
        for (const Object_Ref<Bare_Object>& ref : refs) whole = whole && !ref;
        const Bare_Object late;  // and the table still hands out slots
        whole = whole && Object_Slots::Find(late.Id()) == &late;
        if (!whole) _exit(3);
    }
};
Held_Until_Exit g_held_until_exit;

TEST(Object_Ref, ReadsTheObjectWhileItLivesAndNullAfterwards) {
    auto ship = std::make_unique<Test_Ship>();
    Object_Ref<Test_Ship> ref = ship.get();
    const Object_Ref<Test_Ship> copy = ref;
    EXPECT_EQ(ref.Get(), ship.get());
    EXPECT_TRUE(ref.Is(ship.get()));

    ship.reset();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_FALSE(ref);
}

TEST(Object_Ref, AReusedSlotDoesNotBringAnOldReferenceBack) {
    auto first = std::make_unique<Test_Ship>();
    const Object_Id first_id = first->Id();
    Object_Ref<World_Object> ref = first.get();
    first.reset();

    auto second = std::make_unique<Test_Ship>();
    ASSERT_EQ(second->Id().slot, first_id.slot) << "the freed slot is the one handed out next";
    EXPECT_NE(second->Id().spawn, first_id.spawn);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref.Is(second.get()));

    ref = second.get();
    EXPECT_EQ(ref.Get(), second.get());
}

TEST(Object_Ref, NullAndClearedReferencesNameNothing) {
    Test_Ship ship;
    Object_Ref<World_Object> unset;
    Object_Ref<World_Object> from_null = static_cast<World_Object*>(nullptr);
    Object_Ref<World_Object> cleared = &ship;
    cleared.Clear();
    EXPECT_EQ(unset.Get(), nullptr);
    EXPECT_EQ(from_null.Get(), nullptr);
    EXPECT_EQ(cleared.Get(), nullptr);
    EXPECT_FALSE(unset.Is(nullptr));
}

// The case the references exist for: a ship keeps its target across frames while the world list
// deletes the target, and the slot is taken again by an object spawned in the same frame.
TEST(Object_Ref, ATargetRemovedFromTheWorldReadsNull) {
    const size_t live_before = Object_Slots::Live_Count();
    std::vector<std::unique_ptr<World_Object>> world;
    world.push_back(std::make_unique<Test_Ship>());
    world.push_back(std::make_unique<Test_Ship>());
    auto* shooter = static_cast<Test_Ship*>(world[0].get());
    shooter->target = world[1].get();

    world.erase(world.begin() + 1);
    world.push_back(std::make_unique<Test_Ship>());

    EXPECT_EQ(shooter->target.Get(), nullptr);
    EXPECT_EQ(Object_Slots::Live_Count(), live_before + 2);
    world.clear();
    EXPECT_EQ(Object_Slots::Live_Count(), live_before);
}

TEST(Object_Slots, UnknownAndStaleIdsAreIgnored) {
    const size_t live_before = Object_Slots::Live_Count();
    Object_Id stale;
    {
        Test_Ship ship;
        stale = ship.Id();
    }
    Object_Slots::Unregister(stale);
    Object_Slots::Unregister(Object_Id{});
    Object_Slots::Unregister(Object_Id{1000000, 1});
    EXPECT_EQ(Object_Slots::Find(Object_Id{1000000, 1}), nullptr);
    EXPECT_EQ(Object_Slots::Live_Count(), live_before);

    Test_Ship next;  // takes the stale id's slot; the stale id must not have freed it again
    Test_Ship other;
    EXPECT_NE(next.Id().slot, other.Id().slot);
}

TEST(Object_Ref, AnElementReadsNullOnceItIsDestroyed) {
    auto element = std::make_unique<Window>("<Cursor>");
    Object_Ref<Window> ref = element.get();
    EXPECT_EQ(ref.Get(), element.get());
    element.reset();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
}

// Elements and world objects share the one table: a slot one of them freed and the other took
// never lets the first one's old reference reach the newcomer.
TEST(Object_Ref, ASlotReusedAcrossElementsAndWorldObjectsNeverReachesTheNewcomer) {
    auto element = std::make_unique<Window>();
    const Object_Id element_id = element->Id();
    Object_Ref<Window> element_ref = element.get();
    element.reset();
    auto ship = std::make_unique<Test_Ship>();
    ASSERT_EQ(ship->Id().slot, element_id.slot) << "the freed slot is the one handed out next";
    EXPECT_EQ(element_ref.Get(), nullptr);
    EXPECT_FALSE(element_ref);

    const Object_Id ship_id = ship->Id();
    Object_Ref<World_Object> ship_ref = ship.get();
    ship.reset();
    Window newcomer;
    ASSERT_EQ(newcomer.Id().slot, ship_id.slot);
    EXPECT_EQ(ship_ref.Get(), nullptr);
    EXPECT_EQ(Object_Slots::Find(ship_id), nullptr);
}

TEST(Object_Ref, LiveElementsAndWorldObjectsNeverShareAnId) {
    std::vector<std::unique_ptr<Window>> elements;
    std::vector<std::unique_ptr<World_Object>> objects;
    for (int i = 0; i < 4; ++i) {
        elements.push_back(std::make_unique<Window>());
        objects.push_back(std::make_unique<Test_Ship>());
    }
    elements.erase(elements.begin() + 1);
    objects.push_back(std::make_unique<Test_Ship>());  // takes the slot the element left
    elements.push_back(std::make_unique<Window>());
    std::vector<uint32_t> slots;
    for (const auto& element : elements) {
        slots.push_back(element->Id().slot);
        EXPECT_EQ(Object_Slots::Find(element->Id()), element.get());
    }
    for (const auto& object : objects) {
        slots.push_back(object->Id().slot);
        EXPECT_EQ(Object_Slots::Find(object->Id()), object.get());
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
}

// When exit() ends a run (Xlib does on a lost display) the statics go in the reverse order of their
// making: the program that holds the game's objects was made first, so its objects go last. Run in
// a fresh process, so the table is first used here, after the holder was made.
TEST(Object_Slots, ObjectsAStaticHoldsLeaveTheTableWholeWhenExitEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Half of them leave now, so the other half's leaving at exit grows the free list.
            for (int i = 0; i < 100; ++i)
                g_held_until_exit.objects.push_back(std::make_unique<Bare_Object>());
            g_held_until_exit.objects.erase(g_held_until_exit.objects.begin(),
                                            g_held_until_exit.objects.begin() + 50);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Object_Ref, AReferenceToAClassOnlyDeclaredCanBeHeldClearedAndSetToNull) {
    Object_Ref<Only_Declared> ref;
    Object_Ref<Only_Declared> copy = ref;
    ref = nullptr;
    copy.Clear();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
}

}  // namespace
