#pragma once
// How a new player starts: the config hub's new-user rules.
//
// The hub owns the onboarding, hero and gun configs; it hands in its
// onboarding config (nullptr when none is loaded) and one look-up per item
// kind (an empty function when that config is not loaded), so the rules stay
// testable without a loaded hub.
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace game {

class User;
class UserInventory;
struct OnboardingConfig;

// True when the config knows that identifier.
using FHasItem = std::function<bool(const std::string& UID)>;

// The starting inventory; nullptr (with the error "Unable to get Onboarding
// Inventory!") when there is no onboarding config. Unknown heroes and guns
// are skipped with an error; the first hero (with its default hat) and the
// first gun become the active ones.
std::shared_ptr<UserInventory> GetOnboardingInventory(const OnboardingConfig* onboarding, const FHasItem& HasHero,
                                                      const FHasItem& HasGun);

// UID -1, level 1, name "Warrior" and the starting inventory; nullptr when
// there is no starting inventory.
std::shared_ptr<User> GenerateNewUser(const OnboardingConfig* onboarding, const FHasItem& HasHero,
                                      const FHasItem& HasGun);

}  // namespace game
