/*
 * Keeps balances within their cap and the 32-bit range, and orders them. The list methods look up
 * their entry through Get, so with two entries of one type only the first is changed.
 * Resource::Remove takes what it can, while ResourceList::Remove takes all or nothing.
 */
#include "game/data/Resource.h"

#include <algorithm>

#include "game/data/SaturatingInt.h"

namespace game {
namespace {

// Compares instead of subtracting, since the difference of two 32-bit values can overflow.
int Sign(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

bool Resource::Add(std::int32_t AddAmount, bool bOverflow) {
  if (MaxAmount <= 0 || bOverflow) {
    Amount = SatAdd(Amount, AddAmount);
    return true;
  }
  // An overflow add may have left Amount above the cap; that surplus stays, and the add is
  // refused.
  if (Amount >= MaxAmount) return false;
  // A partial fit still counts as success: 95 of 100 plus 10 gives 100.
  Amount = std::min(MaxAmount, SatAdd(Amount, AddAmount));
  return true;
}

std::int32_t Resource::Remove(std::int32_t RemoveAmount) {
  const std::int32_t old = Amount;
  Amount = std::max<std::int32_t>(0, SatSub(Amount, RemoveAmount));
  // Holding 5 and removing 8 leaves 0 and returns 5.
  return std::min(old, RemoveAmount);
}

std::string Resource::ToString() const {
  return "Resource [" + game::ToString(Type) + " " + std::to_string(Amount) + "/" +
         std::to_string(MaxAmount) + "]";
}

int Resource::CompareTo(const Resource* obj) const {
  if (!obj) return 1;
  if (Type == obj->Type) return Sign(Amount, obj->Amount);
  return Sign(static_cast<std::int32_t>(Type), static_cast<std::int32_t>(obj->Type));
}

Resource* ResourceList::Get(ResType type) {
  for (auto& r : Data)
    if (r.Type == type) return &r;
  return nullptr;
}

const Resource* ResourceList::Get(ResType type) const {
  for (const auto& r : Data)
    if (r.Type == type) return &r;
  return nullptr;
}

bool ResourceList::Add(const Resource* EntryToAdd) {
  if (!EntryToAdd) return false;
  Resource* existing = Get(EntryToAdd->Type);
  if (!existing) {
    // The copy brings its own cap, and its Amount is not clamped to it.
    Data.push_back(*EntryToAdd);
    return true;
  }
  if (existing->MaxAmount > 0 && existing->Amount >= existing->MaxAmount) return false;
  existing->Amount = SatAdd(existing->Amount, EntryToAdd->Amount);
  if (existing->MaxAmount > 0) existing->Amount = std::min(existing->Amount, existing->MaxAmount);
  return true;
}

bool ResourceList::Remove(const Resource* Res) {
  if (!Res) return false;
  Resource* entry = Get(Res->Type);
  if (!entry) return false;
  // More than is held takes nothing: the caller refuses the purchase
  // instead of losing the whole balance.
  if (entry->Amount < Res->Amount) return false;
  entry->Amount = std::max<std::int32_t>(0, SatSub(entry->Amount, Res->Amount));
  return true;
}

}  // namespace game
