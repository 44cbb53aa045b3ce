#include "game/battle/CollisionLayer.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace game {

void CollisionLayer::SetupLayerTable() {
  for (int a = kFirstBattleLayer; a <= kLastBattleLayer; ++a)
    for (int b = a; b <= kLastBattleLayer; ++b) engine::Physics2D::SetLayerCollision(a, b, false);
  for (const auto& [a, b] : kMeetingLayers) engine::Physics2D::SetLayerCollision(a, b, true);
}

engine::Collider2D* CollisionLayer::GetCollider() {
  if (!MyCollider) MyCollider = GetComponent<engine::Collider2D>();
  return MyCollider.Get();
}

void CollisionLayer::OnCreate() {
  // The battle's table is a setting of the whole game: the first battle
  // object brings it along while the engine's default (every layer meets
  // every layer) still stands.
  if (engine::Physics2D::GetLayerCollision(Constants::Layers::Hero, Constants::Layers::Damage)) SetupLayerTable();
  const int layer = Layer();
  if (layer == 0) engine::Log::Error(kDefaultLayer, this);
  GetGameObject().SetLayer(layer);
  MyCollider = GetComponent<engine::Collider2D>();
}

}  // namespace game
