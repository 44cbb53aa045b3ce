/*
 * Copies live objects and templates by way of a JSON document. A live object is first written out
 * with WriteObjects, while a template's document comes from the library; BuildObjects then builds
 * either one in the target scene. The public overloads only fill in BuildOptions and choose
 * between CopyLive and CopyTemplate.
 */
#include "engine/core/Instantiate.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// The parent's scene wins over the active one, so a child is built in the scene its parent belongs
// to.
Scene& TargetScene(Transform* parent) {
  return parent ? parent->GetGameObject().GetScene() : World::Get().ActiveScene();
}

GameObject* CopyLive(GameObject& original, const BuildOptions& options) {
  if (!original.IsAlive()) {
    Log::Error("Cannot instantiate a destroyed object");
    return nullptr;
  }
  nlohmann::json doc = WriteObjects({&original});
  auto roots = BuildObjects(doc, TargetScene(options.Parent), options, original.Name());
  return roots.empty() ? nullptr : roots.front();
}

GameObject* CopyTemplate(std::string_view name, const BuildOptions& options) {
  auto doc = TemplateLibrary().Load(name);
  if (!doc) return nullptr;
  auto objects = doc->find("Objects");
  // The order matters: a missing "Objects" gives end(), which must not be dereferenced by the two
  // later tests. An empty array or one with two roots is refused as well.
  if (objects == doc->end() || !objects->is_array() || objects->size() != 1) {
    Log::Error("Template '" + std::string(name) + "' must have exactly one root object");
    return nullptr;
  }
  auto roots = BuildObjects(*doc, TargetScene(options.Parent), options, name);
  return roots.empty() ? nullptr : roots.front();
}
}  // namespace

GameObject* Instantiate(GameObject& original, Transform* parent) {
  BuildOptions o;
  o.Parent = parent;
  return CopyLive(original, o);
}

GameObject* Instantiate(GameObject& original, Vec3 position, float rotation, Transform* parent) {
  BuildOptions o;
  o.Parent = parent;
  // Marks Position and Rotation as given; the overloads without a pose leave this flag unset.
  o.bHasPose = true;
  o.Position = position;
  o.Rotation = rotation;
  return CopyLive(original, o);
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
  BuildOptions o;
  o.Parent = parent;
  return CopyTemplate(templateName, o);
}

GameObject* Instantiate(std::string_view templateName, Vec3 position, float rotation, Transform* parent) {
  BuildOptions o;
  o.Parent = parent;
  o.bHasPose = true;
  o.Position = position;
  o.Rotation = rotation;
  return CopyTemplate(templateName, o);
}

namespace detail {
Component* Counterpart(Component& c, GameObject& copy) {
  // The copy holds the original's live, registered components in order; match
  // by type and rank among components of that type.
  const auto& mine = c.GetGameObject().Components();
  int rank = 0;
  for (Component* x : mine) {
    if (x == &c) break;
    if (x->IsAlive() && typeid(*x) == typeid(c)) ++rank;
  }
  // The rank drops only on a live component of the same exact type. With components A, B, A and
  // `c` the second A, rank is 1: the copy's first A lowers it to 0 and the next A is returned.
  for (Component* y : copy.Components())
    if (y->IsAlive() && typeid(*y) == typeid(c) && rank-- == 0) return y;
  return nullptr;
}
}  // namespace detail

GameObject* TemplateRef::Instantiate(Transform* parent) const {
  if (Name.empty()) {
    Log::Error("Empty template reference");
    return nullptr;
  }
  // The engine:: prefix is needed because this member hides the free functions of the same name.
  return engine::Instantiate(std::string_view(Name), parent);
}

GameObject* TemplateRef::Instantiate(Vec3 position, float rotation, Transform* parent) const {
  if (Name.empty()) {
    Log::Error("Empty template reference");
    return nullptr;
  }
  return engine::Instantiate(std::string_view(Name), position, rotation, parent);
}

}  // namespace engine
