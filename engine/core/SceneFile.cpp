/*
 * Turns JSON documents into live objects, and live subtrees back into the same JSON. Building runs
 * in passes: BuildObject and its helpers recurse through the entries, creating objects and
 * components while queuing field values in a Build; BuildObjects then applies the queue and runs
 * the creation callbacks. Each file or template instance gets its own FileContext, so its ids are
 * looked up only among its own entries. Writing numbers the living objects and components first
 * and emits them second, so a reference can point forward.
 */
#include "engine/core/SceneFile.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {
constexpr int kMaxTemplateDepth = 8;

// Object and component ids of one file.
class FileContext final : public FieldContext {
 public:
  explicit FileContext(std::string source) : Source(std::move(source)) {}
  Object* Resolve(const json& ref) override {
    if (!ref.is_object()) return nullptr;
    if (auto it = ref.find("Ref"); it != ref.end() && it->is_number_integer()) {
      auto found = Ids.find(it->get<int64_t>());
      return found != Ids.end() && found->second.Get() ? found->second.Get() : nullptr;
    }
    if (auto it = ref.find("Live"); it != ref.end() && it->is_number_unsigned())
      return World::Get().FindById(it->get<uint64_t>());
    return nullptr;
  }
  json Reference(const Object*) override { return nullptr; }

  std::string Source;
  std::unordered_map<int64_t, Handle<Object>> Ids;
};

// A component's field values, held back until every object exists. Fields is a copy, so it does
// not depend on the template document, which is only a local in BuildTemplateInstance.
struct PendingFields {
  Handle<Component> Target;
  const ComponentType* Type;
  json Fields;
  FileContext* Context;
};

// State of one BuildObjects call. Files holds pointers so that each FileContext keeps its address
// while the vector grows; callers up the recursion and PendingFields::Context still refer to them.
struct Build {
  std::vector<std::unique_ptr<FileContext>> Files;
  std::vector<PendingFields> Fields;
  std::vector<Handle<Component>> Created;
};

void RecordId(const json& e, Object& o, FileContext& file) {
  auto it = e.find("Id");
  if (it == e.end()) return;
  if (!it->is_number_integer()) {
    Log::Error("Bad id in '" + file.Source + "'", &o);
    return;
  }
  // emplace keeps the first holder of a duplicate id, so references go to that one.
  if (!file.Ids.emplace(it->get<int64_t>(), Handle<Object>(&o)).second)
    Log::Error("Duplicate id " + std::to_string(it->get<int64_t>()) + " in '" + file.Source + "'", &o);
}

// Sets only the keys present in the entry. BuildTemplateInstance relies on this when it applies an
// instance's keys to a finished root: a template with scale 2 keeps it unless the instance gives a
// Scale.
void ApplyObjectKeys(const json& e, GameObject& go, FileContext& file) {
  FileContext& ctx = file;
  auto bad = [&](const char* key) { Log::Error(std::string("Bad ") + key + " in '" + file.Source + "'", &go); };
  if (auto it = e.find("Name"); it != e.end()) {
    if (it->is_string()) go.SetName(it->get<std::string>()); else bad("Name");
  }
  if (auto it = e.find("Tag"); it != e.end()) {
    if (it->is_string()) go.SetTag(it->get<std::string>()); else bad("Tag");
  }
  if (auto it = e.find("Layer"); it != e.end()) {
    if (it->is_number_integer()) go.SetLayer(it->get<int>()); else bad("Layer");
  }
  if (auto it = e.find("Active"); it != e.end()) {
    if (it->is_boolean()) go.SetActive(it->get<bool>()); else bad("Active");
  }
  Transform& t = go.GetTransform();
  if (auto it = e.find("Position"); it != e.end()) {
    Vec3 p = t.LocalPosition();
    if (FieldCodec<Vec3>::Read(*it, p, ctx)) t.SetLocalPosition(p); else bad("Position");
  }
  if (auto it = e.find("Rotation"); it != e.end()) {
    if (it->is_number()) t.SetLocalRotation(it->get<float>()); else bad("Rotation");
  }
  if (auto it = e.find("Scale"); it != e.end()) {
    Vec2 s = t.LocalScale();
    if (FieldCodec<Vec2>::Read(*it, s, ctx)) t.SetLocalScale(s); else bad("Scale");
  }
}

