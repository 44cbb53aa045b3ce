#pragma once
// A SlotList whose elements also carry a flag, walked flagged ones only.
//
// The world's callback passes list every component with a hook in their
// phase, in creation order, and most of them sit in pools, inactive: the
// flag says "call it now", so a pass skips 64 idle elements with one word
// instead of looking at each.
//
// Rules:
// - An element's flag lives with its slot; `SetFlag` sets it, `Remove`
//   clears it. A new element is unflagged.
// - `ForFlagged` visits, in order, the flagged elements among those listed
//   when it began, reading the flags as it goes: a flag set ahead of the
//   walk by a callback is seen, one cleared is skipped.
// - `Compact` closes the holes and asks `flagged` for each element again.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/SlotList.h"

namespace engine {

template <class T, size_t T::*Slot>
class PassList {
 public:
  void PushBack(T& item) {
    List_.PushBack(item);
    const size_t words = (List_.Raw().size() + 63) / 64;
    if (Bits_.size() < words) Bits_.resize(words, 0);
  }
  bool Remove(T& item) {
    const size_t s = item.*Slot;
    if (!List_.Remove(item)) return false;
    Bits_[s >> 6] &= ~(uint64_t{1} << (s & 63));
    return true;
  }
  void SetFlag(const T& item, bool bOn) {
    if (!List_.Contains(item)) return;
    const size_t s = item.*Slot;
    const uint64_t bit = uint64_t{1} << (s & 63);
    if (bOn)
      Bits_[s >> 6] |= bit;
    else
      Bits_[s >> 6] &= ~bit;
  }
  template <class F>
  void ForFlagged(F&& visit) const {
    // Until a Compact or Clear, the list and its flag words only grow, so
    // every position below `n` stays listed and has its word: the walk
    // checks nothing else after a visit but whether one of those ran.
    const size_t n = List_.Raw().size();
    const size_t words = (n + 63) >> 6;
    const uint64_t shrinks = Shrinks_;
    for (size_t w = 0; w < words; ++w) {
      uint64_t bits = Bits_[w];
      while (bits) {
        const size_t j = (w << 6) + static_cast<size_t>(std::countr_zero(bits));
        if (j >= n) return;
        visit(*List_.Raw()[j]);
        if (Shrinks_ != shrinks) [[unlikely]] {
          ForFlaggedChecked(j + 1, n, visit);
          return;
        }
        // The word again: the visit may have flagged or cleared those after it.
        bits = Bits_[w] & (~uint64_t{1} << (j & 63));
      }
    }
  }
  template <class Pred>
  void Compact(Pred&& flagged) {
    if (List_.Holes() == 0) return;
    ++Shrinks_;
    List_.Compact();
    const auto& items = List_.Raw();
    Bits_.assign((items.size() + 63) / 64, 0);
    for (size_t i = 0; i < items.size(); ++i)
      if (flagged(*items[i])) Bits_[i >> 6] |= uint64_t{1} << (i & 63);
  }
  void Clear() {
    ++Shrinks_;
    List_.Clear();
    Bits_.clear();
  }
  const std::vector<T*>& Raw() const { return List_.Raw(); }

 private:
  // The rest of a walk from position `i` once a callback compacted or
  // cleared the list: every step reads the sizes again.
  template <class F>
  void ForFlaggedChecked(size_t i, size_t n, F& visit) const {
    while (i < n) {
      const size_t w = i >> 6;
      if (w >= Bits_.size()) break;
      const uint64_t bits = Bits_[w] & (~uint64_t{0} << (i & 63));
      if (!bits) {
        i = (w + 1) << 6;
        continue;
      }
      const size_t j = (w << 6) + static_cast<size_t>(std::countr_zero(bits));
      if (j >= n || j >= List_.Raw().size()) break;
      visit(*List_.Raw()[j]);
      i = j + 1;
    }
  }

  SlotList<T, Slot> List_;
  std::vector<uint64_t> Bits_;
  uint64_t Shrinks_ = 0;  // Compacts and Clears that changed the list
};

}  // namespace engine
