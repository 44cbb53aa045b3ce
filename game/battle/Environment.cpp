/*
 * Runs the arena through a match. Restart prepares it: it reseeds Rnd, then reads settings,
 * collects spawn points and lays or shows the orbs, in that order, because the later steps use
 * what the earlier ones set. During play, GetSpawnPos walks the shared spawn list,
 * AIGetSafeMoveToPoint steers bots by the damage zone, and OnPickupItem receives the pickup events
 * of both orbs and health portions. TeleportToIsland then swaps the arena for the island until the
 * next Restart swaps the visuals back. Scene parts are held by handles that may be empty, so they
 * are tested before use.
 */
#include "game/battle/Environment.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "game/battle/ApplyBoostsTrigger.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/Gun.h"
#include "game/battle/GunRange.h"
#include "game/battle/GunRangeCircle.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/IgnoreCollisions.h"
#include "game/battle/Obstacle.h"
#include "game/battle/PickupParent.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/TheObjectPool.h"

namespace game {

namespace {
// The arena's parts that map scenes and templates name.
[[maybe_unused]] const bool kRegistered = [] {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<BrawlDamageZone>();
  r.Register<PickupItem>();
  r.Register<PickupParent>();
  r.Register<PickupReactivationTimer>();
  r.Register<Obstacle>();
  r.Register<ApplyBoostsTrigger>();
  r.Register<IgnoreCollisions>();
  return true;
}();

float SqrDistance2D(engine::Vec3 a, engine::Vec3 b) { return (a.XY() - b.XY()).SqrLength(); }
}  // namespace

void Environment::Restart() {
  ++Restarts;
  // The seeding comes before anything that draws: the first spawn point and the orb grid both
  // depend on it. Without a match Rnd just carries on from its present state.
  if (Game::Exist())
    if (BrawlMode* brawl = Game::I()->Brawl()) Rnd.Seed(brawl->Rnd.NextU64());
  InittExpSettings();
  RestartSpawnPoint();
  RestartPickupItems();
  if (BrawlDamageZone* zone = BDamageZone.Get()) zone->Restart();
  if (engine::GameObject* island = SIsland.Get()) island->SetActive(false);
  if (engine::GameObject* visuals = VisualLevelRepresentation.Get()) visuals->SetActive(true);
}

void Environment::InittExpSettings() {
  // If the root, its configs or the record is absent, the values set in the scene stay in force.
  if (Game::Exist())
    if (const Configs* configs = Game::I()->GameConfigs())
      if (const auto exp = configs->StepAmountTimeForExpPickups()) {
        ExperienceStep = (*exp)[0];
        XPAmountInPickupItem = (*exp)[1];
        XPReactivationTime = (*exp)[2];
      }
  // The template itself carries the amount: orbs made later take it.
  if (engine::GameObject* tmpl = ExperienceTemplate.Get())
    if (PickupItem* item = tmpl->GetComponent<PickupItem>(); item && item->Vals.size() >= 2)
      item->Vals[1] = XPAmountInPickupItem;
}

void Environment::RestartSpawnPoint() {
  std::vector<engine::Vec3> points;
  if (const engine::GameObject* root = SpawnPoints.Get())
    for (const engine::Transform* t : root->GetTransform().Children()) points.push_back(t->Position());
  // When both sources are empty, the list left from the previous restart is kept as it is.
  if (points.empty()) points = SpawnPositions;
  // Points that an earlier match dropped come back.
  if (!points.empty()) AvailableSpawnPoints = std::move(points);
  // Only the start is random, the order is not: with 5 points and a start of 3, the turn is 3, 4,
  // 0, 1, 2.
  if (!AvailableSpawnPoints.empty())
    CurrentPointIndex = bRandomizeSpawnPsotions ? Rnd.Range(0, static_cast<int>(AvailableSpawnPoints.size())) : 0;
}

void Environment::RestartPickupItems() {
  CleanUpExperiencePickups();
  if (bHasExperiencePickups) {
    // The orbs kept their handler and place while hidden, so showing them is enough.
    for (const engine::Handle<PickupItem>& orb : ExperiencePickups)
      if (PickupItem* item = orb.Get()) item->GetGameObject().SetActive(true);
    return;
  }
  SpawnExperiencePickups();
}

void Environment::CleanUpExperiencePickups() {
  for (const engine::Handle<PickupItem>& portion : HealthPortions) {
    PickupItem* item = portion.Get();
    // OnPickupItem gives a taken portion back without removing it from HealthPortions, so the list
    // can hold entries that are gone or inactive; they must not be returned a second time.
    if (!item || !item->GetGameObject().ActiveInHierarchy()) continue;
    // The handler comes off before the pool gets the object, since HealthPortionNew adds it again
    // when the object is reused.
    item->EventOnPickUp.Remove(this, &Environment::OnPickupItem);
    PoolExtensionMethods::PoolDestroy(&item->GetGameObject());
  }
  HealthPortions.clear();
}

void Environment::SpawnExperiencePickups() {
  engine::GameObject* tmpl = ExperienceTemplate.Get();
  if (!tmpl) return;
  engine::BoxCollider2D* bounds = InsideTheLevel.Get();
  if (!bounds) {
    engine::Log::Error(kNoLevelBounds, this);
    return;
  }
  bounds->SetEnabled(true);
  const engine::RectF box = bounds->Bounds();
  ExperiencePickups.clear();
  // Set only past the checks above: without a template or level bounds the next restart tries to
  // build the grid again.
  bHasExperiencePickups = true;
  const std::shared_ptr<const engine::NavMesh> mesh = Mesh ? Mesh : engine::NavMeshCache::Global().Active();
  engine::Transform* container = ExperienceContainer ? &ExperienceContainer->GetTransform() : nullptr;
  const float step = ExperienceStep;
  const float h = step * 0.5f;
  // A step that could never advance would never end.
  if (mesh && step > 0.0f) {
    // The grid starts on the box's lower edge: with x = 0, w = 20 and a step of 8 the columns
    // stand at 0, 8 and 16.
    for (float x = box.x; x < box.x + box.w; x += step) {
      for (float y = box.y; y < box.y + box.h; y += step) {
        // Each orb is moved at random by up to half a step: with a step of 8, column 8 gives an x
        // from 4 to 12. Both draws are made before the mesh is asked, so cells without an orb use
        // up the same number of them.
        const float cx = Rnd.Range(x - h, x + h);
        const float cy = Rnd.Range(y - h, y + h);
        const auto hit = mesh->SamplePosition({cx, cy}, kOrbSampleDistance, kOrbAreaMask);
        // No walkable place within kOrbSampleDistance leaves the cell empty.
        if (!hit) continue;
        engine::GameObject* orb = engine::Instantiate(*tmpl, engine::Vec3{hit->Position, 0.0f}, kOrbRotation);
        if (!orb) continue;
        PickupItem* item = orb->GetComponent<PickupItem>();
        if (item) item->EventOnPickUp.Add(this, &Environment::OnPickupItem);
        if (container) orb->GetTransform().SetParent(container, false);
        // The template is inactive, so its copy has to be switched on; by now the handler and
        // parent are set.
        orb->SetActive(true);
        if (item) ExperiencePickups.emplace_back(item);
      }
    }
  }
  bounds->SetEnabled(false);
}

// Takes the next point in turn after dropping those outside the safe circle. The dropping changes
// AvailableSpawnPoints itself, so later calls see the shorter list.
engine::Vec3 Environment::GetSpawnLocationInternal() {
  if (const BrawlDamageZone* zone = BDamageZone.Get()) {
    const float safe = zone->SafeRadius() * zone->SafeRadius();
    // A radius of 0 means no circle to keep to, so no point is dropped.
    if (safe > 0.0f) {
      const engine::Vec3 centre = zone->GetTransform().Position();
      std::erase_if(AvailableSpawnPoints, [&](engine::Vec3 p) { return SqrDistance2D(p, centre) > safe; });
    }
  }
  if (AvailableSpawnPoints.empty()) return {};
  const int count = static_cast<int>(AvailableSpawnPoints.size());
  // Wraps the turn, and also catches an index left too high by the dropping: if 5 points shrink to
  // 2 while the index is 4, the choice restarts at 0.
  const int index = CurrentPointIndex < count && CurrentPointIndex >= 0 ? CurrentPointIndex : 0;
  CurrentPointIndex = index + 1;
  return AvailableSpawnPoints[static_cast<std::size_t>(index)];
}

engine::Vec3 Environment::GetSpawnPos(engine::Vec3 PlayerPos) {
  // The zero vector stands for "no player to avoid", so the first point in turn is taken.
  if (PlayerPos == engine::Vec3{}) return GetSpawnLocationInternal();
  engine::Vec3 point;
  for (int i = 0; i < kSpawnTries; ++i) {
    point = GetSpawnLocationInternal();
    // The limit is squared: 400 means 20 units. For a player at (10, 0), a point at (25, 0) gives
    // 225 and is passed over, one at (35, 0) gives 625 and is taken. Every try moves the turn on.
    if (SqrDistance2D(point, PlayerPos) > DistanceToPlayerLimit) return point;
  }
  return point;
}

bool Environment::IsPosInsideSafeRadius(engine::Vec3 Pos) const {
  const BrawlDamageZone* zone = BDamageZone.Get();
  if (!zone) return true;
  const float safe = zone->SafeRadius() * zone->SafeRadius();
  // Without a positive radius every position counts as inside, as it does without a zone.
  if (!(safe > 0.0f)) return true;
  return SqrDistance2D(zone->GetTransform().Position(), Pos) <= safe;
}

engine::Vec2 Environment::RandomDirection() {
  // A point inside the unit circle, by rejection (and never the centre).
  for (;;) {
    const engine::Vec2 p{Rnd.Range(-1.0f, 1.0f), Rnd.Range(-1.0f, 1.0f)};
    const float sqr = p.SqrLength();
    // Dropping the square's corners keeps diagonal directions from being favoured; the lower limit
    // keeps near-zero lengths away from Normalized.
    if (sqr <= 1.0f && sqr > 1e-6f) return p.Normalized();
  }
}

// Returns an offset from AIPos, not a position. It has length Distance, except that a preferred
// direction is handed back unscaled.
engine::Vec3 Environment::AIGetSafeMoveToPoint(engine::Vec3 AIPos, float Distance, engine::Vec3 PreferedDirection) {
  if (const BrawlDamageZone* zone = BDamageZone.Get()) {
    const engine::Vec2 toCentre = zone->GetTransform().Position().XY() - AIPos.XY();
    // Tests the worst case, a step straight outwards: 12 from the centre with a Distance of 5
    // makes 17, so within a radius of 15 the bot is turned inwards.
    if (toCentre.Length() + Distance > zone->SafeRadius()) {
      const bool bOtherWay = Rnd.Range(0, 100) < 50;
      float angle = Rnd.Range(0.0f, kMaxSafeTurn);
      if (bOtherWay) angle = -angle;
      // A bot right at the centre has no way in: any way is as safe.
      const engine::Vec2 d = toCentre.SqrLength() > 1e-12f ? toCentre.Normalized() : RandomDirection();
      return engine::Vec3{engine::Rotate(d, angle) * Distance, 0.0f};
    }
  }
  if (PreferedDirection != engine::Vec3{}) return PreferedDirection;
  return engine::Vec3{RandomDirection() * Distance, 0.0f};
}

void Environment::OnPickupItem(PickupItem& Item) {
  if (!Item.IsAlive() || Item.BoostImplUID.empty()) return;
  if (Item.BoostImplUID == PickupItem::kXPCode) {
    // The orb is only hidden and keeps its handler, so RestartPickupItems can show it again.
    Item.GetGameObject().SetActive(false);
  } else if (Item.BoostImplUID == PickupItem::kHealCode) {
    Item.EventOnPickUp.Remove(this, &Environment::OnPickupItem);
    PoolExtensionMethods::PoolDestroy(&Item.GetGameObject());
  }
}

void Environment::HealthPortionNew(engine::GameObject* HPGO) {
  if (!engine::IsAlive(HPGO)) return;
  PickupItem* item = HPGO->GetComponent<PickupItem>();
  if (!item) return;
  item->EventOnPickUp.Add(this, &Environment::OnPickupItem);
  HealthPortions.emplace_back(item);
}

void Environment::OnBrawlOver(Hero*, bool) {
  if (BrawlDamageZone* zone = BDamageZone.Get()) zone->Toggle(false);
}

void Environment::TeleportToIsland(Hero* HComp) {
  engine::GameObject* island = SIsland.Get();
  if (!island) {
    // No island on this map: the player is shown again where it stands.
    if (engine::IsAlive(HComp)) HComp->GetGameObject().SetActive(true);
    return;
  }
  island->SetActive(true);
  if (!engine::IsAlive(HComp)) return;
  const engine::Transform* at = island->GetTransform().Find(kIslandTeleportName);
  // The hero is moved before it is activated below, so it first appears on the island.
  HComp->GetTransform().SetPosition((at ? *at : island->GetTransform()).Position());
  HeroController* controller = HComp->Controller.Get();
  // Without a controller the hand-over stops here, and the arena stays visible.
  if (!controller) return;
  controller->SetEnabled(true);
  HComp->GetGameObject().SetActive(true);
  if (Health* health = HComp->HPComp.Get()) health->SetEnabled(true);
  if (engine::GameObject* visuals = VisualLevelRepresentation.Get()) visuals->SetActive(false);
  if (engine::GameObject* container = ExperienceContainer.Get()) container->SetActive(false);
  if (BrawlDamageZone* zone = BDamageZone.Get()) zone->GetGameObject().SetActive(false);
  CleanUpExperiencePickups();
  // The player's own range ring goes back to the pool: asking the pool for
  // "a" ring would hand out (and hide) a free one, or someone else's.
  if (Gun* gun = HComp->GunComp.Get())
    if (GunRange* range = gun->GRange.Get())
      if (GunRangeCircle* ring = range->GRangeCircle.Get()) PoolExtensionMethods::PoolDestroy(&ring->GetGameObject());
  HComp->StopTickingBooosts();
}

}  // namespace game
