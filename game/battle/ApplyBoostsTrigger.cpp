/*
 * Gives each listed boost to a hero of another team whose health collider enters the trigger.
 */
#include "game/battle/ApplyBoostsTrigger.h"

#include "engine/physics/Collider2D.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"

namespace game {

void ApplyBoostsTrigger::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (Other.Layer() != Constants::Layers::Health) return;
  if (const Health* health = Other.GetComponent<Health>()) ApplyBoostToHero(health->Owner.Get());
}

void ApplyBoostsTrigger::ApplyBoostToHero(Hero* Hcomp) {
  // The team check spares the trigger's own side. Heroes already served are not remembered, so
  // entering again applies the whole list again.
  if (!engine::IsAlive(Hcomp) || BoostsUIDs.empty() || Hcomp->TeamID() == TeamID) return;
  HeroController* controller = Hcomp->Controller.Get();
  if (!controller) return;
  for (const std::string& uid : BoostsUIDs) controller->ApplyBoost(uid, false, -1);
}

}  // namespace game
