#pragma once
// HeroVisuals: builds what shows a hero in a match, once per match set-up
// (the spawner calls it; revives and restarts reuse it): the hero model
// from the "heroes" bundle under the hero's HeroVisualsParent, the gun
// model from the "weapons" bundle on the model's ammunition slot, the hat
// from the "hats" bundle on its hat slot, and the footprints effect
// "VFX_Steps" of the "vfx" bundle; then binds the model to the hero, picks
// its animation set by the gun and gives the gun its muzzle.
//
// Rules:
// - Models are named by the records' UIDs. A missing hero model leaves the
//   hero without visuals (logged); a missing gun model, hat or effect
//   leaves that part out (logged).
// - The hat takes its placement for the hero's character type from the
//   config hub's hat table (P.x/P.y as its local position, R.z as its
//   rotation in degrees, S.x/S.y as its scale); without one it sits at the
//   slot's origin with the template's scale.
// - The config hub's two model tables (animation sets by gun, muzzle
//   flashes by gun type) are the built-in ones when the hub has none of
//   these kinds yet.
#include <functional>
#include <string_view>

#include "engine/core/TemplateRef.h"

namespace game {

class Configs;
class Hero;
struct FBrawlHero;

namespace HeroVisuals {

inline constexpr std::string_view kHeroesBundle = "heroes";
inline constexpr std::string_view kWeaponsBundle = "weapons";
inline constexpr std::string_view kHatsBundle = "hats";
inline constexpr std::string_view kVfxBundle = "vfx";
inline constexpr std::string_view kStepsVFX = "VFX_Steps";
inline constexpr std::string_view kNoModel = "No model for hero: ";
inline constexpr std::string_view kNoGunModel = "No model for gun: ";
inline constexpr std::string_view kNoHat = "No model for hat: ";
inline constexpr std::string_view kNoSteps = "No footsteps effect: ";

using TemplateSource = std::function<engine::TemplateRef(std::string_view Name, std::string_view Bundle)>;

// Puts the built-in model tables into the hub where it lacks them.
void EnsureModelTables(Configs& Hub);

// Builds and binds the visuals of a hero whose BeginPlay has run; false
// when no hero model could be made. Templates come from `Find` (none: the
// root's asset storage).
bool Spawn(Hero& HPawn, const FBrawlHero& BHeroInfo, const TemplateSource& Find = {});

}  // namespace HeroVisuals

}  // namespace game
