/*
 * Connects a collider component to the single physics world, which keeps the contacts. Enabling
 * only queues the collider for the next step, while disabling or destroying it removes it at once.
 * Shape changes merely mark it, and the step then asks for the new shape through ShapeAt.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerListener2D.h"

namespace engine {

Collider2D::Collider2D() {
  // Counted against ColliderReleased in the destructor: the first collider installs the loop
  // hooks, the last one removes them.
  detail::PhysicsWorld2D::Get().ColliderConstructed();
  // Destruction ends contacts at once (the exits are delivered while the
  // collider is still in memory), not at the end-of-frame OnDisable.
  AddDeathCallback([this] { detail::PhysicsWorld2D::Get().ColliderLeft(*this); });
}

Collider2D::~Collider2D() { detail::PhysicsWorld2D::Get().ColliderReleased(*this); }

void Collider2D::SetOffset(Vec2 offset) {
  if (offset == Offset_) return;
  Offset_ = offset;
  ShapeChanged();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Rigidbody2D* rb = t->GetGameObject().GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

Shape2D Collider2D::WorldShape() const {
  const Transform& t = GetTransform();
  return ShapeAt(t.Position().XY(), t.Rotation(), t.LossyScale());
}

void Collider2D::SyncTransform() { detail::PhysicsWorld2D::Get().ColliderChanged(*this); }
// Has no effect before the collider has joined, since joining reads the current shape anyway.
void Collider2D::ShapeChanged() { detail::PhysicsWorld2D::Get().ColliderChanged(*this); }

void Collider2D::OnEnable() { detail::PhysicsWorld2D::Get().ColliderEnabled(*this); }
void Collider2D::OnDisable() { detail::PhysicsWorld2D::Get().ColliderLeft(*this); }

void Collider2D::FindListeners() {
  Listeners_.ComponentIds.clear();
  Listeners_.Listeners.clear();
  for (Component* c : GetGameObject().Components()) {
    Listeners_.ComponentIds.push_back(c->InstanceId());
    // The life token is stored beside the pointer so that delivery can skip a listener that died
    // since.
    if (auto* l = dynamic_cast<ITriggerListener2D*>(c)) Listeners_.Listeners.emplace_back(c->Life(), l);
  }
}

}  // namespace engine
