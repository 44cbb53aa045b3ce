#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/loop/Scheduler.h"

namespace engine {

namespace {
constexpr const char* kDdolName = "DontDestroyOnLoad";

// The children of `go` as life tokens: callbacks run during a walk may
// re-parent children or release them (DestroyImmediate), so the walk goes
// over a copy and skips a child whose memory is gone. Handles would not do:
// they read a child that is merely marked destroyed as absent too.
std::vector<std::shared_ptr<LifeToken>> ChildLives(GameObject& go) {
  std::vector<std::shared_ptr<LifeToken>> lives;
  for (Transform* c : go.GetTransform().Children()) lives.push_back(c->GetGameObject().Life());
  return lives;
}

// The object, or nullptr once its memory is released.
GameObject* IfNotReleased(const std::shared_ptr<LifeToken>& life) { return static_cast<GameObject*>(life->Ptr); }

template <class F>
void ForSubtree(GameObject& go, F&& fn) {
  fn(go);
  for (const auto& life : ChildLives(go))
    if (GameObject* child = IfNotReleased(life)) ForSubtree(*child, fn);
}

GameObject* AsGameObject(Object& o) { return dynamic_cast<GameObject*>(&o); }
}  // namespace

void Destroy(Object* object) {
  if (object) World::Get().MarkDestroyed(*object);
}

void DestroyImmediate(Object* object) {
  if (object) World::Get().DestroyNow(*object);
}

void DontDestroyOnLoad(Object* object) {
  if (!IsAlive(object)) return;
  GameObject* go = AsGameObject(*object);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(object)) go = &c->GetGameObject();
  if (!go) return;
  GameObject& root = go->GetTransform().Root().GetGameObject();
  World& w = World::Get();
  if (&root.GetScene() != &w.DontDestroyOnLoadScene()) w.MoveToScene(root, w.DontDestroyOnLoadScene());
}

std::vector<GameObject*> AllRootObjects() {
  std::vector<GameObject*> out;
  for (Scene* s : World::Get().LoadedScenes())
    out.insert(out.end(), s->RootObjects().begin(), s->RootObjects().end());
  return out;
}

World& World::Get() {
  static World instance;
  return instance;
}

World::World() {
  Log::SetContextNamer([](const Object* o) { return o ? o->Name() : std::string(); });
  Scenes_.push_back(std::make_unique<Scene>(NextSceneId_++, "Untitled"));
  Active_ = Scenes_.back().get();
  Scenes_.push_back(std::make_unique<Scene>(NextSceneId_++, kDdolName));
  Ddol_ = Scenes_.back().get();
}

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : Scenes_)
    if (s->bLoaded_ && s.get() != Ddol_) out.push_back(s.get());
  out.push_back(Ddol_);
  return out;
}

Scene* World::FindScene(std::string_view name) const {
  for (const auto& s : Scenes_)
    if (s->bLoaded_ && s->Name_ == name) return s.get();
  return nullptr;
}

Scene& World::CreateScene(std::string name, bool bMakeActive) {
  Scenes_.push_back(std::make_unique<Scene>(NextSceneId_++, std::move(name)));
  Scene& s = *Scenes_.back();
  if (bMakeActive) Active_ = &s;
  return s;
}

void World::UnloadScene(Scene& scene) {
  if (&scene == Ddol_) return;
  auto roots = scene.Roots_;
  for (GameObject* r : roots) MarkDestroyed(*r);
  scene.bLoaded_ = false;
  if (Active_ == &scene) {
    Active_ = nullptr;
    for (const auto& s : Scenes_)
      if (s->bLoaded_ && s.get() != Ddol_) Active_ = s.get();
    if (!Active_) Active_ = &CreateScene("Untitled", true);
  }
}

GameObject* World::NewObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *Active_;
  auto* go = new GameObject(std::move(name));
  go->Scene_ = &target;
  target.Roots_.push_back(go);
  return go;
}

void World::Attach(GameObject& go, Component* c) {
  c->Owner_ = &go;
  go.Components_.push_back(c);
  c->BehaviourIndex_ = Behaviours_.size();
  Behaviours_.push_back(c);
}

void World::RunCreate(Component& c) {
  if (c.bCreated_ || !c.IsAlive()) return;
  c.bCreated_ = true;
  Handle<Component> self(&c);
  c.OnCreate();
  if (!self) return;
  PendingStart_.push_back(&c);
  UpdateEnabledState(c);
}

