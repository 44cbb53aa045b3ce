#include "game/battle/Obstacle.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/battle/Bullet.h"

namespace game {

void Obstacle::Start() {
  // Every collider of the engine is a trigger already; the body is what
  // makes the obstacle static.
  if (engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>()) {
    body->SetBodyType(engine::BodyType2D::Kinematic);
    body->SetGravityScale(0.0f);
    body->SetConstraints(engine::kFreezeAll);
  }
}

void Obstacle::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (Other.Layer() != Constants::Layers::Bullet) return;
  Bullet* bullet = Other.GetComponent<Bullet>();
  const engine::Collider2D* mine = GetCollider();
  if (!bullet || !mine) return;
  const engine::Vec2 at = bullet->GetTransform().Position().XY();
  const engine::Vec2 contact = mine->ClosestPoint(at);
  bullet->OnObstacleTrigger((at - contact).Normalized(), contact);
}

}  // namespace game
