#pragma once
// dynamic_cast with its outcome remembered per dynamic type.
//
// Component queries (GetComponent<T> and kin) ask the same question of the
// same few types many times a frame, and a failed dynamic_cast walks the
// whole class hierarchy each time. The outcome of dynamic_cast<T*>(p) only
// depends on the complete object's type and on where `p` sits inside it,
// and the pointer to the vtable stored at `p` tells both at once: every
// class, and every place of a base inside it, has a vtable of its own (the
// Itanium C++ ABI of GCC and Clang keeps that pointer first in the object,
// and typeid and dynamic_cast read it too). So it is the key, and the answer
// (found or not, and the offset from `p` to the T) is reused.
//
// Rules:
// - Gives exactly what dynamic_cast<T*>(p) gives; `p` must not be null.
// - Each T keeps a small open-addressed table that only grows: a key is
//   cast for real once, the first time it is seen. (A table that dropped
//   keys on collisions cast again whenever two busy types shared a slot:
//   in a crowded match hundreds of thousands of times, and how many hung
//   on where the linker put the type data.) Main thread only, like the
//   engine.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>  // for the includers that used to get it here

namespace engine::detail {

struct CastMemo {
  const void* VTable = nullptr;  // of the source; null: empty slot
  std::ptrdiff_t Offset = 0;     // from the source to the T
  bool bHit = false;             // the cast finds a T
};

// The vtable pointer at the start of a polymorphic object (copied, not read
// through a pointer of another type).
template <class From>
const void* VTableOf(From* p) {
  static_assert(std::is_polymorphic_v<From>);
  const void* vtable;
  std::memcpy(&vtable, static_cast<const void*>(p), sizeof vtable);
  return vtable;
}

template <class T, class From>
struct CastTable {
  static constexpr size_t kFirstSlots = 16;
  // Starts in the static block; a grown table lives on the heap for the
  // rest of the run (never freed: casts may come from static destructors).
  static inline CastMemo First[kFirstSlots];
  static inline CastMemo* Slots = First;
  static inline size_t Mask = kFirstSlots - 1;
  static inline size_t Count = 0;

  // Vtables are distinct, aligned and packed together: their addresses
  // over 8 spread well enough.
  static size_t Home(const void* vtable) { return (reinterpret_cast<uintptr_t>(vtable) >> 3) & Mask; }
  // The slot of `vtable`, or the empty one where it belongs.
  static CastMemo& Find(const void* vtable) {
    for (size_t i = Home(vtable);; i = (i + 1) & Mask) {
      CastMemo& m = Slots[i];
      if (m.VTable == vtable || !m.VTable) return m;
    }
  }
  // The memo of `vtable`, null when absent. Most look-ups end at home.
  static const CastMemo* Lookup(const void* vtable) {
    const CastMemo& home = Slots[Home(vtable)];
    if (home.VTable == vtable) [[likely]]
      return &home;
    return Probe(vtable);
  }
  [[gnu::noinline]] static const CastMemo* Probe(const void* vtable) {
    const CastMemo& m = Find(vtable);
    return m.VTable ? &m : nullptr;
  }
  // Kept at most half full, so a look-up ends within a few slots.
  static void Add(const CastMemo& memo) {
    if ((Count + 1) * 2 > Mask + 1) {
      CastMemo* old = Slots;
      const size_t oldSize = Mask + 1;
      Slots = new CastMemo[oldSize * 2];
      Mask = oldSize * 2 - 1;
      for (size_t i = 0; i < oldSize; ++i)
        if (old[i].VTable) Find(old[i].VTable) = old[i];
      if (old != First) delete[] old;
    }
    Find(memo.VTable) = memo;
    ++Count;
  }
};

template <class T, class From>
T* CachedCast(From* p) {
  if constexpr (std::is_base_of_v<T, From>) {
    return p;  // an upcast needs no look-up
  } else {
    using Table = CastTable<T, From>;
    const void* vtable = VTableOf(p);
    const auto* self = reinterpret_cast<const char*>(p);
    const CastMemo* m = Table::Lookup(vtable);
    if (!m) [[unlikely]] {
      T* cast = dynamic_cast<T*>(p);
      Table::Add(CastMemo{vtable, cast ? reinterpret_cast<const char*>(cast) - self : 0, cast != nullptr});
      return cast;
    }
    if (!m->bHit) return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(self) + m->Offset);
  }
}

}  // namespace engine::detail
