#include "engine/physics/Rigidbody2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

void Rigidbody2D::SetBodyType(BodyType2D type) {
  if (type == Type_) return;
  Type_ = type;
  detail::PhysicsWorld2D::Get().BodiesChanged();
}

void Rigidbody2D::SetConstraints(int constraints) {
  if (constraints == Constraints_) return;
  Constraints_ = constraints;
  detail::PhysicsWorld2D::Get().BodiesChanged();
}

void Rigidbody2D::OnCreate() {
  auto& world = detail::PhysicsWorld2D::Get();
  world.BodiesChanged();
  // Its colliders become bodies of their own (or of an outer body) at once.
  AddDeathCallback([&world] { world.BodiesChanged(); });
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Rigidbody2D)
