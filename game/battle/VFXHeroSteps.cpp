/*
 * Keeps a footprint effect under the hero it is bound to, copying that hero's position and heading
 * in each late update until unbinding clears the handle.
 */
#include "game/battle/VFXHeroSteps.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/battle/Hero.h"

namespace game {

void VFXHeroSteps::BeginPlay(engine::GameObject& FollowMe) {
  Follow = &FollowMe;
  if (Hero* hero = FollowMe.GetComponent<Hero>()) hero->HeroSteps = this;
  Place();
  // Switched on only after Place, so emission does not start at the effect's previous spot.
  GetGameObject().SetActive(true);
}

void VFXHeroSteps::EndPlay() {
  GetGameObject().SetActive(false);
  Follow = nullptr;
}

void VFXHeroSteps::Place() {
  const engine::GameObject* hero = Follow.Get();
  // Unbound, the effect stays where it last stood.
  if (!hero) return;
  const engine::Vec3 at = hero->GetTransform().Position();
  GetTransform().SetPosition({at.x, at.y, at.z - kDepth});
  if (engine::ParticleSystem* ps = PS.Get()) ps->StartRotation = hero->GetTransform().Rotation() * engine::Deg2Rad;
}

// Late, so the hero has moved this frame before the next footprint is laid.
void VFXHeroSteps::LateUpdate() { Place(); }

}  // namespace game
