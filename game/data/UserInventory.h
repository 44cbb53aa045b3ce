#pragma once
// The player's owned items and resources, and the one road by which they
// change.
//
// Rules:
// - Every grant, claim, purchase and spend goes through MakeTransaction, Add,
//   RemoveRes or the Upgrade operations; all but the upgrades announce each
//   change through the events below, synchronously, after the change.
// - Order of events inside one transaction: one OnResChangeEvent per fully
//   removed cost entry (list order); one per reward resource actually added;
//   per reward hero OnNewHeroEvent then OnNewHatEvent of its default hat;
//   OnNewGunEvent per new gun; OnNewHatEvent per new hat; OnMakeTransactionEvent last.
// - Identifiers compare exactly (case-sensitive). A list that is absent when
//   an operation needs it is created empty on the spot; an absent list stays
//   absent (null) in the JSON text until then.
// - The first hero, gun and hat ever added become the active ones.
// - Get/Upgrade return the owned entry itself; the pointer is valid until the
//   next item of the same kind is added.
// - Events are not saved: an inventory read from JSON starts without
//   subscribers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"
#include "game/framework/GeneralTypes.h"

namespace game {

class UserInventory {
 public:
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.UserInventory";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  using ResChangeSig = void(const Resource& Now, const Resource& Delta);
  using NewItemSig = void(const std::string& NewString);
  // Absent arguments of the transaction arrive as nullptr.
  using MakeTransactionSig = void(const ResourceList* ress, const Reward* reward, bool needSaving);

  std::optional<std::vector<StrInt>> Heroes;
  std::optional<std::vector<StrInt>> Guns;
  std::optional<std::vector<StrInt>> Hats;
  std::optional<ResourceList> Ress;
  std::string ActiveHeroUID;
  std::string ActiveGunUID;
  std::string ActiveHatUID;

  // The default-hat suffix: a hero's default hat is its UID + this text.
  std::string HAT_DEFAULT_POSTFIX;

  engine::Event<ResChangeSig> OnResChangeEvent;
  engine::Event<NewItemSig> OnNewHeroEvent;
  engine::Event<NewItemSig> OnNewGunEvent;
  engine::Event<NewItemSig> OnNewHatEvent;
  engine::Event<MakeTransactionSig> OnMakeTransactionEvent;

  UserInventory();
  UserInventory(const UserInventory&) = delete;
  UserInventory& operator=(const UserInventory&) = delete;
  // Takes the items and resources; this inventory's subscribers stay.
  UserInventory& operator=(UserInventory&& other) noexcept;

  static constexpr std::string_view kCostsNotCovered = "Transaction refused: the costs are not covered: ";

  // Removes each cost entry in order, then adds the reward, then raises
  // OnMakeTransactionEvent. Nothing at all when both are absent. When the
  // resources owned do not cover every cost (entries of one type summed),
  // nothing happens either: no cost is taken, no reward given, no event
  // raised; it logs kCostsNotCovered and gives false. A reward is never
  // given for a price that was not paid.
  bool MakeTransaction(const Reward* reward, const ResourceList* ressToRemove, bool needSaving);
  // One cost (or none) wrapped in a list; never asks for a server save.
  bool MakeTransaction(const Reward* reward, const Resource* res);
  // The resources owned cover every cost entry (those of one type summed;
  // entries of 0 or less need nothing).
  bool Covers(const ResourceList& costs) const;

  // Resources through Add, then heroes, guns, hats at level 1. Boxes are the
  // gacha's business.
  void AddReward(const Reward& reward);
  void Add(const std::vector<Resource>* ress);
  void Add(const std::vector<Resource>& ress) { Add(&ress); }
  void Add(const Resource& Res);

  // False, and no change, when Ress is absent, the type is not owned or
  // less is owned than asked.
  bool RemoveRes(const Resource& Res);

  // A copy of the owned entry; NONE, 0, 0 when that type is not owned;
  // absent only when Ress is absent.
  std::optional<Resource> GetRes(ResType RType) const;
  // True for an absent cost or amount 0; false without Ress.
  bool Has(const Resource* Res) const;
  bool Has(const Resource& Res) const { return Has(&Res); }

  StrInt* GetHero(std::string_view heroUID);
  StrInt* GetGun(std::string_view gunUID);
  StrInt* GetHat(std::string_view HatUID);
  const StrInt* GetHero(std::string_view heroUID) const;
  const StrInt* GetGun(std::string_view gunUID) const;
  const StrInt* GetHat(std::string_view HatUID) const;
  bool HasHero(std::string_view heroUID) const { return GetHero(heroUID) != nullptr; }
  bool HasGun(std::string_view gunUID) const { return GetGun(gunUID) != nullptr; }
  bool HasHat(std::string_view HatUID) const { return GetHat(HatUID) != nullptr; }

  // False for a blank or already owned identifier. A hero also brings its
  // default hat (when not owned yet).
  bool AddHero(const std::string& newHeroUID, std::int32_t level);
  bool AddGun(const std::string& newGunUID, std::int32_t level);
  bool AddHat(const std::string& NewHatUID, std::int32_t level);

  // Adds Levels to the owned entry; nullptr and no change when not owned.
  // No cap and no event: the caller saves and announces.
  StrInt* UpgradeHero(std::string_view HeroUID, std::int32_t Levels);
  StrInt* UpgradeGun(std::string_view GunUID, std::int32_t Levels);
  StrInt* UpgradeHat(std::string_view HatUID, std::int32_t Levels);

  // Identifiers in list order; absent when the list is absent.
  std::optional<std::vector<std::string>> HeroesUIDs() const { return UIDsOf(Heroes); }
  std::optional<std::vector<std::string>> GunsUIDs() const { return UIDsOf(Guns); }
  std::optional<std::vector<std::string>> HatsUIDs() const { return UIDsOf(Hats); }

  // Diagnostic text only.
  std::string ToString() const;

  template <class A>
  void Reflect(A& a) {
    a.Field("Heroes", Heroes);
    a.Field("Guns", Guns);
    a.Field("Hats", Hats);
    a.Field("Ress", Ress);
    a.Field("ActiveHeroUID", ActiveHeroUID);
    a.Field("ActiveGunUID", ActiveGunUID);
    a.Field("ActiveHatUID", ActiveHatUID);
    a.ReadOnly("HeroesUIDs", [this] { return HeroesUIDs(); });
    a.ReadOnly("GunsUIDs", [this] { return GunsUIDs(); });
    a.ReadOnly("HatsUIDs", [this] { return HatsUIDs(); });
  }

 private:
  static std::optional<std::vector<std::string>> UIDsOf(const std::optional<std::vector<StrInt>>& list);
  bool AddItem(std::optional<std::vector<StrInt>>& list, std::string& activeUID,
               engine::Event<NewItemSig>& onNew, const std::string& uid, std::int32_t level);
};

}  // namespace game
