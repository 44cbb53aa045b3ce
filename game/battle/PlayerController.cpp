/*
 * Turns the player's input into shots and the hero's earned boosts into card offers, and restores
 * a carried hero at a campaign start. Each frame the input is ticked, the base controller updates,
 * and the fire request is then read. A card choice runs from Offer to OnBoostClick, which lowers
 * UnselectedBoosts, and on to CheckUnselectedBoosts, which offers again until none is pending.
 */
#include "game/battle/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/CampaignCarry.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SoundManager.h"

namespace game {

void PlayerController::OnCreate() {
  HeroController::OnCreate();
  // Asked at each campaign start, so a store made after this controller counts.
  CarriedHero = [] {
    const CampaignCarry* carry = Game::Exist() ? CampaignCarry::Of(Game::I()) : nullptr;
    return carry ? carry->CarriedHero() : std::optional<FCarriedHero>();
  };
}

void PlayerController::ControllerUpdate() {
  if (Input) Input->Tick(engine::Time::DeltaTime());
  HeroController::ControllerUpdate();
  const bool bFire = Input && Input->FireInput();
  const Hero* pawn = Pawn.Get();
  const Gun* gun = pawn ? pawn->GunComp.Get() : nullptr;
  // A new press always goes through, a held one only when the gun can fire. Holding fire through a
  // reload therefore gives one reload click instead of one each frame.
  if (bFire && (!bFireHeld_ || (gun && gun->bCanFire))) JoystickFireEvent();
  bFireHeld_ = bFire;
}

void PlayerController::JoystickFireEvent() {
  Hero* pawn = Pawn.Get();
  const Gun* gun = pawn ? pawn->GunComp.Get() : nullptr;
  // A dead pawn or one without a gun stays silent: the reload click is for a living hero whose gun
  // is not ready.
  if (!pawn || !pawn->Alive() || !gun) return;
  if (gun->bCanFire)
    pawn->Fire();
  else if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
    sound->PlayBrawlSound(BrawlSound::SHOOT_RELOADING);
}

void PlayerController::ReadyToBrawl() {
  HeroController::ReadyToBrawl();
  ShowBoostSelectPanel();
}

void PlayerController::NewBoostSelectAvailable(int NewAmount) {
  HeroController::NewBoostSelectAvailable(NewAmount);
  ShowBoostSelectPanel();
}

void PlayerController::NewActiveSkill(const StrInt& NewBoost) {
  HeroController::NewActiveSkill(NewBoost);
  if (UIBrawlController* ui = UIBrawl.Get()) ui->NewActiveSkill(NewBoost);
}

bool PlayerController::CanOffer() const {
  const UIBrawlController* ui = UIBrawl.Get();
  const BrawlMode* brawl = ui ? ui->Brawl.Get() : nullptr;
  const BrawlState* state = brawl ? brawl->BState.get() : nullptr;
  // The state is reached through ui, so a non-null state means ui can be dereferenced in the last
  // test.
  return Game::Exist() && state && (state->bRunning || state->bSafeIsland) && ui->BoostSelectHasClosed();
}

void PlayerController::Offer(int Level) {
  UIBrawlController* ui = UIBrawl.Get();
  if (!ui) return;
  const Hero* pawn = Pawn.Get();
  const Gun* gun = pawn ? pawn->GunComp.Get() : nullptr;
  const GunType type = gun && gun->GunData ? gun->GunData->Type : GunType::NONE;
  ui->ShowBoostSelect(
      GetAvailableBoostForLevel(Level, type), [this](const std::string& UID) { OnBoostClick(UID); },
      [this] { CheckUnselectedBoosts(); });
}

void PlayerController::ShowBoostSelectPanel() {
  if (UnselectedBoosts <= 0 || !CanOffer()) return;
  const Hero* pawn = Pawn.Get();
  Offer(pawn ? pawn->Level() : 0);
}

void PlayerController::OnBoostClick(const std::string& UID) {
  ApplyBoost(UID, true, PlayerID);
  --UnselectedBoosts;
  if (AnalyticsManager* analytics = Game::Exist() ? Game::I()->Analytics() : nullptr) analytics->SkillUpgraded(UID, Pawn.Get());
}

void PlayerController::CheckUnselectedBoosts() {
  if (UnselectedBoosts < 1) return;
  const Hero* pawn = Pawn.Get();
  // At level 5 with two choices pending this offers level 5 + 1 - 2 = 4, and after that pick 5 + 1
  // - 1 = 5. The clamp covers more choices than levels: level 0 with two pending gives -1, offered
  // as 0.
  Offer(std::clamp((pawn ? pawn->Level() + 1 : 1) - UnselectedBoosts, 0, 99));
}

void PlayerController::ApplyCampaignBoosts() {
  HeroController::ApplyCampaignBoosts();
  if (!Game::Exist() || !CarriedHero) return;
  const std::optional<FCarriedHero> saved = CarriedHero();
  if (!saved) return;
  // A boost saved with count 3 is applied three times. This comes before the health is restored,
  // so the clamp below uses MaxHP as the boosts leave it: 130 saved against a maximum of 100
  // becomes 100.
  for (const auto& [uid, count] : saved->ActiveBoosts)
    for (int i = 0; i < count; ++i) ApplyBoost(uid, true, PlayerID);
  Hero* pawn = Pawn.Get();
  if (Health* hp = pawn ? pawn->HPComp.Get() : nullptr; hp && saved->RemainedHP > 0.0f) {
    // What was left is what the hero has: set, not dealt as a hit.
    hp->SetCurrentHP(std::round(std::clamp(saved->RemainedHP, 0.0f, hp->MaxHP)));
    hp->Percent = hp->MaxHP > 0.0f ? hp->CurrentHP / hp->MaxHP : 0.0f;
    hp->OnHealthChange.Invoke(hp->CurrentHP, hp->MaxHP, -1);
  }
  if (pawn) {
    pawn->SetLevel(saved->HeroLevel);
    pawn->SetCurrentXP(saved->HeroXP);
  }
  // Comes after the level is restored, because an offer reads the pawn's level to pick its cards.
  NewBoostToSelect(saved->UnselectedBoosts);
}

}  // namespace game
