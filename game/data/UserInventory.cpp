/*
 * Changes what the player owns and tells subscribers about it. MakeTransaction checks the costs,
 * removes them through RemoveRes, then hands the reward to AddReward, which spreads it over Add,
 * AddHero, AddGun and AddHat; the three item kinds share AddItem. Events fire synchronously in the
 * middle of this work, so subscribers can see a transaction half applied, and the code avoids
 * relying on references they could invalidate.
 */
#include "game/data/UserInventory.h"

#include <map>

#include "engine/core/Log.h"
#include "game/core/Constants.h"

namespace game {
namespace {

// An empty text never enters the loop, so it counts as blank too.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}

// The return type follows the list's constness, so one body serves both the const and the
// non-const getters. An absent list simply has no match.
template <class List>
auto FindItem(List& list, std::string_view uid) -> decltype(&*list->begin()) {
  if (!list) return nullptr;
  for (auto& e : *list)
    if (e.S == uid) return &e;
  return nullptr;
}

// Keeps an absent list ("null") apart from an empty one ("[]").
std::string ListText(const std::optional<std::vector<StrInt>>& list) {
  if (!list) return "null";
  std::string s;
  for (const auto& e : *list) {
    if (!s.empty()) s += ", ";
    s += e.S + ":" + std::to_string(e.I);
  }
  return "[" + s + "]";
}

}  // namespace

UserInventory::UserInventory() : HAT_DEFAULT_POSTFIX(Constants::HAT_DEFAULT_POSFIX) {}

// Written out field by field because the events must stay behind. A new data field has to be added
// here as well, or it keeps its old value after a move.
UserInventory& UserInventory::operator=(UserInventory&& other) noexcept {
  if (this == &other) return *this;
  Heroes = std::move(other.Heroes);
  Guns = std::move(other.Guns);
  Hats = std::move(other.Hats);
  Ress = std::move(other.Ress);
  ActiveHeroUID = std::move(other.ActiveHeroUID);
  ActiveGunUID = std::move(other.ActiveGunUID);
  ActiveHatUID = std::move(other.ActiveHatUID);
  HAT_DEFAULT_POSTFIX = std::move(other.HAT_DEFAULT_POSTFIX);
  return *this;
}

bool UserInventory::Covers(const ResourceList& costs) const {
  std::map<ResType, std::int64_t> need;  // summed wide: many entries cannot wrap
  // Two entries of 60 in one type need 120, so 100 owned is refused although each entry alone
  // would pass.
  for (const Resource& c : costs.Data)
    if (c.Amount > 0) need[c.Type] += c.Amount;
  for (const auto& [type, amount] : need) {
    const Resource* owned = Ress ? Ress->Get(type) : nullptr;
    if ((owned ? owned->Amount : 0) < amount) return false;
  }
  return true;
}

bool UserInventory::MakeTransaction(const Reward* reward, const ResourceList* ressToRemove, bool needSaving) {
  if (ressToRemove) {
    // The whole list is checked before the first removal, since nothing here can undo one. It also
    // runs before the reward is added, so a reward cannot help to pay its own price.
    if (!Covers(*ressToRemove)) {
      std::string costs;
      for (const Resource& c : ressToRemove->Data) costs += c.ToString();
      engine::Log::Warning(std::string(kCostsNotCovered) + costs);
      return false;
    }
    for (const auto& cost : ressToRemove->Data) RemoveRes(cost);
  }
  if (reward) AddReward(*reward);
  if (reward || ressToRemove) OnMakeTransactionEvent.Invoke(ressToRemove, reward, needSaving);
  return true;
}

bool UserInventory::MakeTransaction(const Reward* reward, const Resource* res) {
  if (res) {
    // Subscribers receive a pointer to this local list, which dies on return; they must copy what
    // they want to keep.
    const ResourceList costs(*res);
    return MakeTransaction(reward, &costs, false);
  }
  return MakeTransaction(reward, nullptr, false);
}

void UserInventory::AddReward(const Reward& reward) {
  Add(reward.Ress);
  // Heroes go before hats, so a default hat that the reward also lists is already owned by then
  // and AddHat skips it without a second event.
  for (const auto& id : reward.Heroes) AddHero(id, 1);
  for (const auto& id : reward.Guns) AddGun(id, 1);
  for (const auto& id : reward.Hats) AddHat(id, 1);
}

void UserInventory::Add(const std::vector<Resource>* ress) {
  if (!ress) return;
  for (const auto& r : *ress) Add(r);
}

void UserInventory::Add(const Resource& Res) {
  if (!Ress) Ress.emplace();
  const Resource delta = Res;  // Res may live in Ress itself
  if (!Ress->Add(delta)) return;
  // Ress exists at this point, so GetRes has a value to dereference. It is a copy, so a subscriber
  // that changes Ress does not alter the Now it was given.
  OnResChangeEvent.Invoke(*GetRes(delta.Type), delta);
}

bool UserInventory::RemoveRes(const Resource& Res) {
  if (!Ress) return false;
  // Copied as in Add: the caller may pass the owned entry itself, and the event below still needs
  // the amount asked for.
  const Resource cost = Res;
  if (!Ress->Remove(cost)) return false;
  // The delta is negative for a removal: spending 30 of 100 reports 70 now and -30.
  OnResChangeEvent.Invoke(*GetRes(cost.Type), Resource(cost.Type, -cost.Amount, -1));
  return true;
}

std::optional<Resource> UserInventory::GetRes(ResType RType) const {
  if (!Ress) return std::nullopt;
  return Resource::CopyOf(Ress->Get(RType));
}

bool UserInventory::Has(const Resource* Res) const {
  if (!Res || Res->Amount == 0) return true;
  if (!Ress) return false;
  // Looks at a single cost on its own; several costs of one type need Covers, which sums them.
  const Resource* owned = Ress->Get(Res->Type);
  return (owned ? owned->Amount : 0) >= Res->Amount;
}

StrInt* UserInventory::GetHero(std::string_view heroUID) { return FindItem(Heroes, heroUID); }
StrInt* UserInventory::GetGun(std::string_view gunUID) { return FindItem(Guns, gunUID); }
StrInt* UserInventory::GetHat(std::string_view HatUID) { return FindItem(Hats, HatUID); }
const StrInt* UserInventory::GetHero(std::string_view heroUID) const { return FindItem(Heroes, heroUID); }
const StrInt* UserInventory::GetGun(std::string_view gunUID) const { return FindItem(Guns, gunUID); }
const StrInt* UserInventory::GetHat(std::string_view HatUID) const { return FindItem(Hats, HatUID); }

bool UserInventory::AddItem(std::optional<std::vector<StrInt>>& list, std::string& activeUID,
                            engine::Event<NewItemSig>& onNew, const std::string& uid, std::int32_t level) {
  if (IsBlank(uid)) return false;
  // Both refusals come before the list is created, so a rejected identifier leaves an absent list
  // absent.
  if (FindItem(list, uid)) return false;
  if (!list) list.emplace();
  StrInt entry;
  entry.S = uid;
  entry.I = level;
  list->push_back(std::move(entry));
  // Raised before the active identifier is set: on the first item a subscriber finds it in the
  // list while activeUID is still empty. The new entry is not touched afterwards, as a subscriber
  // may add another item and move the vector's storage.
  onNew.Invoke(uid);
  if (activeUID.empty()) activeUID = uid;
  return true;
}

bool UserInventory::AddHero(const std::string& newHeroUID, std::int32_t level) {
  // Copy first: a subscriber may hold the only other reference to the text.
  const std::string uid = newHeroUID;
  // An owned hero stops here, so adding it again does not bring back a missing default hat.
  if (!AddItem(Heroes, ActiveHeroUID, OnNewHeroEvent, uid, level)) return false;
  AddHat(uid + HAT_DEFAULT_POSTFIX, 1);  // false (no event) when already owned
  return true;
}

bool UserInventory::AddGun(const std::string& newGunUID, std::int32_t level) {
  // Copied for the same reason as in AddHero: AddItem reads uid again after the event.
  const std::string uid = newGunUID;
  return AddItem(Guns, ActiveGunUID, OnNewGunEvent, uid, level);
}

bool UserInventory::AddHat(const std::string& NewHatUID, std::int32_t level) {
  const std::string uid = NewHatUID;
  return AddItem(Hats, ActiveHatUID, OnNewHatEvent, uid, level);
}

namespace {
// The unsigned sum wraps instead of overflowing, and negative Levels still work: 5 with -1 gives
// 4.
StrInt* Upgrade(StrInt* entry, std::int32_t Levels) {
  if (entry)
    entry->I = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry->I) + static_cast<std::uint32_t>(Levels));
  return entry;
}
}  // namespace

StrInt* UserInventory::UpgradeHero(std::string_view HeroUID, std::int32_t Levels) { return Upgrade(GetHero(HeroUID), Levels); }
StrInt* UserInventory::UpgradeGun(std::string_view GunUID, std::int32_t Levels) { return Upgrade(GetGun(GunUID), Levels); }
StrInt* UserInventory::UpgradeHat(std::string_view HatUID, std::int32_t Levels) { return Upgrade(GetHat(HatUID), Levels); }

std::optional<std::vector<std::string>> UserInventory::UIDsOf(const std::optional<std::vector<StrInt>>& list) {
  if (!list) return std::nullopt;
  std::vector<std::string> ids;
  ids.reserve(list->size());
  for (const auto& e : *list) ids.push_back(e.S);
  return ids;
}

std::string UserInventory::ToString() const {
  std::string ress = "null";
  if (Ress) {
    ress.clear();
    for (const auto& r : Ress->Data) ress += " " + r.ToString();
  }
  return "HEROES: " + ListText(Heroes) + "\nGUNS: " + ListText(Guns) + "\nRESOURCES:" + ress;
}

}  // namespace game
