#pragma once
// Weak references between world objects: a target, an owner, a host, a carrier. A reference holds
// the object's slot and the spawn count the slot had when the object took it, never the address,
// and looks the object up on every use. Once the object is destroyed its slot is freed, so the
// reference reads null; a slot taken again gets a new spawn count, so an old reference never
// reaches the newcomer.
//
//   Object_Ref<Fighter> target = fighter;
//   if (Fighter* live = target.Get()) { ... }

#include <cstddef>
#include <cstdint>

class World_Object;

// A slot and its spawn count; slot 0 is never handed out, so the default id names no object.
struct Object_Id {
    uint32_t slot = 0;
    uint32_t spawn = 0;
};

// The table of live world objects. World_Object registers itself on construction and leaves on
// destruction; nothing else writes here. There is one table for the whole game, so references work
// across the level's world list, the objects that ships carry and the game's own lists alike.
class Object_Slots {
public:
    static Object_Id Register(World_Object* object);
    // Ignores an id that no longer names its object, so leaving twice is harmless.
    static void Unregister(Object_Id id);
    // The object the id names, or null once it is gone.
    static World_Object* Find(Object_Id id);
    // Objects registered right now.
    static size_t Live_Count();
};

// T is World_Object or a class derived from it.
template <class T = World_Object>
class Object_Ref {
public:
    Object_Ref() = default;
    Object_Ref(T* object) { Set(object); }
    Object_Ref& operator=(T* object) {
        Set(object);
        return *this;
    }

    // The object, or null once it has been destroyed (or when none was set).
    T* Get() const { return static_cast<T*>(Object_Slots::Find(id_)); }
    explicit operator bool() const { return Get() != nullptr; }
    void Clear() { id_ = Object_Id{}; }
    // True while the reference names this very object.
    bool Is(const T* object) const { return object != nullptr && Get() == object; }

private:
    void Set(T* object) { id_ = object != nullptr ? object->Id() : Object_Id{}; }

    Object_Id id_;
};
