/*
 * Visits each unordered pair of the listed colliders once at start, so four entries give six
 * pairs, and skips a pair with a dead handle.
 */
#include "game/battle/IgnoreCollisions.h"

#include "engine/physics/Physics2D.h"

namespace game {

void IgnoreCollisions::Start() {
  const std::size_t count = NeutralColliders.size();
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = i + 1; j < count; ++j) {
      engine::Collider2D* a = NeutralColliders[i].Get();
      engine::Collider2D* b = NeutralColliders[j].Get();
      if (a && b) engine::Physics2D::IgnoreCollision(*a, *b);
    }
}

}  // namespace game
