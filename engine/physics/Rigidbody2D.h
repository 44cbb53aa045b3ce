#pragma once
// Rigidbody2D: groups colliders into one body and says whether they move.
//
// Rules:
// - Nothing is simulated: there are no forces, velocities or solver. The
//   body is bookkeeping for the trigger layer.
// - A collider belongs to the nearest Rigidbody2D on its own object or an
//   ancestor; a collider without one is a body of its own. Colliders of one
//   body never meet each other (a hero's body, health and sight colliders
//   hang under the hero's one body).
// - A body that nothing in the physics can move - type Static, or every
//   constraint frozen - makes its colliders static: they are placed when they
//   join (and on Collider2D::SyncTransform) and never followed again. Every
//   other collider follows its object's world transform at each fixed step.
//   Static colliders never meet each other.
// - Changing the type or the constraints, adding or destroying a body takes
//   effect at the next step (colliders keep their contacts where the change
//   allows them).
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Bits of Rigidbody2D::Constraints.
enum RigidbodyConstraints2D : int {
  kFreezeNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezeRotation = 4,
  kFreezeAll = kFreezePositionX | kFreezePositionY | kFreezeRotation,
};

class Rigidbody2D : public Component {
 public:
  template <class A>
  void Reflect(A& a) {
    a.Field("BodyType", Type_);
    a.Field("GravityScale", GravityScale_);
    a.Field("Constraints", Constraints_);
  }

  BodyType2D BodyType() const { return Type_; }
  void SetBodyType(BodyType2D type);
  int Constraints() const { return Constraints_; }
  void SetConstraints(int constraints);
  // Kept for the game's set-up; nothing falls.
  float GravityScale() const { return GravityScale_; }
  void SetGravityScale(float scale) { GravityScale_ = scale; }

  // True when its colliders are static (see the rules above).
  bool IsStatic() const {
    return Type_ == BodyType2D::Static || (Constraints_ & kFreezeAll) == kFreezeAll;
  }

 protected:
  void OnCreate() override;

 private:
  BodyType2D Type_ = BodyType2D::Dynamic;
  float GravityScale_ = 1.0f;
  int Constraints_ = kFreezeNone;
};

}  // namespace engine
