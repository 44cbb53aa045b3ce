#include "game/battle/Damage.h"

#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/BrawlMode.h"
#include "game/core/Game.h"

namespace game {

namespace {

// One collider's answer as Damage::OfCollider remembers it, with the
// object's component list as it was then: its length and the instance id of
// its last component. Components are only appended and ids never come
// back, so any change to the list changes one of the two. In an unchanged
// list the answer holds while the found part lives (the search skips
// destroyed ones, and none comes back to life).
struct ColliderDamage {
  engine::Handle<engine::Collider2D> Collider;
  size_t Components = 0;
  uint64_t LastId = 0;
  Damage* Found = nullptr;  // a member of that unchanged list
};

}  // namespace

Damage* Damage::OfCollider(engine::Collider2D& Other) {
  // Health triggers meet the heroes' bodies far more often than damage, and
  // a search through a hero's many components found nothing every time.
  static std::unordered_map<const engine::Collider2D*, ColliderDamage> cache;
  if (cache.size() > 4096) cache.clear();  // stale entries of past matches
  const std::vector<engine::Component*>& components = Other.GetGameObject().Components();
  const uint64_t lastId = components.empty() ? 0 : components.back()->InstanceId();
  ColliderDamage& e = cache[&Other];
  if (e.Collider.Get() == &Other && e.Components == components.size() && e.LastId == lastId &&
      (!e.Found || e.Found->IsAlive()))
    return e.Found;
  e.Collider = &Other;
  e.Components = components.size();
  e.LastId = lastId;
  e.Found = Other.GetGameObject().GetComponent<Damage>();
  return e.Found;
}

void Damage::SpawnOnImpact(int /*AimHeroID*/) {
  if (SpawnOnImpactBoosts.empty() || !Game::Exist() || !Game::I()->Brawl()) return;
  // The match hands each boost to the struck hero (or the instigator) once
  // it offers BrawlMode::SpawnBoostFromBullet; until then the boosts ride
  // along unused.
}

}  // namespace game
