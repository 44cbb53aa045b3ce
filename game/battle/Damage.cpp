#include "game/battle/Damage.h"

#include "game/battle/BrawlMode.h"
#include "game/core/Game.h"

namespace game {

void Damage::SpawnOnImpact(int /*AimHeroID*/) {
  if (SpawnOnImpactBoosts.empty() || !Game::Exist() || !Game::I()->Brawl()) return;
  // The match hands each boost to the struck hero (or the instigator) once
  // it offers BrawlMode::SpawnBoostFromBullet; until then the boosts ride
  // along unused.
}

}  // namespace game
