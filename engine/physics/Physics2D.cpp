/*
 * Forwards the static physics calls to the single PhysicsWorld2D, which holds the state. Layer
 * numbers are checked here, because the world uses them unchecked as array indices and shift
 * counts. Rays and circle sweeps share one cast, and each query passes either a list for every hit
 * or a slot for one result, with null for the other.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

detail::PhysicsWorld2D& W() { return detail::PhysicsWorld2D::Get(); }

bool ValidLayer(int layer) {
  if (layer >= 0 && layer < Physics2D::kLayerCount) return true;
  Log::Error("Physics layer out of range 0..31: " + std::to_string(layer));
  return false;
}

}  // namespace

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<CircleCollider2D>();
  r.Register<BoxCollider2D>();
  r.Register<Rigidbody2D>();
}

void Physics2D::SetLayerCollision(int a, int b, bool bMeet) {
  // Both layers must pass before the table is touched, so a bad one changes nothing.
  if (ValidLayer(a) && ValidLayer(b)) W().SetLayerCollision(a, b, bMeet);
}

bool Physics2D::GetLayerCollision(int a, int b) {
  // Layer b is bit b of a's mask: b = 3 tests 1u << 3 = 8. A refused layer reads as not meeting.
  return ValidLayer(a) && ValidLayer(b) && (W().LayerMask(a) & (1u << b)) != 0;
}

uint32_t Physics2D::LayerCollisionMask(int layer) { return ValidLayer(layer) ? W().LayerMask(layer) : 0u; }

void Physics2D::ResetLayerCollisions() { W().ResetLayerCollisions(); }

// Passing the same collider twice changes nothing.
void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool bIgnore) { W().IgnoreCollision(a, b, bIgnore); }
bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) { return W().IsIgnored(a, b); }

// Refused with an error when called during a step or a delivery.
void Physics2D::Step() { W().Step(); }
void Physics2D::SyncTransforms() { W().SyncTransforms(); }
bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) { return W().IsTouching(a, b); }

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  RaycastHit2D best;
  // Radius 0 selects the ray test. With no hit, a zero direction or a distance not above zero,
  // Collider stays null and the result converts to false.
  W().Cast(origin, 0.0f, direction, distance, layerMask, nullptr, &best);
  return best;
}

int Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                          std::vector<RaycastHit2D>& out) {
  return W().Cast(origin, 0.0f, direction, distance, layerMask, &out, nullptr);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask) {
  RaycastHit2D best;
  // A radius of zero or less is cast as a plain ray.
  W().Cast(origin, radius, direction, distance, layerMask, nullptr, &best);
  return best;
}

int Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask,
                             std::vector<RaycastHit2D>& out) {
  return W().Cast(origin, radius, direction, distance, layerMask, &out, nullptr);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
  Collider2D* first = nullptr;
  // Yields the oldest overlapping collider by instance id, not the nearest, or null when there is
  // none.
  W().Overlap(center, radius, layerMask, nullptr, &first);
  return first;
}

int Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
  return W().Overlap(center, radius, layerMask, &out, nullptr);
}

// Reads the collider's transform as it is now, not the pose of the last step.
Vec2 Physics2D::ClosestPoint(Vec2 point, const Collider2D& collider) { return collider.ClosestPoint(point); }

int Physics2D::ColliderCount() { return W().ColliderCount(); }
int Physics2D::PairCount() { return W().PairCount(); }

}  // namespace engine
