#pragma once
// The list that owns the game's world objects and elements. Each frame's update walks it once, in
// order; an object leaves when its step answers false. Objects added during a walk land behind it
// and are reached by the same walk, once each. An object is always unlinked before it is destroyed,
// so a destructor never meets itself in the list. A watcher, when one is set, hears when a walk
// begins and when each step is over, so an index kept beside the list can follow it.
//
//   world.Walk([&](World_Object& object) { return object.Update(frame); });

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <utility>

// What a list tells the index beside it. Stepped comes after a step whose object stays listed.
template <class T>
class Object_List_Watcher {
public:
    virtual void WalkStarting() = 0;
    virtual void Stepped(const T& object) = 0;

protected:
    ~Object_List_Watcher() = default;
};

template <class T>
class Object_List {
    using Items = std::list<std::unique_ptr<T>>;

public:
    Object_List() = default;
    ~Object_List() { Clear(); }
    Object_List(const Object_List&) = delete;
    Object_List& operator=(const Object_List&) = delete;

    // The list owns the object from now on; null adds nothing. Returns the object.
    T* Add(std::unique_ptr<T> object) {
        if (object == nullptr) {
            return nullptr;
        }
        items_.push_back(std::move(object));
        return items_.back().get();
    }

    // Calls step(object) on every object in order; one whose step returns false is unlinked and
    // destroyed at once. A Clear asked for during the walk waits for its end: the objects it takes
    // get no further steps, while objects added after it still do. A walk started inside a walk
    // does nothing, so the outer walk's place in the list stays valid.
    template <class Step>
    void Walk(Step&& step) {
        if (walking_) {
            return;
        }
        walking_ = true;
        if (watcher_ != nullptr) {
            watcher_->WalkStarting();
        }
        for (auto it = items_.begin(); it != items_.end();) {
            ReadAhead(it);
            stepping_ = it->get();
            const bool keep = step(**it) || InClear(it);
            stepping_ = nullptr;
            if (keep) {
                if (watcher_ != nullptr) {
                    watcher_->Stepped(**it);
                }
                ++it;
            } else {
                std::unique_ptr<T> removed = std::move(*it);
                it = items_.erase(it);
                removed.reset();
            }
            if (skip_cleared_) {
                skip_cleared_ = false;
                it = std::next(clear_last_);
            }
        }
        walking_ = false;
        FinishClear();
    }

    // Destroys every object, front to back, each unlinked before it goes. During a walk the objects
    // are only marked, and go when the walk is over.
    void Clear() {
        if (walking_) {
            if (!items_.empty()) {
                clear_count_ = items_.size();
                clear_last_ = std::prev(items_.end());
                skip_cleared_ = true;
            }
            return;
        }
        while (!items_.empty()) {
            PopFront();
        }
    }

    // The watcher is not owned and must outlive the list's walks; null sets none.
    void Watch(Object_List_Watcher<T>* watcher) { watcher_ = watcher; }
    bool Walking() const { return walking_; }
    // The object whose step is running, null between steps.
    const T* Stepping() const { return stepping_; }

    // Plain iteration, for the render passes and the searches by tag.
    typename Items::const_iterator begin() const { return items_.begin(); }
    typename Items::const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    // Asks for the next object's first lines and the node after it while `it` steps: a big world's
    // objects lie far out of the caches, and the walk would wait for each in turn.
    void ReadAhead(typename Items::iterator it) const {
        const auto next = std::next(it);
        if (next == items_.end()) {
            return;
        }
        const char* object = reinterpret_cast<const char*>(next->get());
        for (int line = 0; line < k_Read_Ahead_Lines; ++line) {
            __builtin_prefetch(object + 64 * line);
        }
        // The node after it, when there is one: the end has no element to take the address of.
        if (const auto after = std::next(next); after != items_.end()) {
            __builtin_prefetch(&*after);
        }
    }
    static constexpr int k_Read_Ahead_Lines = 4;

    // True while `it` is one of the objects a pending Clear will take; their answers no longer count.
    bool InClear(typename Items::iterator it) const {
        if (clear_count_ == 0) {
            return false;
        }
        for (auto cleared = items_.begin();; ++cleared) {
            if (cleared == it) {
                return true;
            }
            if (cleared == clear_last_) {
                return false;
            }
        }
    }

    void PopFront() {
        std::unique_ptr<T> object = std::move(items_.front());
        items_.pop_front();
        object.reset();
    }

    // The Clear asked for during the walk: the objects there were when it was asked for.
    void FinishClear() {
        for (size_t count = std::exchange(clear_count_, 0); count > 0 && !items_.empty(); --count) {
            PopFront();
        }
    }

    Items items_;
    Object_List_Watcher<T>* watcher_ = nullptr;
    bool walking_ = false;
    const T* stepping_ = nullptr;
    size_t clear_count_ = 0;                 // objects at the front that a pending Clear takes
    typename Items::iterator clear_last_{};  // the last of them
    bool skip_cleared_ = false;              // the walk jumps past them after the current step
};
