#pragma once
// Built meshes kept by map, and the mesh that agents use by default.
//
// Rules:
// - `Load(key, def)` builds the mesh of a map the first time and hands back
//   the same mesh for the same key and definition afterwards, so restarting
//   a match on the same map never builds again. A key asked for with a
//   different definition is built anew (the map changed).
// - Keys are kept in a sorted map: nothing depends on hash order.
// - The active mesh is the one agents take when they have none of their own;
//   `Load` makes its mesh active. Agents keep the mesh they were placed on
//   alive until they are moved onto another.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshCache {
 public:
  static NavMeshCache& Global();

  // The map's mesh, built when missing or when `def` changed; null when the
  // build fails (the error is logged, and no mesh is active then). Makes it
  // the active mesh.
  std::shared_ptr<const NavMesh> Load(std::string_view key, const NavMeshDef& def);
  std::shared_ptr<const NavMesh> Find(std::string_view key) const;

  const std::shared_ptr<const NavMesh>& Active() const { return Active_; }
  void SetActive(std::shared_ptr<const NavMesh> mesh) { Active_ = std::move(mesh); }

  int Size() const { return static_cast<int>(Meshes_.size()); }
  // Forgets every mesh and the active one (tests, shutdown).
  void Clear();

 private:
  struct Entry {
    NavMeshDef Def;
    std::shared_ptr<const NavMesh> Mesh;
  };
  std::map<std::string, Entry, std::less<>> Meshes_;
  std::shared_ptr<const NavMesh> Active_;
};

}  // namespace engine
