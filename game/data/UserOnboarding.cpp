/*
 * Builds a new player's record in two steps: GenerateNewUser first asks GetOnboardingInventory for
 * the starting items, then wraps them in a User with fixed starting values. Only a null config
 * ends the process early; an empty list, a missing look-up or an unknown identifier is logged and
 * the remaining items are still granted. The code keeps no state between calls.
 */
#include "game/data/UserOnboarding.h"

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/User.h"

namespace game {

std::shared_ptr<UserInventory> GetOnboardingInventory(const OnboardingConfig* onboarding, const FHasItem& HasHero,
                                                      const FHasItem& HasGun) {
  if (!onboarding) {
    engine::Log::Error("Unable to get Onboarding Inventory!");
    return nullptr;
  }
  auto inventory = std::make_shared<UserInventory>();

  // An empty std::function tests as false, so checking HasHero here keeps the loop from calling
  // it, which would throw std::bad_function_call.
  if (!onboarding->Heroes.empty() && HasHero) {
    for (const auto& id : onboarding->Heroes) {
      if (HasHero(id))
        inventory->AddHero(id, 1);
      else
        engine::Log::Error("Unable to set Hero UID! No such hero exists: " + id);
    }
  } else {
    engine::Log::Error("Heroes data is missing");
  }

  if (!onboarding->Guns.empty() && HasGun) {
    for (const auto& id : onboarding->Guns) {
      if (HasGun(id))
        inventory->AddGun(id, 1);
      else
        engine::Log::Error("Unable to set Gun UID! No such Gun exists: " + id);
    }
  } else {
    engine::Log::Error("Guns data is missing");
  }

  if (!onboarding->Resources.empty()) {
    inventory->Ress.emplace();
    for (const auto& r : onboarding->Resources) inventory->Add(r);  // repeated types merge
  } else {
    engine::Log::Error("Resources data is missing");
  }
  return inventory;
}

std::shared_ptr<User> GenerateNewUser(const OnboardingConfig* onboarding, const FHasItem& HasHero,
                                      const FHasItem& HasGun) {
  auto inventory = GetOnboardingInventory(onboarding, HasHero, HasGun);
  // Checked before the User is made, so a returned user has an inventory.
  if (!inventory) return nullptr;
  auto user = std::make_shared<User>();
  user->UID = -1;
  user->SetLevel(1);
  user->Name = std::string(Constants::DEFAULT_USER_NAME);
  user->Inventory = std::move(inventory);
  return user;
}

}  // namespace game
