#include "core/object_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An object that logs its steps and its end, and checks on its way out that the list no longer
// holds it.
class Item {
public:
    Item(std::string item_name, Log* item_log, Object_List<Item>* owner)
        : name(std::move(item_name)), log(item_log), list(owner) {}
    ~Item() {
        for (const auto& other : *list) {
            if (other.get() == this) {
                log->push_back(name + ":still-listed");
            }
        }
        log->push_back(name + ":gone");
        if (on_gone) {
            on_gone();
        }
    }

    // One step of a walk: what the walk calls, and whether the item stays.
    bool Step() {
        log->push_back(name + ":step");
        if (on_step) {
            on_step();
        }
        return keep;
    }

    std::string name;
    bool keep = true;
    std::function<void()> on_step;
    std::function<void()> on_gone;

private:
    Log* log;
    Object_List<Item>* list;
};

class Object_List_Test : public ::testing::Test {
protected:
    Item* Add(const std::string& name) { return list.Add(std::make_unique<Item>(name, &log, &list)); }
    void Walk() {
        list.Walk([](Item& item) { return item.Step(); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : list) {
            names.push_back(item->name);
        }
        return names;
    }

    Log log;
    Object_List<Item> list;
};

TEST_F(Object_List_Test, AddReturnsTheObjectAndNullAddsNothing) {
    Item* a = Add("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(list.Add(nullptr), nullptr);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(list.empty());
}

TEST_F(Object_List_Test, AWalkRemovesByTheAnswerUnlinkingFirst) {
    Add("a");
    Add("b")->keep = false;
    Add("c");
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "b:step", "b:gone", "c:step"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    log.clear();
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "c:step"}));
}

TEST_F(Object_List_Test, AdditionsDuringAWalkAreSteppedInTheSameWalkOnceEach) {
    Item* a = Add("a");
    Item* b = Add("b");
    a->on_step = [&] {
        if (list.size() == 2) {
            Item* late = Add("late");
            // An addition's own addition is reached too.
            late->on_step = [&] {
                if (list.size() == 3) Add("later");
            };
        }
    };
    // One that leaves and leaves an heir behind from its destructor.
    b->keep = false;
    b->on_gone = [&] { Add("heir"); };
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "b:step", "b:gone", "late:step", "heir:step", "later:step"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "late", "heir", "later"}));
}

TEST_F(Object_List_Test, ClearDestroysFrontToBackEachUnlinkedFirst) {
    Add("a");
    Add("b");
    Add("c");
    size_t left_when_b_went = 0;
    (*std::next(list.begin()))->on_gone = [&] { left_when_b_went = list.size(); };
    list.Clear();
    EXPECT_EQ(log, (Log{"a:gone", "b:gone", "c:gone"}));
    EXPECT_EQ(left_when_b_went, 1u);
    EXPECT_TRUE(list.empty());
}

// What a step that tears the world down asks for: the walk must neither step the objects the Clear
// takes nor lose its place, and everything goes once, front to back, when the walk is over.
TEST_F(Object_List_Test, AClearAskedForDuringAWalkWaitsForItsEnd) {
    struct Case {
        const char* name;
        bool requester_leaves;  // its own answer, which the pending Clear overrides
    };
    for (const Case& c : {Case{"the requester stays", false}, Case{"the requester answers false", true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        Add("a");
        Item* b = Add("b");
        Add("c");
        b->keep = !c.requester_leaves;
        b->on_step = [&] {
            list.Clear();
            Add("newcomer");
            EXPECT_EQ(list.size(), 4u) << "the cleared objects stay listed until the walk ends";
        };
        Walk();
        EXPECT_EQ(log, (Log{"a:step", "b:step", "newcomer:step", "a:gone", "b:gone", "c:gone"}));
        EXPECT_EQ(Names(), (std::vector<std::string>{"newcomer"}));
        list.Clear();
    }
}

TEST_F(Object_List_Test, AClearFromADestructorDuringAWalkWaitsForItsEnd) {
    Add("a");
    Item* b = Add("b");
    Add("c");
    b->keep = false;
    b->on_gone = [&] { list.Clear(); };
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "b:step", "b:gone", "a:gone", "c:gone"}));
    EXPECT_TRUE(list.empty());
}

TEST_F(Object_List_Test, AWalkInsideAWalkDoesNothing) {
    Add("a")->on_step = [&] { Walk(); };
    Add("b");
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "b:step"}));
}

// Writes what the list tells it into the items' log.
class Log_Watcher : public Object_List_Watcher<Item> {
public:
    explicit Log_Watcher(Log* watcher_log) : log(watcher_log) {}
    void WalkStarting() override { log->push_back("walk"); }
    void Stepped(const Item& item) override { log->push_back(item.name + ":stepped"); }
    Log* log;
};

TEST_F(Object_List_Test, TheWatcherHearsEachWalkAndEachStepThatKeepsItsObject) {
    Log_Watcher watcher(&log);
    list.Watch(&watcher);
    std::vector<std::string> stepping;
    Item* a = Add("a");
    Item* b = Add("b");
    a->on_step = [&] {
        stepping.push_back(list.Stepping() != nullptr ? list.Stepping()->name : "none");
        EXPECT_TRUE(list.Walking());
        Walk();  // a walk inside a walk tells the watcher nothing
        if (list.size() == 2) Add("late");
    };
    b->keep = false;
    Walk();
    EXPECT_EQ(log, (Log{"walk", "a:step", "a:stepped", "b:step", "b:gone", "late:step", "late:stepped"}));
    EXPECT_EQ(stepping, (std::vector<std::string>{"a"}));
    EXPECT_EQ(list.Stepping(), nullptr);
    EXPECT_FALSE(list.Walking());
    list.Watch(nullptr);
    a->on_step = nullptr;
    log.clear();
    Walk();
    EXPECT_EQ(log, (Log{"a:step", "late:step"}));
}

TEST_F(Object_List_Test, TheListDestroysWhatItStillHolds) {
    Log gone;
    {
        Object_List<Item> owner;
        owner.Add(std::make_unique<Item>("x", &gone, &owner));
        owner.Add(std::make_unique<Item>("y", &gone, &owner));
    }
    EXPECT_EQ(gone, (Log{"x:gone", "y:gone"}));
}

}  // namespace
