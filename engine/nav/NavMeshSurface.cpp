/*
 * Turns the scene's floor rectangles and obstacle colliders into a plain definition when the
 * component is created, then trades it and a key for a shared mesh from the global cache.
 */
#include "engine/nav/NavMeshSurface.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/BoxCollider2D.h"

// (kept in the link by RegisterNavComponents, which names this type)
ENGINE_REGISTER_COMPONENT(engine::NavMeshSurface)

namespace engine {

NavMeshDef NavMeshSurface::Definition() const {
  NavMeshDef def;
  def.Settings.AgentRadius = AgentRadius;
  def.Settings.CellSize = CellSize;
  for (const RectF& r : Floors) def.Floors.push_back(NavFloor::FromRect(r));
  if (GameObject* root = Obstacles.Get())
    for (const BoxCollider2D* box : root->GetComponentsInChildren<BoxCollider2D>(true)) {
      const Transform& t = box->GetTransform();
      const Vec2 scale = t.LossyScale();
      const Vec3 centre = t.TransformPoint({box->Offset().x, box->Offset().y, 0.0f});
      // Half extents must be positive, but a mirrored object has a negative scale: size 4 at scale
      // -1.5 gives 3.
      def.Boxes.push_back({{centre.x, centre.y},
                           {0.5f * std::fabs(box->Size().x * scale.x), 0.5f * std::fabs(box->Size().y * scale.y)},
                           t.Rotation()});
    }
  return def;
}

std::string NavMeshSurface::Key() const { return MapKey.empty() ? GetGameObject().GetScene().Name() : MapKey; }

void NavMeshSurface::OnCreate() {
  if (Floors.empty()) {
    Log::Error(kNoFloor, this);
    return;
  }
  // The cache compares definitions by value, so an obstacle moved since the last load under this
  // key causes a new build.
  Mesh_ = NavMeshCache::Global().Load(Key(), Definition());
  if (!Mesh_) Log::Error(std::string(kBuildFailed) + Key(), this);
}

}  // namespace engine