void AddComponents(const json& list, GameObject& go, FileContext& file, Build& build, bool bOverride) {
  if (!list.is_array()) {
    Log::Error("Bad Components in '" + file.Source + "'", &go);
    return;
  }
  for (const json& ce : list) {
    auto typeIt = ce.is_object() ? ce.find("Type") : ce.end();
    if (!ce.is_object() || typeIt == ce.end() || !typeIt->is_string()) {
      Log::Error("Component without a type in '" + file.Source + "'", &go);
      continue;
    }
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = ComponentRegistry::Get().Find(typeName);
    if (!type) {
      Log::Error("Unknown component type '" + typeName + "' in '" + file.Source + "'", &go);
      continue;
    }
    Component* c = nullptr;
    if (bOverride)  // a template instance overrides fields of its root's component
      for (Component* existing : go.Components())
        if (existing->IsAlive() && typeid(*existing) == *type->Type) {
          c = existing;
          break;
        }
    // Still null for a plain object, or when the template root has no living component of exactly
    // this type. Only new components enter Created, so an overridden one is not listed for its
    // creation callback twice.
    if (!c) {
      c = type->Create();
      World::Get().Attach(go, c);
      build.Created.emplace_back(c);
    }
    if (auto it = ce.find("Enabled"); it != ce.end()) {
      if (it->is_boolean()) c->SetEnabled(it->get<bool>());
      else Log::Error("Bad Enabled in '" + file.Source + "'", &go);
    }
    // The id goes to the file that holds this entry, so an outer file can refer to a template's
    // component by its own id.
    RecordId(ce, *c, file);
    if (auto it = ce.find("Fields"); it != ce.end()) {
      // The queue is applied in order: a template's own fields were pushed earlier, so the
      // instance's values come after them.
      if (it->is_object())
        build.Fields.push_back({Handle<Component>(c), type, *it, &file});
      else
        Log::Error("Bad Fields of component '" + typeName + "' in '" + file.Source + "'", &go);
    }
  }
}

GameObject* BuildObject(const json& e, Scene& scene, Transform* parent, FileContext& file, Build& build, int depth);

void BuildChildren(const json& e, GameObject& go, Scene& scene, FileContext& file, Build& build, int depth) {
  auto it = e.find("Children");
  if (it == e.end()) return;
  if (!it->is_array()) {
    Log::Error("Bad Children in '" + file.Source + "'", &go);
    return;
  }
  for (const json& child : *it) BuildObject(child, scene, &go.GetTransform(), file, build, depth);
}

// Builds the template's root through BuildObject, then applies the instance's own keys, components
// and children to it. The entry must contain "Template", which BuildObject checks: operator[] on a
// const json does not allow a missing key.
GameObject* BuildTemplateInstance(const json& e, Scene& scene, Transform* parent, FileContext& file, Build& build,
                                  int depth) {
  const json& nameJson = e["Template"];
  if (!nameJson.is_string()) {
    Log::Error("Bad Template in '" + file.Source + "'");
    return nullptr;
  }
  const std::string name = nameJson.get<std::string>();
  // Depth counts templates inside templates, not levels of children. Instances at depths 0 to 7 go
  // ahead and one at depth 8 is refused, which ends a template that contains itself.
  if (depth >= kMaxTemplateDepth) {
    Log::Error("Templates nested too deep at '" + name + "' in '" + file.Source + "'");
    return nullptr;
  }
  auto doc = TemplateLibrary().Load(name);
  if (!doc) return nullptr;
  auto objects = doc->find("Objects");
  if (objects == doc->end() || !objects->is_array() || objects->size() != 1) {
    Log::Error("Template '" + name + "' must have exactly one root object");
    return nullptr;
  }
  // A fresh context per instance keeps ids apart: two copies of one template may both use id 1,
  // and each resolves its own.
  build.Files.push_back(std::make_unique<FileContext>(name));
  FileContext& inner = *build.Files.back();
  GameObject* root = BuildObject((*objects)[0], scene, parent, inner, build, depth + 1);
  if (!root) return nullptr;
  ApplyObjectKeys(e, *root, file);
  RecordId(e, *root, file);
  if (auto it = e.find("Components"); it != e.end()) AddComponents(*it, *root, file, build, true);
  BuildChildren(e, *root, scene, file, build, depth);
  return root;
}

GameObject* BuildObject(const json& e, Scene& scene, Transform* parent, FileContext& file, Build& build, int depth) {
  if (!e.is_object()) {
    Log::Error("Bad object entry in '" + file.Source + "'");
    return nullptr;
  }
  if (e.contains("Template")) return BuildTemplateInstance(e, scene, parent, file, build, depth);
  GameObject* go = World::Get().NewObject("GameObject", &scene);
  // Parented before the keys are applied, so Position, Rotation and Scale in the entry are
  // relative to the parent.
  if (parent) go->GetTransform().SetParent(parent, false);
  ApplyObjectKeys(e, *go, file);
  RecordId(e, *go, file);
  if (auto it = e.find("Components"); it != e.end()) AddComponents(*it, *go, file, build, false);
  BuildChildren(e, *go, scene, file, build, depth);
  return go;
}

// ---- writing ------------------------------------------------------------------

