/*
 * Turns a hero's body entering a zone's trigger into one request on the island, picked by the
 * zone's Type; limits, popups and what an offer grants are left to the island.
 */
#include "game/battle/SafeIslandFeature.h"

#include "engine/physics/Collider2D.h"
#include "game/battle/Hero.h"
#include "game/battle/SafeIsland.h"

namespace game {

void SafeIslandFeature::OnTriggerEnter2D(engine::Collider2D& Other) {
  SafeIsland* island = SIsland.Get();
  Hero* hero = Other.GetComponent<Hero>();
  if (!island || !hero) return;
  switch (Type) {
    case ESafeIslandFeature::SKILL:
      island->SkillRequest(hero);
      break;
    case ESafeIslandFeature::HEAL:
      island->HealRequest(hero);
      break;
    case ESafeIslandFeature::EXIT:
      island->ExitRequest(hero);
      break;
  }
}

}  // namespace game
