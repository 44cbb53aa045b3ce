/*
 * Keeps sets of ready-made game objects under text tags, so play can borrow and return them
 * instead of creating and destroying them. Init turns the configured pools into live ones, each
 * with a queue of free objects and a table of objects in use indexed by PoolID. Taking an object
 * moves it from the queue to its table slot and enables it; returning it empties the slot,
 * disables it and queues it again. The static calls reach the pools through the shared Instance,
 * and an object finds its way back by the tag and id stamped on it. Objects with a lifetime return
 * themselves from their frame update.
 */
#include "game/framework/TheObjectPool.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "game/framework/ExtensionMethods.h"

using ResizePolicyNames = engine::EnumFieldNames<game::TheObjectPool::Pool::ResizePolicy>;

// Names are matched exactly, including case; an unknown one gives none rather than a default
// policy.
std::optional<game::TheObjectPool::Pool::ResizePolicy> ResizePolicyNames::Parse(std::string_view s) {
  using P = game::TheObjectPool::Pool::ResizePolicy;
  if (s == "LIMIT") return P::LIMIT;
  if (s == "REUSE") return P::REUSE;
  if (s == "GROW") return P::GROW;
  return std::nullopt;
}

std::string_view ResizePolicyNames::Name(game::TheObjectPool::Pool::ResizePolicy p) {
  using P = game::TheObjectPool::Pool::ResizePolicy;
  switch (p) {
    case P::LIMIT: return "LIMIT";
    case P::REUSE: return "REUSE";
    case P::GROW: return "GROW";
  }
  // Reached only by a value outside the three enumerators, which is then written as "LIMIT".
  return "LIMIT";
}

ENGINE_REGISTER_COMPONENT(game::TheObjectPool)
ENGINE_REGISTER_COMPONENT(game::PoolObject)

