/*
 * Looks meshes up by key and definition, building on a miss, and hands out shared ownership, so
 * replacing or clearing an entry never frees a mesh that a caller still holds.
 */
#include "engine/nav/NavMeshCache.h"

namespace engine {

NavMeshCache& NavMeshCache::Global() {
  static NavMeshCache cache;
  return cache;
}

std::shared_ptr<const NavMesh> NavMeshCache::Load(std::string_view key, const NavMeshDef& def) {
  auto it = Meshes_.find(key);
  if (it == Meshes_.end() || !(it->second.Def == def)) {
    std::shared_ptr<const NavMesh> mesh = NavMesh::Build(def);
    // A failed rebuild returns before the entry is touched, so Find still gives the mesh of the
    // earlier definition.
    if (!mesh) {
      Active_.reset();  // agents must not walk the previous map's mesh
      return nullptr;
    }
    if (it == Meshes_.end())
      it = Meshes_.emplace(std::string(key), Entry{def, std::move(mesh)}).first;
    else
      it->second = Entry{def, std::move(mesh)};
  }
  Active_ = it->second.Mesh;
  return Active_;
}

std::shared_ptr<const NavMesh> NavMeshCache::Find(std::string_view key) const {
  auto it = Meshes_.find(key);
  return it == Meshes_.end() ? nullptr : it->second.Mesh;
}

void NavMeshCache::Clear() {
  Meshes_.clear();
  Active_.reset();
}

}  // namespace engine
