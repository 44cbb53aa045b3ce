#pragma once
// Physics2D: the trigger layer's settings, its step and its queries.
//
// Contacts. Two colliders meet when both take part in the physics (enabled,
// active, joined at a step), their layers meet in the layer table, they do
// not belong to one body (engine/physics/Rigidbody2D.h), they are not both
// static, their pair is not ignored, and their shapes overlap (strictly).
//
// The step runs as a Physics hook of the frame loop, after FixedUpdate in
// every fixed step (installed while any collider exists):
//   1. colliders enabled since the last step join;
//   2. moving colliders read their object's transform and layer; the
//      broadphase (per layer: a flat list of its moving colliders' bounds,
//      and a tree and a grid, built once, of its static ones) is updated,
//      and only what moved (or changed) is tested again; pairs persist from
//      step to step;
//   3. the changes are delivered: first the exits raised since the last
//      delivery by colliders that left (in the order they left), then this
//      step's exits, then its enters, each list by the creation order of the
//      two colliders (the older collider's instance id, then the other's).
//      A contact goes to the older collider's listeners, then the other's.
// Listeners are the components of the collider's own object that implement
// ITriggerListener2D and are active and enabled. What a callback changes is
// seen at once: a contact whose listener object was deactivated or destroyed
// is dropped, an enter whose collider has left is dropped (its pair never
// began, so no exit follows), and the exits of colliders that leave during
// delivery are delivered in the same pass, after what was already queued.
// Exits raised outside a step (a collider disabled or destroyed in Update)
// wait for the next step, or for the end of the frame when no fixed step
// comes first, so that a destroyed collider is still in memory for them.
//
// The layer table is one symmetric 32x32 matrix; every pair of layers meets
// until the game says otherwise. Changes to it, to ignored pairs and to
// bodies take effect at the next step.
//
// Queries see the poses of the last step (SyncTransforms brings moving
// colliders up to date without raising contacts). Every collider is a
// trigger, so queries hit triggers. Results are ordered nearest first (ray
// and circle casts) or by creation order (overlaps); equal distances go by
// creation order. Collider pointers in results are valid until the scene
// changes; keep a Handle to hold one longer.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

// Registers the physics components by name for scenes and templates (their
// files register them too; this keeps them when nothing else links them).
void RegisterPhysicsComponents();

struct RaycastHit2D {
  Collider2D* Collider = nullptr;
  Vec2 Point;            // on the collider's surface
  Vec2 Normal;           // the surface normal there (-direction for a start inside)
  float Distance = 0.0f;  // along the cast, from its origin
  Vec2 Centroid;         // where the cast's origin (the circle's centre) is at the hit
  explicit operator bool() const { return Collider != nullptr; }
};

class Physics2D {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr int kLayerCount = 32;

  // The layer table. Layers outside 0..31 are refused with an error.
  static void SetLayerCollision(int a, int b, bool bMeet);
  static bool GetLayerCollision(int a, int b);
  // The layers that meet `layer`, one bit each.
  static uint32_t LayerCollisionMask(int layer);
  // Every layer meets every layer again.
  static void ResetLayerCollisions();

  // Contacts between `a` and `b` never begin while ignored; a current one ends
  // at the next step. The setting lives as long as both colliders.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool bIgnore = true);
  static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

  // One step: what the loop's physics hook runs. For tests and benchmarks
  // that drive physics without the loop; never from inside a trigger callback.
  static void Step();
  // Moving colliders read their transforms now, without contacts.
  static void SyncTransforms();
  // Whether the two overlap as of the last step.
  static bool IsTouching(const Collider2D& a, const Collider2D& b);

  // The first collider on a layer of `layerMask` along the ray from `origin`
  // in `direction` (any length but zero) within `distance`.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = kAllLayers);
  // Every hit, nearest first, into `out` (cleared first); returns the count.
  static int RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                        std::vector<RaycastHit2D>& out);
  // A circle of `radius` swept along the path: a fast bullet cannot pass
  // through a thin wall between two steps.
  static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                 uint32_t layerMask = kAllLayers);
  static int CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask,
                           std::vector<RaycastHit2D>& out);
  // Colliders whose shapes overlap the circle (strictly), by creation order.
  static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
  static int OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);

  // The point of `collider` nearest to `point` (`point` itself inside).
  static Vec2 ClosestPoint(Vec2 point, const Collider2D& collider);

  // Counts for tests and benchmarks.
  static int ColliderCount();
  static int PairCount();
};

}  // namespace engine