void World::UpdateEnabledState(Component& c) {
  const bool bShould = c.bCreated_ && !c.bDestroyCalled_ && c.IsActiveAndEnabled();
  if (bShould && !c.bEnabledCalled_) {
    c.bEnabledCalled_ = true;
    c.OnEnable();
  } else if (!bShould && c.bEnabledCalled_) {
    c.bEnabledCalled_ = false;
    Scheduler::Get().StopOwnedBy(c.Life().get());
    c.OnDisable();
  }
}

void World::SetComponentEnabled(Component& c, bool bEnabled) {
  if (c.bEnabled_ == bEnabled) return;
  c.bEnabled_ = bEnabled;
  if (c.IsAlive()) UpdateEnabledState(c);
}

void World::RefreshActive(GameObject& go) {
  const Transform* parent = go.GetTransform().Parent();
  const bool bNew = go.bActiveSelf_ && (!parent || parent->GetGameObject().bActiveInHierarchy_);
  if (bNew == go.bActiveInHierarchy_) return;
  go.bActiveInHierarchy_ = bNew;
  Handle<GameObject> keep(&go);
  for (size_t i = 0; i < go.Components_.size(); ++i)
    if (go.Components_[i]->IsAlive()) UpdateEnabledState(*go.Components_[i]);
  for (const auto& life : ChildLives(go))
    if (GameObject* child = IfNotReleased(life)) RefreshActive(*child);
}

void World::MarkDestroyed(Object& object) {
  if (!object.IsAlive()) return;
  if (GameObject* go = AsGameObject(object)) {
    ForSubtree(*go, [](GameObject& g) {
      // Index loop: death callbacks and the destructors of stopped task
      // frames may add components to this object.
      for (size_t i = 0; i < g.Components_.size(); ++i) {
        Component* c = g.Components_[i];
        if (!c->IsAlive()) continue;
        c->MarkDead();
        Scheduler::Get().StopOwnedBy(c->Life().get());
        Scheduler::Get().CancelInvokesOf(c->Life().get());
      }
      g.MarkDead();
    });
  } else {
    object.MarkDead();
    Scheduler::Get().StopOwnedBy(object.Life().get());
    Scheduler::Get().CancelInvokesOf(object.Life().get());
  }
  object.bQueued_ = true;
  Pending_.push_back(&object);
}

void World::DestroyNow(Object& object) {
  MarkDestroyed(object);  // no-op when already marked
  if (GameObject* go = AsGameObject(object))
    ReleaseObject(*go);
  else if (auto* c = dynamic_cast<Component*>(&object))
    ReleaseComponent(*c);
}

void World::CallDisableDestroy(Component& c) {
  if (c.bDestroyCalled_) return;
  c.bDestroyCalled_ = true;
  if (c.bEnabledCalled_) {
    c.bEnabledCalled_ = false;
    c.OnDisable();
  }
  if (c.bCreated_) c.OnDestroy();
}

void World::ReleaseComponent(Component& c) {
  CallDisableDestroy(c);
  if (c.bQueued_) std::replace(Pending_.begin(), Pending_.end(), static_cast<Object*>(&c), static_cast<Object*>(nullptr));
  if (c.BehaviourIndex_ < Behaviours_.size() && Behaviours_[c.BehaviourIndex_] == &c)
    Behaviours_[c.BehaviourIndex_] = nullptr;
  std::replace(PendingStart_.begin(), PendingStart_.end(), &c, static_cast<Component*>(nullptr));
  if (c.Owner_) std::erase(c.Owner_->Components_, &c);
  delete &c;
}

void World::ReleaseObject(GameObject& go) {
  // Objects parented under it after it was marked die with it.
  ForSubtree(go, [this](GameObject& g) {
    if (g.IsAlive()) MarkDestroyed(g);
  });
  // Callbacks first, parent before children, while the tree is whole.
  ForSubtree(go, [this](GameObject& g) {
    for (size_t i = 0; i < g.Components_.size(); ++i) CallDisableDestroy(*g.Components_[i]);
  });
  Transform& t = go.GetTransform();
  if (t.Parent_)
    std::erase(t.Parent_->Children_, &t);
  else
    RemoveRoot(go);
  t.Parent_ = nullptr;
  // Then the memory, children before parents.
  std::vector<GameObject*> order;
  ForSubtree(go, [&](GameObject& g) { order.push_back(&g); });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    while (!g->Components_.empty()) {
      Component* c = g->Components_.back();
      c->Owner_ = g;
      ReleaseComponent(*c);
    }
    if (g->bQueued_)
      std::replace(Pending_.begin(), Pending_.end(), static_cast<Object*>(g), static_cast<Object*>(nullptr));
    delete g;
  }
}

