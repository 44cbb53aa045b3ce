#pragma once
// NavMeshSurface: the navigation mesh of a map, built when the map loads
// from the map's floor and the box colliders of its obstacles.
//
// Rules:
// - At creation (so before anything created after it in the scene looks
//   for a mesh) the definition is gathered: the floor rectangles as set,
//   and every box collider under the Obstacles object (inactive ones too),
//   as a box at its world centre, size times world scale and rotation.
// - The mesh comes from NavMeshCache::Global().Load(MapKey, definition)
//   (the scene's name when MapKey is empty), so loading the same map again,
//   or restarting a match on it, never builds again; the mesh becomes the
//   active one that agents take.
// - No floor, or a failed build, logs an error and leaves no mesh.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshDef.h"

namespace engine {

class GameObject;

class NavMeshSurface : public Component {
 public:
  static constexpr std::string_view kNoFloor = "Navigation surface without a floor: no mesh.";
  static constexpr std::string_view kBuildFailed = "Navigation mesh build failed: ";

  std::string MapKey;
  std::vector<RectF> Floors;
  Handle<GameObject> Obstacles;
  float AgentRadius = 0.5f;
  float CellSize = 0.25f;

  template <class A>
  void Reflect(A& a) {
    a.Field("MapKey", MapKey);
    a.Field("Floors", Floors);
    a.Field("Obstacles", Obstacles);
    a.Field("AgentRadius", AgentRadius);
    a.Field("CellSize", CellSize);
  }

  // The definition the mesh is built from, as the scene stands now.
  NavMeshDef Definition() const;
  // The key the mesh is kept under.
  std::string Key() const;
  const std::shared_ptr<const NavMesh>& Mesh() const { return Mesh_; }

 protected:
  void OnCreate() override;

 private:
  std::shared_ptr<const NavMesh> Mesh_;
};

}  // namespace engine
