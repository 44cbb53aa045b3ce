#pragma once
// dynamic_cast with its outcome remembered per dynamic type.
//
// Component queries (GetComponent<T> and kin) ask the same question of the
// same few types many times a frame, and a failed dynamic_cast walks the
// whole class hierarchy each time. The outcome of dynamic_cast<T*>(p) only
// depends on the complete object's type and on where `p` sits inside it
// (its offset from the complete object), so both are the key and the
// answer (found or not, and the offset from `p` to the T) is reused.
//
// Rules:
// - Gives exactly what dynamic_cast<T*>(p) gives; `p` must not be null.
// - Each T keeps a small open-addressed table that only grows: a key is
//   cast for real once, the first time it is seen. (A table that dropped
//   keys on collisions cast again whenever two busy types shared a slot:
//   in a crowded match hundreds of thousands of times, and how many hung
//   on where the linker put the type_info objects.) Main thread only, like
//   the engine.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine::detail {

struct CastMemo {
  const std::type_info* Type = nullptr;  // dynamic type of the source; null: empty slot
  std::ptrdiff_t Top = 0;                // source's offset from its complete object
  std::ptrdiff_t Offset = 0;             // from the source to the T
  bool bHit = false;                     // the cast finds a T
};

template <class T, class From>
struct CastTable {
  static constexpr size_t kFirstSlots = 16;
  // Starts in the static block; a grown table lives on the heap for the
  // rest of the run (never freed: casts may come from static destructors).
  static inline CastMemo First[kFirstSlots];
  static inline CastMemo* Slots = First;
  static inline size_t Mask = kFirstSlots - 1;
  static inline size_t Count = 0;

  // type_info objects are distinct, aligned and packed together: their
  // addresses over 16 spread well enough. The same type at another place
  // (rare) probes on from the same home.
  static size_t Home(const std::type_info* type) { return (reinterpret_cast<uintptr_t>(type) >> 4) & Mask; }
  // The slot of (type, top), or the empty one where it belongs.
  static CastMemo& Find(const std::type_info* type, std::ptrdiff_t top) {
    for (size_t i = Home(type);; i = (i + 1) & Mask) {
      CastMemo& m = Slots[i];
      if ((m.Type == type && m.Top == top) || !m.Type) return m;
    }
  }
  // The memo of (type, top), null when absent. Most look-ups end at home.
  static const CastMemo* Lookup(const std::type_info* type, std::ptrdiff_t top) {
    const CastMemo& home = Slots[Home(type)];
    if (home.Type == type && home.Top == top) [[likely]]
      return &home;
    return Probe(type, top);
  }
  [[gnu::noinline]] static const CastMemo* Probe(const std::type_info* type, std::ptrdiff_t top) {
    const CastMemo& m = Find(type, top);
    return m.Type ? &m : nullptr;
  }
  // Kept at most half full, so a look-up ends within a few slots.
  static void Add(const CastMemo& memo) {
    if ((Count + 1) * 2 > Mask + 1) {
      CastMemo* old = Slots;
      const size_t oldSize = Mask + 1;
      Slots = new CastMemo[oldSize * 2];
      Mask = oldSize * 2 - 1;
      for (size_t i = 0; i < oldSize; ++i)
        if (old[i].Type) Find(old[i].Type, old[i].Top) = old[i];
      if (old != First) delete[] old;
    }
    Find(memo.Type, memo.Top) = memo;
    ++Count;
  }
};

template <class T, class From>
T* CachedCast(From* p) {
  if constexpr (std::is_base_of_v<T, From>) {
    return p;  // an upcast needs no look-up
  } else {
    using Table = CastTable<T, From>;
    const std::type_info* type = &typeid(*p);
    const auto* self = reinterpret_cast<const char*>(p);
    const std::ptrdiff_t top = static_cast<const char*>(dynamic_cast<const void*>(p)) - self;
    const CastMemo* m = Table::Lookup(type, top);
    if (!m) [[unlikely]] {
      T* cast = dynamic_cast<T*>(p);
      Table::Add(CastMemo{type, top, cast ? reinterpret_cast<const char*>(cast) - self : 0, cast != nullptr});
      return cast;
    }
    if (!m->bHit) return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(self) + m->Offset);
  }
}

}  // namespace engine::detail