namespace game {

namespace {

constexpr std::string_view kNoManagerOnPutBack =
    "[ERROR] Trying to Put Back object to Pool -> But there is no TheObjectPool exists.";
constexpr std::string_view kMissingPoolObject = "[ERROR] Missing PoolObject component! ";
constexpr std::string_view kAddFailed = "[ERROR] Error while adding objects to the pool!";
constexpr std::string_view kNoPool = " [ERROR] Unable to Find Pool with TAG: ";
constexpr std::string_view kNullReturn = "[ERROR] Trying to return NULL Object to the pool!";
constexpr std::string_view kCantShrink = "[ERROR] Unable to shrink Array! You may implement it if you want!";
constexpr std::string_view kDestroyedGo = "[ERROR] Custom Destroy on Destroed Game Object";

// to_chars writes the shortest text that reads back as the same float, such as "0.5", independent
// of the locale. It adds no terminating NUL, so the length comes from r.ptr.
std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Whether the template's root (following "Template" copies of other
// templates) has a component of that type.
bool TemplateHasComponent(std::string_view templateName, std::string_view type, int depth = 0) {
  // The depth limit ends the search when templates refer to each other in a circle; the first
  // template and up to eight further links are examined.
  if (depth > 8 || !engine::TemplateLibrary().Exists(templateName)) return false;
  auto doc = engine::TemplateLibrary().Load(templateName);
  if (!doc || !doc->is_object()) return false;
  auto objects = doc->find("Objects");
  if (objects == doc->end() || !objects->is_array() || objects->empty() || !(*objects)[0].is_object()) return false;
  // The first entry of "Objects" is taken as the root, so a component found only on a later entry
  // does not count.
  const nlohmann::json& root = (*objects)[0];
  if (auto c = root.find("Components"); c != root.end() && c->is_array())
    for (const auto& comp : *c)
      if (comp.is_object() && comp.value("Type", std::string()) == type) return true;
  if (auto t = root.find("Template"); t != root.end() && t->is_string())
    return TemplateHasComponent(t->get<std::string>(), type, depth + 1);
  return false;
}

// The interface is optional: null means the object has no begin and end hooks, and callers then
// skip them.
TheObjectPool::IPoolObject* PoolInterface(engine::GameObject& go) {
  return go.GetComponent<TheObjectPool::IPoolObject>();
}

}  // namespace

// ---- Pool -------------------------------------------------------------------

std::string TheObjectPool::Pool::ToString() const {
  return "Tag: " + Tag + " Template: " + Template.Name + " Size: " + std::to_string(Size) +
         " Resize: " + std::string(engine::EnumFieldNames<ResizePolicy>::Name(Resize));
}

// ---- GOPool -----------------------------------------------------------------

TheObjectPool::GOPool::GOPool(std::string tag, engine::TemplateRef templateRef, int size, ResizePolicy resize,
                              engine::GameObject* parent) {
  // A pool without a template, tag or size is registered but never gives
  // out an object.
  if (size < 1 || templateRef.Empty() || tag.empty()) return;
  Template = std::move(templateRef);
  Tag = std::move(tag);
  // The table gets its full size before any object is made, so ids 0 to size - 1 all have a slot.
  // A pool of 3 hands out ids 0, 1 and 2.
  ObjectsInUse.resize(static_cast<std::size_t>(size));
  Resize = resize;
  Parent = parent;
  engine::GameObject* holder = engine::GameObject::Create(Tag);
  if (parent) holder->GetTransform().SetParent(&parent->GetTransform(), false);
  PoolTransformn = holder;
  // The first failure ends the filling, since the next copy comes from the same template. The
  // table keeps its full size even when fewer objects were made.
  for (int id = 0; id < size; ++id)
    if (!AddNewObject(id)) break;
}

// Makes one copy under the holder, stamps it with its tag and id, and queues it disabled. The
// in-use table is not touched, so the caller must see that a slot for `id` exists before the
// object is handed out.
bool TheObjectPool::GOPool::AddNewObject(int id) {
  engine::GameObject* holder = PoolTransformn.Get();
  engine::GameObject* go = holder ? engine::Instantiate(Template.Name, &holder->GetTransform()) : nullptr;
  if (!go) {
    engine::Log::Error(kAddFailed);
    return false;
  }
  PoolObject* po = go->GetComponent<PoolObject>();
  if (!po) {
    // Not poolable: nobody could ever return it, so it does not stay around.
    engine::Destroy(go);
    return false;
  }
  po->PoolTag = Tag;
  po->PoolID = id;
  go->SetActive(false);
  AvailableObjects.push_back(po);
  return true;
}

// Only growth is accepted; a size equal to the present one is refused and logged too.
void TheObjectPool::GOPool::ResizeInUse(int newSize) {
  if (newSize <= Capacity()) {
    engine::Log::Error(kCantShrink);
    return;
  }
  ObjectsInUse.resize(static_cast<std::size_t>(newSize));
}

// The object is placed before it is enabled, so code that runs on enabling already sees the new
// position and rotation. PoolID must be a valid slot index here.
void TheObjectPool::GOPool::Activate(PoolObject& object, engine::Vec3 position, float rotation) {
  engine::GameObject& go = object.GetGameObject();
  go.GetTransform().SetPosition(position);
  go.GetTransform().SetRotation(rotation);
  // Enabling stamps ActivationTime and restarts Timer (PoolObject::OnEnable).
  go.SetActive(true);
  // The slot is filled before PoolBeginPlay, so a hook that returns the object at once is
  // recognised by PutBack as returning one in use.
  ObjectsInUse[static_cast<std::size_t>(object.PoolID)] = &object;
  if (IPoolObject* ip = PoolInterface(go)) ip->PoolBeginPlay();
}

engine::GameObject* TheObjectPool::GOPool::Get(engine::Vec3 position, float rotation) {
  // Objects destroyed behind the pool's back are dropped from the queue.
  auto dropDead = [this] {
    while (!AvailableObjects.empty() && !AvailableObjects.front()) AvailableObjects.pop_front();
  };
  dropDead();
  if (AvailableObjects.empty()) {
    switch (Resize) {
      case ResizePolicy::LIMIT:
        break;
      case ResizePolicy::REUSE: {
        int latest = -1;
        float latestTime = 0.0f;
        for (int i = 0; i < Capacity(); ++i) {
          PoolObject* o = ObjectsInUse[static_cast<std::size_t>(i)].Get();
          if (!o) continue;
          if (latest < 0 || o->ActivationTime > latestTime) {
            latest = i;
            latestTime = o->ActivationTime;
          }
        }
        // With no live object in the table `latest` is still -1; the call then logs an error, the
        // queue stays empty and Get returns null.
        RemoveObjectFromUse(latest);
        break;
      }
      case ResizePolicy::GROW: {
        // The new id is the first one past the table: with 4 slots the object gets id 4 and the
        // table grows to 5. The table grows only after the object was made, so a failed copy
        // leaves no extra slot.
        const int id = Capacity();
        if (!Template.Empty() && AddNewObject(id)) ResizeInUse(id + 1);
        break;
      }
    }
    dropDead();
  }
  if (AvailableObjects.empty()) return nullptr;
  PoolObject* object = AvailableObjects.front().Get();
  // The object leaves the queue before it is activated, so a PoolBeginPlay that asks this pool for
  // another object cannot receive the same one.
  AvailableObjects.pop_front();
  Activate(*object, position, rotation);
  return &object->GetGameObject();
}

// Takes an object back by slot rather than by reference, for the pool's own use when the queue has
// run dry. It runs the end hook and queues the object, but leaves its parent unchanged.
void TheObjectPool::GOPool::RemoveObjectFromUse(int index) {
  PoolObject* object = index >= 0 && index < Capacity() ? ObjectsInUse[static_cast<std::size_t>(index)].Get() : nullptr;
  if (!object) {
    engine::Log::Error("[ERROR] RemoveObjectFromUse:( " + Tag + " " + std::to_string(index));
    return;
  }
  if (IPoolObject* ip = PoolInterface(object->GetGameObject())) ip->PoolEndPlay();
  ObjectsInUse[static_cast<std::size_t>(index)] = nullptr;
  object->GetGameObject().SetActive(false);
  AvailableObjects.push_back(object);
}

void TheObjectPool::GOPool::PutBack(PoolObject& object) {
  const int id = object.PoolID;
  // The id is checked before it is used as an index, because PoolID is read from the object
  // itself.
  if (id < 0 || id >= Capacity()) {
    engine::Log::Error("[ERROR] ObjectsInUse Capacity is nit proper! PoolID: " + std::to_string(id) +
                       " Capacity: " + std::to_string(Capacity()));
    return;
  }
  // Already free (or the slot holds another object): nothing to do.
  if (ObjectsInUse[static_cast<std::size_t>(id)].Get() != &object) return;
  // The slot is emptied first, so a PoolEndPlay that returns the object
  // again finds it free.
  ObjectsInUse[static_cast<std::size_t>(id)] = nullptr;
  engine::GameObject& go = object.GetGameObject();
  if (IPoolObject* ip = PoolInterface(go)) ip->PoolEndPlay();
  // An object attached to something else during play goes back under the holder, so it no longer
  // moves or disappears with that other parent.
  if (engine::GameObject* holder = PoolTransformn.Get())
    if (go.GetTransform().Parent() != &holder->GetTransform()) go.GetTransform().SetParent(&holder->GetTransform());
  go.SetActive(false);
  // Returned objects join the back while Get takes from the front, so the object that has been
  // free longest is used next.
  AvailableObjects.push_back(&object);
}

// Affects only objects in use; a free object or an id out of range is ignored. Switching an object
// off here does not return it: it keeps its slot.
void TheObjectPool::GOPool::SetActive(int poolId, bool bActive) {
  if (PoolObject* o = InUse(poolId)) o->GetGameObject().SetActive(bActive);
}

// Null covers an id out of range, an empty slot and an object that has since been destroyed.
PoolObject* TheObjectPool::GOPool::InUse(int poolId) const {
  if (poolId < 0 || poolId >= Capacity()) return nullptr;
  return ObjectsInUse[static_cast<std::size_t>(poolId)].Get();
}

// Destroys free and used objects alike without calling PoolEndPlay. The table keeps its size, so a
// GROW pool that had 5 slots gives its next object id 5.
void TheObjectPool::GOPool::Clear() {
  for (auto& h : AvailableObjects)
    if (PoolObject* o = h.Get()) engine::Destroy(&o->GetGameObject());
  for (auto& h : ObjectsInUse)
    if (PoolObject* o = h.Get()) engine::Destroy(&o->GetGameObject());
  AvailableObjects.clear();
  for (auto& h : ObjectsInUse) h = nullptr;
}

// Counts the children of the holder, so an object attached elsewhere during play is not included
// until it returns.
int TheObjectPool::GOPool::Count() const {
  engine::GameObject* holder = PoolTransformn.Get();
  return holder ? holder->GetTransform().ChildCount() : 0;
}

// ---- TheObjectPool: instance ------------------------------------------------

void TheObjectPool::Init() {
  if (!SceneObjects.empty()) {
    // The dictionary exists only when scene objects are listed; GetSceneObject checks for that
    // before searching.
    SceneObjDic.emplace();
    for (const auto& h : SceneObjects)
      if (engine::GameObject* go = h.Get()) SceneObjDic->emplace(go->Name(), h);  // the first of a name stays
  }
  for (const Pool& p : Pools) InitSinglePool(&p);
}

// Builds the live pool for one record. The record is needed only during the call, because the pool
// receives its own tag and template, so RuntimeAdd can pass a local one.
void TheObjectPool::InitSinglePool(const Pool* PObject) {
  if (!PObject) return;
  if (!PoolDict) PoolDict.emplace();
  if (PObject->Template.Empty()) return;
  // The template's data is checked before anything is created, so a template that cannot be pooled
  // costs one log line instead of a copy that is made and destroyed.
  if (!TemplateHasComponent(PObject->Template.Name, "PoolObject")) {
    engine::Log::Error(std::string(kMissingPoolObject) + PObject->ToString());
    return;
  }
  // The first pool of a tag stays and later ones are ignored without a log. The test comes before
  // the constructor, which would already create the objects.
  if (PoolDict->count(PObject->Tag)) return;
  PoolDict->emplace(PObject->Tag, std::make_unique<GOPool>(PObject->Tag, PObject->Template, PObject->Size,
                                                           PObject->Resize, &GetGameObject()));
}

// The pool is live when this returns, with the template's name as its tag. It is not entered in
// Pools.
void TheObjectPool::RuntimeAdd(const engine::TemplateRef& Template, int Amount, ResizePolicy ResizeToSet) {
  if (Template.Empty()) return;
  Pool p{Template.Name, Template, Amount, ResizeToSet};
  InitSinglePool(&p);
}

// Only extends the configured list; the objects appear when Init walks it. A pool wanted after
// that needs RuntimeAdd.
void TheObjectPool::Add(const engine::TemplateRef& Template, int Amount, ResizePolicy ResizeToSet) {
  if (Template.Empty()) return;
  for (const Pool& p : Pools)
    if (p.Tag == Template.Name) return;
  Pools.push_back(Pool{Template.Name, Template, Amount, ResizeToSet});
}

TheObjectPool::GOPool* TheObjectPool::FindPool(std::string_view Tag) const {
  if (!PoolDict) return nullptr;
  auto it = PoolDict->find(Tag);
  return it == PoolDict->end() ? nullptr : it->second.get();
}

TheObjectPool::GOPool* TheObjectPool::FindPoolOrLog(std::string_view Tag) const {
  GOPool* pool = FindPool(Tag);
  if (!pool) engine::Log::Error(GetGameObject().Name() + std::string(kNoPool) + std::string(Tag), &GetGameObject());
  return pool;
}

// ---- TheObjectPool: static --------------------------------------------------

engine::GameObject* TheObjectPool::Get(std::string_view Tag) { return Get(Tag, engine::Vec3{}, 0.0f); }

engine::GameObject* TheObjectPool::Get(std::string_view Tag, engine::Vec3 Position, float Rotation) {
  if (!Exist() || Tag.empty()) return nullptr;
  // An unknown tag is logged, whereas a missing manager or an empty tag gives null silently.
  GOPool* pool = Instance->FindPoolOrLog(Tag);
  return pool ? pool->Get(Position, Rotation) : nullptr;
}

// An effect outside the camera's view is not taken from its pool at all, and neither is one
// requested without a camera. Null is therefore a normal answer that callers must accept.
engine::GameObject* TheObjectPool::PlayVFX(std::string_view StrID, engine::Vec3 Pos, float Rot) {
  if (!Exist()) return nullptr;
  engine::Camera* cam = Instance->Cam.Get();
  if (!cam || !ExtensionMethods::IsOnScreen(cam, Pos)) return nullptr;
  return Get(StrID, Pos, Rot);
}

void TheObjectPool::PutBack(PoolObject* PObject) {
  if (!Exist()) {
    engine::Log::Error(kNoManagerOnPutBack);
    return;
  }
  // The object must be alive before its PoolTag is read on the last line.
  if (!engine::IsAlive(PObject)) {
    engine::Log::Error(kNullReturn);
    return;
  }
  if (GOPool* pool = Instance->FindPoolOrLog(PObject->PoolTag)) pool->PutBack(*PObject);
}

void TheObjectPool::SetActive(std::string_view Tag, PoolObject* PObject, bool bActive) {
  if (!Exist() || Tag.empty() || !engine::IsAlive(PObject)) return;
  // The lookup goes by PoolID through the in-use table, so an object waiting in the queue cannot
  // be enabled this way.
  if (GOPool* pool = Instance->FindPool(Tag)) pool->SetActive(PObject->PoolID, bActive);
}

engine::GameObject* TheObjectPool::GetSceneObject(std::string_view Tag) {
  if (!Exist() || Tag.empty() || !Instance->SceneObjDic) return nullptr;
  auto it = Instance->SceneObjDic->find(Tag);
  return it == Instance->SceneObjDic->end() ? nullptr : it->second.Get();
}

// The pointer refers to the string inside Materials, so it holds only while that list is
// unchanged.
const std::string* TheObjectPool::GetMaterial(int Index) {
  if (!Exist() || Index < 0 || Index >= static_cast<int>(Instance->Materials.size())) return nullptr;
  return &Instance->Materials[static_cast<std::size_t>(Index)];
}

engine::Transform* TheObjectPool::GetTransform() {
  return Exist() ? &Instance->GetGameObject().GetTransform() : nullptr;
}

// ---- PoolObject -------------------------------------------------------------

std::string PoolObject::ToString() const {
  return PoolTag + " " + std::to_string(PoolID) + " Time: " + FloatText(ActivationTime);
}

// Runs at each enabling, so a reused object starts with a full lifetime instead of the remainder
// of its last use.
void PoolObject::OnEnable() {
  ActivationTime = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  Timer = 0.0f;
}

void PoolObject::Update() {
  // A lifetime of zero or less means the object never returns by itself.
  if (Lifetime <= 0.0f) return;
  Timer += engine::Time::DeltaTime();
  // The return happens on the first frame that reaches the limit: with a lifetime of 0.5 and
  // frames of 0.2 the timer reads 0.2, 0.4, then 0.6, and the third frame returns it.
  if (Timer >= Lifetime) {
    PoolExtensionMethods::PoolDestroy(&GetGameObject());
    Timer = 0.0f;
  }
}

// ---- PoolExtensionMethods ---------------------------------------------------

engine::GameObject* PoolExtensionMethods::PoolInstantiate(engine::GameObject*, std::string_view PoolTag,
                                                          engine::Vec3 Position, float Rotation) {
  return TheObjectPool::Get(PoolTag, Position, Rotation);
}

// A pooled object is switched through its pool, so the call has no effect while it is free; any
// other object is switched directly.
void PoolExtensionMethods::PoolSetActive(engine::GameObject* GO, bool bActive) {
  if (!engine::IsAlive(GO)) {
    engine::Log::Error(kDestroyedGo);
    return;
  }
  if (PoolObject* po = GO->GetComponent<PoolObject>())
    TheObjectPool::SetActive(po->PoolTag, po, bActive);
  else
    GO->SetActive(bActive);
}

// Callers need not know whether an object is pooled: one with a PoolObject goes back to its pool,
// any other is destroyed.
void PoolExtensionMethods::PoolDestroy(engine::GameObject* GO) {
  if (!engine::IsAlive(GO)) {
    engine::Log::Error(std::string(kDestroyedGo) + " " + (GO ? GO->Name() : std::string("null")), GO);
    return;
  }
  if (PoolObject* po = GO->GetComponent<PoolObject>())
    TheObjectPool::PutBack(po);
  else
    engine::Destroy(GO);
}

}  // namespace game