class WriteContext final : public FieldContext {
 public:
  Object* Resolve(const json&) override { return nullptr; }
  // Gives a numbered target a Ref and any other a Live id. If a copied object refers to its own
  // child, the copy refers to the copied child; if it refers to something outside, the copy refers
  // to that same live object.
  json Reference(const Object* target) override {
    if (!target) return nullptr;
    auto it = Ids.find(target);
    if (it != Ids.end()) return json{{"Ref", it->second}};
    return json{{"Live", target->InstanceId()}};
  }
  std::unordered_map<const Object*, int64_t> Ids;
  int64_t Next = 1;
};

// Numbers an object, its living components, then its children in depth. A root with two components
// and one child gets 1, then 2 and 3, and the child 4. A dead object is skipped with its whole
// subtree.
void AssignIds(GameObject& go, WriteContext& ctx) {
  if (!go.IsAlive()) return;
  ctx.Ids[&go] = ctx.Next++;
  for (Component* c : go.Components())
    if (c->IsAlive()) ctx.Ids[c] = ctx.Next++;
  for (Transform* child : go.GetTransform().Children()) AssignIds(child->GetGameObject(), ctx);
}

// Skips dead objects and components just as AssignIds does, so the ids it looks up have been
// assigned.
json WriteObject(GameObject& go, WriteContext& ctx) {
  const Transform& t = go.GetTransform();
  json e = {{"Id", ctx.Ids[&go]},
            {"Name", go.Name()},
            {"Tag", go.Tag()},
            {"Layer", go.Layer()},
            {"Active", go.ActiveSelf()},
            {"Position", FieldCodec<Vec3>::Write(t.LocalPosition(), ctx)},
            {"Rotation", t.LocalRotation()},
            {"Scale", FieldCodec<Vec2>::Write(t.LocalScale(), ctx)}};
  json comps = json::array();
  for (Component* c : go.Components()) {
    if (!c->IsAlive()) continue;
    const ComponentType* type = ComponentRegistry::Get().Find(typeid(*c));
    if (!type) {
      Log::Error("Cannot copy component of unregistered type '" + SimpleTypeName(typeid(*c)) + "'", &go);
      continue;
    }
    json fields = json::object();
    FieldArchive archive(false, fields, ctx, type->Name, c);
    type->Serialize(*c, archive);
    comps.push_back({{"Type", type->Name}, {"Id", ctx.Ids[c]}, {"Enabled", c->Enabled()}, {"Fields", fields}});
  }
  e["Components"] = std::move(comps);
  json children = json::array();
  for (Transform* child : t.Children())
    if (child->GetGameObject().IsAlive()) children.push_back(WriteObject(child->GetGameObject(), ctx));
  e["Children"] = std::move(children);
  return e;
}
}  // namespace

std::vector<GameObject*> BuildObjects(const json& doc, Scene& scene, const BuildOptions& options,
                                      std::string_view source) {
  std::vector<GameObject*> roots;
  auto objects = doc.is_object() ? doc.find("Objects") : doc.end();
  if (objects == doc.end() || !objects->is_array()) {
    Log::Error("No Objects list in '" + std::string(source) + "'");
    return roots;
  }
  Build build;
  build.Files.push_back(std::make_unique<FileContext>(std::string(source)));
  FileContext& file = *build.Files.back();
  for (const json& e : *objects)
    if (GameObject* go = BuildObject(e, scene, options.Parent, file, build, 0)) {
      roots.push_back(go);
      // The pose replaces the file's position and rotation but not its scale. The setters take
      // world values, so a root under options.Parent still lands at Position.
      if (options.bHasPose) {
        go->GetTransform().SetPosition(options.Position);
        go->GetTransform().SetRotation(options.Rotation);
      }
    }
  // Every object exists: set fields (references resolve), then wake components.
  for (PendingFields& p : build.Fields) {
    Component* c = p.Target.Get();
    if (!c) continue;
    FieldArchive archive(true, p.Fields, *p.Context, p.Type->Name, c);
    p.Type->Serialize(*c, archive);
    archive.ReportUnknownFields();
  }
  // With all fields applied, a callback can read other components loaded with it. Each handle is
  // checked in turn because an earlier callback may destroy a later component.
  for (auto& h : build.Created)
    if (Component* c = h.Get()) World::Get().RunCreate(*c);
  return roots;
}

json WriteObjects(const std::vector<GameObject*>& roots) {
  WriteContext ctx;
  // All roots are numbered before any is written, so a reference from the first root to the second
  // becomes a Ref.
  for (GameObject* r : roots)
    if (r) AssignIds(*r, ctx);
  json objects = json::array();
  for (GameObject* r : roots)
    if (r && r->IsAlive()) objects.push_back(WriteObject(*r, ctx));
  return json{{"Objects", std::move(objects)}};
}

}  // namespace engine
