/*
 * Ties a controller to its hero and routes boosts between them. SetPawn subscribes to the hero's
 * death, pickup, experience and kill events, whose handlers pass on the death, apply a boost,
 * grant cards or call a virtual hook. The ApplyBoost overloads lead from a UID to its record to a
 * boost object; the last step queues that object in the hero's boost set and counts it here, in
 * tables separate from that set.
 */
#include "game/battle/HeroController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/BoostFactory.h"
#include "game/battle/PickupItem.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

void HeroController::SetPawn(Hero* HComp) {
  // The hero sets its own Controller before it calls this: at a full restart
  // the pawn is the same hero, whose fresh reference must stay.
  if (Hero* old = Pawn.Get(); old && old != HComp) old->Controller = nullptr;
  if (!HComp) {
    engine::Log::Error(kUnableToSetPawn, &GetGameObject());
    return;
  }
  PlayerID = HComp->PlayerID();
  // The old subscriptions must go before the connection members are overwritten; at a restart with
  // the same hero this also keeps one death from being handled twice.
  Unbind();
  Pawn = HComp;
  DeadConnection_ = HComp->OnHeroDead.Add(this, [this](engine::GameObject* GO, int InstigatorID) {
    PawnDead(GO, InstigatorID);
  });
  PickupConnection_ = HComp->OnItemPickup.Add(this, [this](PickupItem& Item) { OnItemPickup(Item); });
  XPConnection_ = HComp->OnExpOrLevelChange.Add(
      this, [this](const Resource& XP, int Level, int LevelDelta) { OnXPLevelChange(XP, Level, LevelDelta); });
  KillsConnection_ = HComp->OnKillsCountIncrease.Add(this, [this](int Delta) { OnKillsCountIncreased(Delta); });
}

void HeroController::PostInitApplyBoosts(FBrawlData::EBrawlModeType BrawlModeType) {
  // Stored before the hook runs, so an ApplyCampaignBoosts override can already read BMType.
  BMType = BrawlModeType;
  if (BMType == FBrawlData::EBrawlModeType::CAMPAIGN) ApplyCampaignBoosts();
}

void HeroController::OnItemPickup(PickupItem& Item) {
  BoostInfo info;
  info.ImplUID = Item.BoostImplUID;
  // The first value becomes the duration, so Vals of {5, 2} give a boost that lasts five seconds,
  // and empty Vals a one-time one.
  info.FVals = Item.Vals;
  ApplyBoost(info, false, -1);
}

void HeroController::OnXPLevelChange(const Resource& /*XP*/, int /*Level*/, int LevelDelta) {
  // A LevelDelta of 2 grants two cards in one call; zero or a loss of levels leaves the cards
  // alone.
  if (LevelDelta > 0) NewBoostSelectAvailable(LevelDelta);
}

std::vector<BoostConfig::EntryPtr> HeroController::GetAvailableBoostForLevel(int Level, GunType GType) {
  Configs* configs = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
  if (!configs) return {};
  const Hero* pawn = Pawn.Get();
  const int skills = pawn && pawn->Boosts ? pawn->Boosts->ActiveSkillsCount() : 0;
  // The config hub gets a null table until the first boost has been applied, and an offer without
  // a value becomes an empty list.
  auto offer = configs->GetBoostsForLevel(Level, skills, GType, AllBoosts ? &*AllBoosts : nullptr);
  return offer ? std::move(*offer) : std::vector<BoostConfig::EntryPtr>{};
}

void HeroController::Unbind() {
  DeadConnection_.Disconnect();
  PickupConnection_.Disconnect();
  XPConnection_.Disconnect();
  KillsConnection_.Disconnect();
}

void HeroController::OnDestroy() { Unbind(); }

void HeroController::PawnDead(engine::GameObject* GO, int InstigatorID) {
  if (!GO) {
    engine::Log::Error(kNullObject, &GetGameObject());
    return;
  }
  if (GO->GetComponent<Hero>() != Pawn.Get()) {
    engine::Log::Error(kPawnComponentError, &GetGameObject());
    return;
  }
  OnPawnDead(GO, InstigatorID);
}

void HeroController::ControllerUpdate() {
  if (Hero* pawn = Pawn.Get()) pawn->Move(GetMoveInput());
}

void HeroController::ApplyBoost(const std::shared_ptr<Hero::ABoostImplementation>& ABI, bool bSelected) {
  Hero* pawn = Pawn.Get();
  if (!pawn || !ABI || !pawn->Boosts) return;
  pawn->Boosts->ApplyBoost(ABI);
  // The tables are created at the first boost, and a boost counts from the moment it is queued,
  // before the set's frame step puts it into effect.
  if (!SelectedBoosts) SelectedBoosts.emplace();
  if (!AllBoosts) AllBoosts.emplace();
  if (bSelected) CountBoost(*SelectedBoosts, ABI->UID(), 1);
  CountBoost(*AllBoosts, ABI->UID(), 1);
}

void HeroController::ApplyBoost(const BoostInfo& FBI, bool bSelected, int InstigatorID) {
  // A null boost from the factory ends in the overload above, which returns before it counts
  // anything.
  ApplyBoost(BoostFactory::Get(FBI, InstigatorID), bSelected);
}

void HeroController::ApplyBoost(std::string_view UID, bool bSelected, int InstigatorID) {
  const std::shared_ptr<BoostInfo> info = ExtensionMethods::GetBoostInfo(UID);
  if (!info) return;
  ApplyBoost(*info, bSelected, InstigatorID);
}

void HeroController::RemoveBoost(std::string_view UID, bool bCount) {
  Hero* pawn = Pawn.Get();
  if (!pawn || !pawn->Boosts) return;
  pawn->Boosts->Remove(UID);
  const std::string uid(UID);
  if (bCount && SelectedBoosts) CountBoost(*SelectedBoosts, uid, -1);
  if (AllBoosts) CountBoost(*AllBoosts, uid, -1);
}

void HeroController::ApplyProfileBoosts(const std::vector<std::string>& UIDs, int InstigatorID) {
  Hero* pawn = Pawn.Get();
  if (!pawn || !pawn->Boosts || pawn->Boosts->bProfileBoostsApplied) return;
  pawn->Boosts->bProfileBoostsApplied = true;
  for (const std::string& uid : UIDs) ApplyBoost(uid, false, InstigatorID);
}

void HeroController::AddActiveBoost(const StrInt& NewBoost) {
  Hero* pawn = Pawn.Get();
  if (pawn && pawn->Boosts && pawn->Boosts->AddActiveSkill(NewBoost)) NewActiveSkill(NewBoost);
}

float HeroController::UseActiveSkill(std::string_view BoostUID) {
  Hero* pawn = Pawn.Get();
  if (!pawn || !pawn->IsActiveAndEnabled() || !pawn->Boosts) return -1.0f;
  return pawn->Boosts->UseActiveSkill(BoostUID);
}

// A count of 2 with Amount -1 becomes 1. An entry that reaches 0 stays in the table, so readers
// must look at the number and not just for the key.
void HeroController::CountBoost(BoostCounts& Table, const std::string& BoostUID, int Amount) {
  if (BoostUID.empty()) return;
  auto it = Table.find(BoostUID);
  if (it != Table.end())
    it->second += Amount;
  else if (Amount > 0)
    Table.emplace(BoostUID, Amount);
}

}  // namespace game