void World::FlushDestroyed() {
  for (int guard = 0; guard < 64 && !Pending_.empty(); ++guard) {
    // Index loop: callbacks may queue more objects.
    for (size_t i = 0; i < Pending_.size(); ++i) {
      Object* o = Pending_[i];
      if (!o) continue;
      Pending_[i] = nullptr;
      o->bQueued_ = false;
      if (GameObject* go = AsGameObject(*o))
        ReleaseObject(*go);
      else
        ReleaseComponent(*static_cast<Component*>(o));
    }
    std::erase(Pending_, nullptr);
  }
  // Compact the callback list.
  size_t w = 0;
  for (size_t r = 0; r < Behaviours_.size(); ++r)
    if (Component* c = Behaviours_[r]) {
      c->BehaviourIndex_ = w;
      Behaviours_[w++] = c;
    }
  Behaviours_.resize(w);
  std::erase(PendingStart_, nullptr);
  // Forget unloaded scenes once their objects are gone.
  std::erase_if(Scenes_, [this](const std::unique_ptr<Scene>& s) {
    return !s->bLoaded_ && s->Roots_.empty() && s.get() != Active_ && s.get() != Ddol_;
  });
}

void World::RunPendingStarts() {
  // Raw pointers are safe here: releasing a component nulls its entry.
  const size_t n = PendingStart_.size();
  bool bAnyStarted = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = PendingStart_[i];
    if (!c || c->bStarted_ || !c->IsActiveAndEnabled()) continue;
    PendingStart_[i] = nullptr;
    bAnyStarted = true;
    c->bStarted_ = true;
    c->Start();
  }
  if (bAnyStarted) std::erase(PendingStart_, nullptr);
}

void World::RunFixedUpdate() {
  const size_t n = Behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = Behaviours_[i]; c && c->bStarted_ && c->IsActiveAndEnabled()) c->FixedUpdate();
}

void World::RunUpdate() {
  const size_t n = Behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = Behaviours_[i]; c && c->bStarted_ && c->IsActiveAndEnabled()) c->Update();
}

void World::RunLateUpdate() {
  const size_t n = Behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = Behaviours_[i]; c && c->bStarted_ && c->IsActiveAndEnabled()) c->LateUpdate();
}

void World::Reset() {
  for (int guard = 0; guard < 16; ++guard) {
    bool bAny = false;
    for (const auto& s : Scenes_) {
      auto roots = s->Roots_;
      for (GameObject* r : roots) {
        bAny = true;
        DestroyNow(*r);
      }
    }
    FlushDestroyed();
    if (!bAny && Pending_.empty()) break;
  }
  Scenes_.clear();
  Scenes_.push_back(std::make_unique<Scene>(NextSceneId_++, "Untitled"));
  Active_ = Scenes_.back().get();
  Scenes_.push_back(std::make_unique<Scene>(NextSceneId_++, kDdolName));
  Ddol_ = Scenes_.back().get();
  Behaviours_.clear();
  PendingStart_.clear();
  Pending_.clear();
}

Object* World::FindById(uint64_t id) const {
  auto it = ById_.find(id);
  return it != ById_.end() && it->second->IsAlive() ? it->second : nullptr;
}

void World::RegisterObject(Object& o) { ById_[o.InstanceId()] = &o; }
void World::UnregisterObject(Object& o) { ById_.erase(o.InstanceId()); }

void World::RemoveRoot(GameObject& go) {
  if (go.Scene_) std::erase(go.Scene_->Roots_, &go);
}

void World::InsertRoot(GameObject& go, Scene& scene, int index) {
  auto& roots = scene.Roots_;
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(roots.size())));
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(at), &go);
  go.Scene_ = &scene;
}

void World::MoveToScene(GameObject& go, Scene& scene) {
  if (!go.GetTransform().Parent()) {
    RemoveRoot(go);
    scene.Roots_.push_back(&go);
  }
  ForSubtree(go, [&](GameObject& g) { g.Scene_ = &scene; });
}

}  // namespace engine
