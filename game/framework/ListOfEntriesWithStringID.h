#pragma once
// A config table of records keyed by a text identifier.
//
// The tables of heroes, guns, bullets, boosts, shop entries, hats and tasks
// derive from it or hold it. Entries are shared: a look-up hands out the
// record itself, and the tables built over Data (by rarity, by identifier)
// hold the same objects.
//
// Rules:
//   Get  the first entry, in list order, whose UID equals the identifier
//        exactly (case-sensitive); none for an empty identifier, even when an
//        entry has an empty UID.
//   Add  no absent entry and no entry twice (the same object; records compare
//        by identity here); appends otherwise.
// An absent Data list in a file reads as empty; an empty table's text is the
// record's type name.
#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"

namespace game {

// IHasStringID: a record with a text identifier `UID`.
template <class T>
concept IHasStringID = requires(const T& t) {
  { t.UID } -> std::convertible_to<std::string_view>;
};

namespace detail {

// Compile-time text of the generic class name, so the table has one fixed
// name like every other record:
// "CommonTypes.GeneralTypes.ListOfEntriesWithStringID`1[[Entry, EntryLib, Version=...]]"
template <class T>
struct ListOfEntriesName {
  static constexpr std::string_view Parts[] = {
      "CommonTypes.GeneralTypes.ListOfEntriesWithStringID`1[[", T::TypeName, ", ", T::LibraryName,
      ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]"};
  static constexpr std::size_t Size = [] {
    std::size_t n = 0;
    for (auto p : Parts) n += p.size();
    return n;
  }();
  static constexpr std::array<char, Size> Text = [] {
    std::array<char, Size> out{};
    std::size_t i = 0;
    for (auto p : Parts)
      for (char c : p) out[i++] = c;
    return out;
  }();
  static constexpr std::string_view Value{Text.data(), Size};
};

}  // namespace detail

template <IHasStringID T>
class ListOfEntriesWithStringID {
 public:
  static constexpr std::string_view TypeName = detail::ListOfEntriesName<T>::Value;
  static constexpr std::string_view LibraryName = "CommonTypes";

  using EntryPtr = std::shared_ptr<T>;

  std::vector<EntryPtr> Data;

  ListOfEntriesWithStringID() = default;
  ListOfEntriesWithStringID(const ListOfEntriesWithStringID&) = default;
  ListOfEntriesWithStringID(ListOfEntriesWithStringID&&) noexcept = default;
  ListOfEntriesWithStringID& operator=(const ListOfEntriesWithStringID&) = default;
  ListOfEntriesWithStringID& operator=(ListOfEntriesWithStringID&&) noexcept = default;
  virtual ~ListOfEntriesWithStringID() = default;

  // The entries' texts joined with no separator; the type name when empty.
  virtual std::string ToString() const {
    if (Data.empty()) return std::string(TypeName);
    std::string out;
    for (const auto& e : Data) out += EntryText(e);
    return out;
  }

  // The first entry whose UID equals UID exactly; none for an empty UID.
  virtual EntryPtr Get(std::string_view UID) const {
    if (UID.empty()) return nullptr;
    for (const auto& e : Data)
      if (e && std::string_view(e->UID) == UID) return e;
    return nullptr;
  }

  // False for an absent entry or one already held; else appends it.
  virtual bool Add(EntryPtr EntryToAdd) {
    if (!EntryToAdd) return false;
    for (const auto& e : Data)
      if (e == EntryToAdd) return false;
    Data.push_back(std::move(EntryToAdd));
    return true;
  }

  template <class A>
  void Reflect(A& a) {
    a.Field("Data", Data);
  }

 private:
  static std::string EntryText(const EntryPtr& e) {
    if (!e) return "";
    if constexpr (requires { e->ToString(); }) return std::string(e->ToString());
    else return std::string(T::TypeName);
  }
};

}  // namespace game
