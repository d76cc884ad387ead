#pragma once
// Weak references to world objects and elements: a target, an owner, a host, a carrier, the cursor,
// the music player, a claimed cell, a unit's last energy cell. A reference holds the object's slot
// and the spawn count the slot had when the object took it, never the address, and looks the object
// up on every use. Once the object is destroyed its slot is freed, so the reference reads null; a
// slot taken again gets a new spawn count, so an old reference never reaches the newcomer.
//
//   Object_Ref<Fighter> target = fighter;
//   if (Fighter* live = target.Get()) { ... }

#include <cstddef>
#include <cstdint>
#include <type_traits>

class Tracked_Object;
class World_Object;

// A slot and its spawn count; slot 0 is never handed out, so the default id names no object.
struct Object_Id {
    uint32_t slot = 0;
    uint32_t spawn = 0;
};

// The table of live world objects and elements. Tracked_Object registers itself on construction and
// leaves on destruction; nothing else writes here. There is one table for the whole game, so
// references work across the level's world list, the game's element list, the placement grid and
// the objects that ships and containers carry alike, and no two live objects ever share an id.
class Object_Slots {
public:
    static Object_Id Register(Tracked_Object* object);
    // Ignores an id that no longer names its object, so leaving twice is harmless.
    static void Unregister(Object_Id id);
    // The object the id names, or null once it is gone.
    static Tracked_Object* Find(Object_Id id);
    // Objects registered right now.
    static size_t Live_Count();
};

// The common base of World_Object, Window and Energy_Cell: what gives an object its slot, so that
// weak references can name it. Neither copied nor moved, since the slot belongs to this very object.
class Tracked_Object {
public:
    Tracked_Object(const Tracked_Object&) = delete;
    Tracked_Object& operator=(const Tracked_Object&) = delete;

    // What weak references to this object hold.
    Object_Id Id() const { return id_; }

protected:
    Tracked_Object() : id_(Object_Slots::Register(this)) {}
    // Runs after the derived destructors, so the slot is freed once the object is all gone.
    ~Tracked_Object() { Object_Slots::Unregister(id_); }

private:
    Object_Id id_;
};

// T is World_Object, Window, Energy_Cell or a class derived from one of them. Holding, copying,
// clearing, testing and assigning null work where T is only declared; setting an object and Get
// need the whole class.
template <class T = World_Object>
class Object_Ref {
public:
    Object_Ref() = default;
    Object_Ref(std::nullptr_t) {}
    Object_Ref(T* object) { Set(object); }
    Object_Ref& operator=(T* object) {
        Set(object);
        return *this;
    }
    Object_Ref& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }

    // The object, or null once it has been destroyed (or when none was set).
    T* Get() const {
        static_assert(std::is_base_of_v<Tracked_Object, T>, "only tracked objects have weak references");
        return static_cast<T*>(Object_Slots::Find(id_));
    }
    explicit operator bool() const { return Object_Slots::Find(id_) != nullptr; }
    void Clear() { id_ = Object_Id{}; }
    // True while the reference names this very object.
    bool Is(const T* object) const { return object != nullptr && Get() == object; }

private:
    void Set(T* object) { id_ = object != nullptr ? object->Id() : Object_Id{}; }

    Object_Id id_;
};
