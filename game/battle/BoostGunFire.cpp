/*
 * Builds fire modes from number lists and changes how often the gun fires. BGunFire parses a
 * record into entries; BGunFireMF copies the entries of the hero's first fire mode at a new angle
 * and applies them as a second BGunFire, which it holds until its own removal. BGunFireRate scales
 * the gun's rate and divides it back. BGunFireMF therefore needs a usable fire mode in the boost
 * set before it is added.
 */
#include "game/battle/BoostGunFire.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/battle/Gun.h"

namespace game {

Hero::BGunFire::BGunFire(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  const size_t n = Data.FVals.size();
  // Testing 0 first matters because n is unsigned and n - 1 would wrap. Counts of 1, 4, 7 and so
  // on pass; a count of 1 gives FireData that is present but empty.
  if (n == 0 || (n - 1) % 3 != 0) {
    engine::Log::Error(std::string(kBadData) + Data.ToString());
    return;
  }
  FireData.emplace();
  // Starts at 1 to skip the duration: {5, 3, 10, 0.2} gives one entry of 3 bullets, spread 10 and
  // delay 0.2.
  for (size_t i = 1; i + 2 < n; i += 3)
    FireData->push_back({0.0f, static_cast<int>(std::trunc(Data.FVals[i])), Data.FVals[i + 1], Data.FVals[i + 2]});
}

// Works on the raw record, without building a boost, and applies the same count rule as the
// constructor. Seven values with 3 and 2 at indexes 1 and 4 give 5.
int Hero::BGunFire::GetBulletAmount(const BoostInfo* BInfo) {
  if (!BInfo) return 0;
  const size_t n = BInfo->FVals.size();
  if (n <= 1 || (n - 1) % 3 != 0) return 0;
  int total = 0;
  for (size_t i = 1; i < n; i += 3) total += static_cast<int>(std::trunc(BInfo->FVals[i]));
  return total;
}

BGunFireMF::BGunFireMF(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  AngleMF = GetFVal(1);
  TimeMF = GetFVal(2);
}

void BGunFireMF::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  Hero* owner = Owner.Get();
  Hero::HeroBoosts* set = owner ? owner->Boosts.get() : nullptr;
  const Hero::BGunFire* first = set && !set->FireMode.empty() ? set->FireMode.front().get() : nullptr;
  // Leaving here keeps AddedFireMOde null, so OnRemove has nothing to take out.
  if (!first || !first->FireData || first->FireData->empty()) {
    engine::Log::Error(std::string(kBadData) + "Angle: " + std::to_string(AngleMF) + "  Time: " + std::to_string(TimeMF));
    return;
  }
  std::vector<Hero::BGunFire::FireStruct> entries;
  // An entry without bullets puts TimeMF of delay ahead of the copied ones.
  if (TimeMF > 0.0f) entries.push_back({0.0f, 0, 0.0f, TimeMF});
  // With five or more values each source entry is copied twice, the second time at the angle in
  // FVals[3]; two source entries and a positive TimeMF then give 1 + 2 x 2 = 5.
  const bool bSecond = Data.FVals.size() >= 5;
  for (const Hero::BGunFire::FireStruct& e : *first->FireData) {
    entries.push_back({AngleMF, e.Bullets, e.Spreading, e.Delay});
    if (bSecond) entries.push_back({Data.FVals[3], e.Bullets, e.Spreading, e.Delay});
  }
  BoostInfo lasting;
  // One value is enough to pass the BGunFire count check without an error; the empty FireData it
  // yields is replaced below.
  lasting.FVals = {-1.0f};
  AddedFireMOde = std::make_shared<Hero::BGunFire>(lasting, -1);
  AddedFireMOde->FireData = std::move(entries);
  set->ApplyBoost(AddedFireMOde);
}

void BGunFireMF::OnRemove() {
  Hero* owner = Owner.Get();
  if (owner && owner->Boosts && AddedFireMOde) owner->Boosts->Remove(AddedFireMOde);
}

BGunFireRate::BGunFireRate(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  FireRateMF = GetFVal(1);
  if (FireRateMF == 0.0f || !std::isfinite(FireRateMF)) {
    engine::Log::Error(std::string(kBadMultiplier) + Data.ToString());
    FireRateMF = 1.0f;
  }
}

// The rate is worked out once, then stored in both the gun's data record and the running gun so
// the two agree. With a factor of 0.5, 0.4 goes to 0.2 and back to 0.4.
void BGunFireRate::Scale(bool bUp) {
  Hero* owner = Owner.Get();
  Gun* gun = owner ? owner->GunComp.Get() : nullptr;
  if (!gun) return;
  const float rate = bUp ? gun->FireRate() * FireRateMF : gun->FireRate() / FireRateMF;
  if (gun->GunData) gun->GunData->FireRate = rate;
  gun->SetNewFireRate(rate);
}

void BGunFireRate::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  Scale(true);
}

void BGunFireRate::OnRemove() { Scale(false); }

}  // namespace game
