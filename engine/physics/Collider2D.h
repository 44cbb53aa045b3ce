#pragma once
// Collider2D: a trigger shape on a GameObject.
//
// Rules:
// - Every collider is a trigger: contacts are reported (enter, exit), never
//   resolved. The contact rules, their order and the layer table are in
//   engine/physics/Physics2D.h.
// - A collider joins the physics at the first step after it is enabled (its
//   component enabled and its object active in the hierarchy) and leaves it
//   at once when it is disabled, deactivated or destroyed: its contacts end
//   with exits.
// - Its layer is its object's layer. A moving collider re-reads its layer
//   and its object's world transform (position, rotation, lossy scale) at
//   every step; a static one (see engine/physics/Rigidbody2D.h) when it joins
//   and on SyncTransform.
// - Shapes live in the object's local space: the offset is scaled and
//   rotated with the object; a circle's radius is scaled by the larger of the
//   two scale factors; a box is sized by its Size and the scale and turned
//   by the world rotation.
// - Bounds() and ClosestPoint() read the object's transform as it is now;
//   world queries (Physics2D::Raycast...) see the poses of the last step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape2D.h"

namespace engine {

class ITriggerListener2D;
class Rigidbody2D;
namespace detail {
class PhysicsWorld2D;
}

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vec2 Offset() const { return Offset_; }
  void SetOffset(Vec2 offset);

  // The physics layer: the object's layer.
  int Layer() const { return GetGameObject().Layer(); }
  // The nearest Rigidbody2D on this object or an ancestor (nullptr: none).
  Rigidbody2D* AttachedRigidbody() const;

  // The shape in world space from the object's transform as it is now.
  Shape2D WorldShape() const;
  RectF Bounds() const { return BoundsOf(WorldShape()); }
  // The point of this collider nearest to `point`; `point` itself inside.
  Vec2 ClosestPoint(Vec2 point) const { return ClosestPointOn(WorldShape(), point); }

  // Places a static collider again from its transform at the next step
  // (moving colliders follow theirs anyway).
  void SyncTransform();

 protected:
  Collider2D();
  void OnEnable() override;
  void OnDisable() override;
  // Marks the shape changed, so that a static collider is placed again.
  void ShapeChanged();
  // The shape for a world pose of the object.
  virtual Shape2D ShapeAt(Vec2 position, float degrees, Vec2 scale) const = 0;

  Vec2 Offset_{};

 private:
  friend class detail::PhysicsWorld2D;

  // Listener components of this object, cached with the instance ids of
  // every component they were found among; a different list means the
  // object's components changed and the cache is built again.
  struct ListenerCache {
    std::vector<uint64_t> ComponentIds;
    std::vector<std::pair<std::shared_ptr<LifeToken>, ITriggerListener2D*>> Listeners;
  };
  // Inline: every contact delivered asks, and the cache is nearly always
  // current.
  const ListenerCache& Listeners() {
    if (!ListenersCurrent()) FindListeners();
    return Listeners_;
  }
  bool ListenersCurrent() const;
  void FindListeners();

  uint32_t Proxy_ = UINT32_MAX;  // slot in the physics world while it takes part
  uint32_t Epoch_ = 0;           // counts the times it left the physics
  bool bQueued_ = false;         // waits to join at the next step
  std::vector<uint64_t> IgnoredWith_;  // instance ids of colliders it ignores
  ListenerCache Listeners_;
};

inline bool Collider2D::ListenersCurrent() const {
  const std::vector<Component*>& comps = GetGameObject().Components();
  if (comps.size() != Listeners_.ComponentIds.size()) return false;
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i]->InstanceId() != Listeners_.ComponentIds[i]) return false;
  return true;
}

}  // namespace engine
