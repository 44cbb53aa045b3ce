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
// - Each T keeps a small direct-mapped table; a collision only costs a real
//   cast, which refills the slot. Main thread only, like the engine.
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
  static constexpr size_t kSlots = 16;
  static inline CastMemo Slots[kSlots];
};

template <class T, class From>
T* CachedCast(From* p) {
  if constexpr (std::is_base_of_v<T, From>) {
    return p;  // an upcast needs no look-up
  } else {
    const std::type_info* type = &typeid(*p);
    const auto* self = reinterpret_cast<const char*>(p);
    const std::ptrdiff_t top = static_cast<const char*>(dynamic_cast<const void*>(p)) - self;
    // type_info objects are aligned: the low bits carry nothing.
    const size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % CastTable<T, From>::kSlots;
    CastMemo& m = CastTable<T, From>::Slots[slot];
    if (m.Type != type || m.Top != top) {
      T* cast = dynamic_cast<T*>(p);
      m.Type = type;
      m.Top = top;
      m.bHit = cast != nullptr;
      m.Offset = cast ? reinterpret_cast<const char*>(cast) - self : 0;
      return cast;
    }
    if (!m.bHit) return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(self) + m.Offset);
  }
}

}  // namespace engine::detail
