#pragma once
// An ordered list of engine objects with O(1) removal.
//
// Rules:
// - Every element keeps its own slot index (the `size_t` member named by the
//   template argument), so removal clears that slot instead of searching the
//   list. An element is in at most one list per slot member.
// - A removed element leaves a hole (nullptr) until `Compact`, which keeps
//   the order of the rest. Owners compact once a frame, or before they need
//   dense indices; walks over `Raw()` skip the holes. Appending never moves
//   an element, so a walk by index stays valid while the list grows.
#include <cstddef>
#include <vector>

namespace engine {

inline constexpr size_t kNoSlot = static_cast<size_t>(-1);

template <class T, size_t T::*Slot>
class SlotList {
 public:
  bool Contains(const T& item) const {
    const size_t s = item.*Slot;
    return s < Items_.size() && Items_[s] == &item;
  }
  void PushBack(T& item) {
    item.*Slot = Items_.size();
    Items_.push_back(&item);
  }
  // Inserts at `index` among the listed elements (past the end: last). O(n).
  void Insert(size_t index, T& item) {
    Compact();
    if (index > Items_.size()) index = Items_.size();
    Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(index), &item);
    for (size_t i = index; i < Items_.size(); ++i) Items_[i]->*Slot = i;
  }
  // Leaves a hole where the element was; false when it was not listed.
  bool Remove(T& item) {
    if (!Contains(item)) return false;
    Items_[item.*Slot] = nullptr;
    item.*Slot = kNoSlot;
    ++Holes_;
    return true;
  }
  // Position among the listed elements (compacts first); kNoSlot when absent.
  size_t IndexOf(const T& item) {
    Compact();
    return Contains(item) ? item.*Slot : kNoSlot;
  }
  void Compact() {
    if (Holes_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < Items_.size(); ++r)
      if (T* t = Items_[r]) {
        t->*Slot = w;
        Items_[w++] = t;
      }
    Items_.resize(w);
    Holes_ = 0;
  }
  void Clear() {
    for (T* t : Items_)
      if (t) t->*Slot = kNoSlot;
    Items_.clear();
    Holes_ = 0;
  }

  // In order, with holes where elements left since the last Compact.
  const std::vector<T*>& Raw() const { return Items_; }
  // In order, without holes.
  const std::vector<T*>& Dense() {
    Compact();
    return Items_;
  }
  size_t Count() const { return Items_.size() - Holes_; }
  bool Empty() const { return Count() == 0; }
  size_t Holes() const { return Holes_; }

 private:
  std::vector<T*> Items_;
  size_t Holes_ = 0;
};

}  // namespace engine
