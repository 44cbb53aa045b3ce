#pragma once
// Perception: the bot's sight - a trigger around its pawn that keeps, per
// physics layer, the objects in sight in the order they came in, and
// answers the brain: which enemy hero to go for, which pickup is there.
//
// Rules:
// - The lists live from BeginPlay (emptied) until EndPlay or a disable,
//   which empty them; contacts before BeginPlay are logged and ignored.
// - The pawn's own object is never listed.
// - PlayerHero marks the player's hero (player 0) while it is in sight.
// - The hero choice is the nearest living hero of another team (the
//   earlier one on ties); priority 1 takes the player's hero in sight
//   first, -1 skips it when another is in sight.
// - A pickup is the first in sight, not the nearest.
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/CollisionLayer.h"

namespace game {

class AIAgent;
class Hero;
class PickupItem;

class Perception : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  static constexpr std::string_view kNoDict = "Dict structure is not initializaed!";
  static constexpr std::string_view kHealUID = "HHeal";

  using ObjectList = std::vector<engine::Handle<engine::GameObject>>;

  // ---- editor-set
  engine::Handle<engine::CircleCollider2D> CCollider;

  template <class A>
  void Reflect(A& a) {
    a.Field("CCollider", CCollider);
  }

  engine::Handle<AIAgent> AI;
  engine::Handle<engine::GameObject> PlayerHero;

  // Per layer, the objects in sight in the order they came in; none before
  // the first BeginPlay. Only the contacts change them.
  const std::optional<std::map<int, ObjectList>>& ObjectsInSight() const { return Sight_; }

  int Layer() const override { return Constants::Layers::Perception; }

  void BeginPlay();
  void EndPlay();
  engine::GameObject* GetNearesstHero(engine::Vec3 Position, int PlayerHeroPriority) const;
  engine::GameObject* GetPickupNearby(bool bHPPortion) const;
  engine::GameObject* GetNearestFromList(int LayerID, const ObjectList& CheckList, engine::Vec3 Position,
                                         const engine::GameObject* Ignore) const;

  void OnTriggerEnter2D(engine::Collider2D& Other) override;
  void OnTriggerExit2D(engine::Collider2D& Other) override;

 protected:
  void OnDisable() override;

 private:
  engine::GameObject* ProcessHeroes(const ObjectList& List, engine::Vec3 Position,
                                    const engine::GameObject* IgnoreMe) const;
  Hero* OwnPawn() const;
  void ClearSight();
  // The list for the object's layer after the checks; none when refused.
  ObjectList* ListFor(engine::GameObject* GO);
  // ListFor's first ask for a layer since the sight was cleared.
  ObjectList* FirstListFor(int Layer);
  void MarkPlayer(engine::Collider2D& Other, engine::GameObject& GO, bool bEnter);
  // The pickup of each entry of the pickup layer's list, looked up once when
  // it came in (same order): the brain asks for pickups at every tick, and a
  // component search per entry and question was most of its cost. A list
  // out of step with them (sizes differ) is searched as before.
  std::vector<engine::Handle<PickupItem>> Pickups_;
  std::optional<std::map<int, ObjectList>> Sight_;
  // Each layer's list in Sight_ once asked for (map entries stay put until
  // the sight is cleared): every contact of a crowd asks for one.
  std::array<ObjectList*, 32> Lists_{};
};

}  // namespace game
