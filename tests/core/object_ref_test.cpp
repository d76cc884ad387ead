#include "core/object_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/world_object.h"

namespace {

class Test_Ship : public World_Object {
public:
    Test_Ship() : World_Object(Object_Kind::Enemy, "<Fighter>") {}
    Object_Ref<World_Object> target;
};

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

}  // namespace
