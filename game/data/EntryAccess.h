#pragma once
// Walks the entry lists of config tables whether an entry is held by value or
// shared, and whether the list itself may be absent, so the rules below read
// the same over every table. A null entry reads as absent and is skipped.
#include <memory>
#include <optional>
#include <vector>

namespace game::detail {

template <class T>
const T* EntryPtr(const T& e) {
  return &e;
}
template <class T>
const T* EntryPtr(const std::shared_ptr<T>& e) {
  return e.get();
}
template <class T>
const T* EntryPtr(const std::unique_ptr<T>& e) {
  return e.get();
}

template <class V>
const V* ListPtr(const V& v) {
  return &v;
}
template <class V>
const V* ListPtr(const std::optional<V>& v) {
  return v ? &*v : nullptr;
}
template <class V>
const V* ListPtr(const std::shared_ptr<V>& v) {
  return v.get();
}

// Calls f(const T&) for every present entry, in order.
template <class L, class F>
void ForEachEntry(const L& list, F&& f) {
  const auto* v = ListPtr(list);
  if (!v) return;
  for (const auto& e : *v)
    if (const auto* p = EntryPtr(e)) f(*p);
}

}  // namespace game::detail
