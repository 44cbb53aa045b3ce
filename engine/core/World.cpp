#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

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

// The roots of `scene` as life tokens, for walks whose callbacks may release them.
std::vector<std::shared_ptr<LifeToken>> RootLives(const Scene& scene) {
  std::vector<std::shared_ptr<LifeToken>> lives;
  for (GameObject* r : scene.RootObjects()) lives.push_back(r->Life());
  return lives;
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
  NewScenes();
}

void World::NewScenes() {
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
  // Death callbacks run while the roots are marked and may release others.
  for (const auto& life : RootLives(scene))
    if (GameObject* r = IfNotReleased(life)) MarkDestroyed(*r);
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
  AppendRoot(*go, target);
  return go;
}

void World::Attach(GameObject& go, Component* c) {
  c->Owner_ = &go;
  go.Components_.push_back(c);
  FixedUpdates_.PushBack(*c);
  Updates_.PushBack(*c);
  LateUpdates_.PushBack(*c);
}

void World::RunCreate(Component& c) {
  if (c.bCreated_ || !c.IsAlive()) return;
  c.bCreated_ = true;
  Handle<Component> self(&c);
  c.OnCreate();
  if (!self) return;
  PendingStart_.PushBack(c);
  PendingStart_.SetFlag(c, MayStart(c));  // OnCreate may have enabled it already
  UpdateEnabledState(c);
}

// Started, active and enabled, read from the component alone:
// bEnabledCalled_ is true exactly while the component is created, enabled
// and active in the hierarchy, since every change of those goes through
// UpdateEnabledState before any callback runs; only death does not
// (OnDisable waits for the end of the frame), hence IsAlive, and an
// object's death marks its components dead too.
bool World::IsCalled(const Component& c) { return c.bStarted_ && c.bEnabledCalled_ && c.IsAlive(); }

// A pending start is due only while its component is active and enabled,
// which never holds without bEnabledCalled_ (see IsCalled).
bool World::MayStart(const Component& c) { return c.bEnabledCalled_; }

void World::RefreshCalled(Component& c) {
  const bool bOn = IsCalled(c);
  FixedUpdates_.SetFlag(c, bOn);
  Updates_.SetFlag(c, bOn);
  LateUpdates_.SetFlag(c, bOn);
}

void World::UpdateEnabledState(Component& c) {
  const bool bShould = c.bCreated_ && !c.bDestroyCalled_ && c.IsActiveAndEnabled();
  if (bShould && !c.bEnabledCalled_) {
    c.bEnabledCalled_ = true;
    RefreshCalled(c);
    PendingStart_.SetFlag(c, true);
    bStartsMayBeDue_ = true;
    c.OnEnable();
  } else if (!bShould && c.bEnabledCalled_) {
    c.bEnabledCalled_ = false;
    RefreshCalled(c);
    PendingStart_.SetFlag(c, false);
    // Most components run no task: a death's walk skips the scheduler for them.
    if (LifeToken* life = c.Life().get(); life->FirstTask) Scheduler::Get().StopOwnedBy(life);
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
  for (size_t i = 0; i < go.Components_.size(); ++i)
    if (go.Components_[i]->IsAlive()) UpdateEnabledState(*go.Components_[i]);
  const auto& children = go.GetTransform().Children();
  if (children.empty()) return;
  // The children's life tokens, as ChildLives gives them, but on one stack
  // shared by the whole recursion: a death deactivates a hero's tree of a
  // dozen objects, and a list of its own for each would be an allocation.
  // Indices, not references: deeper levels push onto the same vector.
  struct Frame {
    std::vector<std::shared_ptr<LifeToken>>& Lives;
    size_t Base;
    ~Frame() { Lives.resize(Base); }
  } frame{ActiveWalk_, ActiveWalk_.size()};
  for (Transform* c : children) ActiveWalk_.push_back(c->GetGameObject().Life());
  const size_t end = ActiveWalk_.size();
  for (size_t i = frame.Base; i < end; ++i)
    if (GameObject* child = IfNotReleased(ActiveWalk_[i])) RefreshActive(*child);
}

void World::MarkDestroyed(Object& object) {
  if (!object.IsAlive()) return;
  // Whatever dies may be, or hold up, a watched point (a hero whose health
  // component goes loses its life).
  Transform::TouchPoints(nullptr);
  if (GameObject* go = AsGameObject(object)) {
    ForSubtree(*go, [](GameObject& g) {
      // Index loop: death callbacks and the destructors of stopped task
      // frames may add components to this object.
      for (size_t i = 0; i < g.Components_.size(); ++i) {
        Component* c = g.Components_[i];
        if (!c->IsAlive()) continue;
        c->MarkDead();
        World::Get().RefreshCalled(*c);
        Scheduler::Get().StopOwnedBy(c->Life().get());
        Scheduler::Get().CancelInvokesOf(c->Life().get());
      }
      g.MarkDead();
    });
  } else {
    object.MarkDead();
    if (auto* c = dynamic_cast<Component*>(&object)) RefreshCalled(*c);
    Scheduler::Get().StopOwnedBy(object.Life().get());
    Scheduler::Get().CancelInvokesOf(object.Life().get());
  }
  Pending_.PushBack(object);
}

void World::DestroyNow(Object& object) {
  if (GameObject* go = AsGameObject(object); go && go->bReleasing_) return;  // a callback of its own release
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
    RefreshCalled(c);
    c.OnDisable();
  }
  if (c.bCreated_) c.OnDestroy();
}

void World::ReleaseComponent(Component& c) {
  CallDisableDestroy(c);
  Pending_.Remove(c);
  FixedUpdates_.Remove(c);
  Updates_.Remove(c);
  LateUpdates_.Remove(c);
  PendingStart_.Remove(c);
  if (c.Owner_) {
    auto& list = c.Owner_->Components_;
    if (!list.empty() && list.back() == &c)
      list.pop_back();  // how an object releases its own: last first
    else
      std::erase(list, &c);
  }
  delete &c;
}

void World::ReleaseObject(GameObject& go) {
  go.bReleasing_ = true;
  // Objects parented under it after it was marked die with it.
  ForSubtree(go, [this](GameObject& g) {
    if (g.IsAlive()) MarkDestroyed(g);
  });
  // Callbacks first, parent before children, while the tree is whole. A
  // callback may parent a live object under a dying one: it dies too.
  ForSubtree(go, [this](GameObject& g) {
    if (g.IsAlive()) MarkDestroyed(g);
    for (size_t i = 0; i < g.Components_.size(); ++i) CallDisableDestroy(*g.Components_[i]);
  });
  Transform& t = go.GetTransform();
  if (t.Parent_)
    std::erase(t.Parent_->Children_, &t);
  else
    RemoveRoot(go);
  t.Parent_ = nullptr;
  t.Changed();
  FreeSubtree(go);
}

// Children before parents; a child added by a release callback goes too.
void World::FreeSubtree(GameObject& go) {
  go.bReleasing_ = true;
  if (go.IsAlive()) MarkDestroyed(go);
  auto& children = go.GetTransform().Children_;
  while (!children.empty()) {
    GameObject& child = children.back()->GetGameObject();
    FreeSubtree(child);
  }
  while (!go.Components_.empty()) {
    Component* c = go.Components_.back();
    c->Owner_ = &go;
    ReleaseComponent(*c);
  }
  Pending_.Remove(go);
  if (Transform* parent = go.GetTransform().Parent_) {
    auto& siblings = parent->Children_;
    if (!siblings.empty() && siblings.back() == &go.GetTransform())
      siblings.pop_back();
    else
      std::erase(siblings, &go.GetTransform());
  }
  delete &go;
}

void World::FlushDestroyed() {
  for (int guard = 0; guard < 64 && !Pending_.Empty(); ++guard) {
    // Index loop: callbacks may queue more objects (appended, visited in this pass).
    for (size_t i = 0; i < Pending_.Raw().size(); ++i) {
      Object* o = Pending_.Raw()[i];
      if (!o) continue;
      Pending_.Remove(*o);
      if (GameObject* go = AsGameObject(*o))
        ReleaseObject(*go);
      else
        ReleaseComponent(*static_cast<Component*>(o));
    }
    Pending_.Compact();
  }
  FixedUpdates_.Compact(IsCalled);
  Updates_.Compact(IsCalled);
  LateUpdates_.Compact(IsCalled);
  PendingStart_.Compact(MayStart);
  for (const auto& s : Scenes_) s->Roots_.Compact();
  // Forget unloaded scenes once their objects are gone.
  std::erase_if(Scenes_, [this](const std::unique_ptr<Scene>& s) {
    return !s->bLoaded_ && s->Roots_.Empty() && s.get() != Active_ && s.get() != Ddol_;
  });
}

void World::RunPendingStarts() {
  // Cleared first: a Start that enables another component makes the next
  // pass walk again, as that component would have waited for it anyway.
  if (!bStartsMayBeDue_) return;
  bStartsMayBeDue_ = false;
  // Raw pointers are safe here: releasing a component clears its slot. The
  // walk visits the enabled ones only (a pool's idle objects wait here in
  // numbers) and asks each again: being enabled is not yet being due.
  PendingStart_.ForFlagged([this](Component& c) {
    if (c.bStarted_ || !c.IsActiveAndEnabled()) return;
    PendingStart_.Remove(c);
    c.bStarted_ = true;
    RefreshCalled(c);
    c.Start();
  });
  PendingStart_.Compact(MayStart);
}

// One pass: the flagged components among those listed when it began (those
// added by the pass wait for the next), flags read as the walk goes, so a
// component enabled or disabled ahead of it by a callback is called as it
// would be when reached. Raw pointers are safe: releasing a component clears
// its slot. The flag is IsCalled itself: every change of what IsCalled reads
// refreshes it before any callback can run a pass, so it is not asked again.
void World::RunFixedUpdate() {
  FixedUpdates_.ForFlagged([](Component& c) {
    assert(IsCalled(c));
    c.FixedUpdate();
  });
}

void World::RunUpdate() {
  Updates_.ForFlagged([](Component& c) {
    assert(IsCalled(c));
    c.Update();
  });
}

void World::RunLateUpdate() {
  LateUpdates_.ForFlagged([](Component& c) {
    assert(IsCalled(c));
    c.LateUpdate();
  });
}

void World::LeavePhase(Component& c, EPhase phase) {
  switch (phase) {
    case EPhase::FixedUpdate: FixedUpdates_.Remove(c); break;
    case EPhase::Update: Updates_.Remove(c); break;
    case EPhase::LateUpdate: LateUpdates_.Remove(c); break;
  }
}

void World::Reset() {
  // Walked by life tokens: an OnDestroy may release a later root at once or
  // parent it under another.
  for (int guard = 0; guard < 16; ++guard) {
    bool bAny = false;
    for (size_t i = 0; i < Scenes_.size(); ++i)
      for (const auto& life : RootLives(*Scenes_[i]))
        if (GameObject* r = IfNotReleased(life)) {
          bAny = true;
          DestroyNow(*r);
        }
    FlushDestroyed();
    if (!bAny && Pending_.Empty()) break;
  }
  Scenes_.clear();
  FixedUpdates_.Clear();
  Updates_.Clear();
  LateUpdates_.Clear();
  PendingStart_.Clear();
  bStartsMayBeDue_ = false;
  Pending_.Clear();
  // A new run numbers its objects and scenes as the first one did.
  Object::RestartInstanceIds();
  NextSceneId_ = 1;
  NewScenes();
}

Object* World::FindById(uint64_t id) const {
  auto it = ById_.find(id);
  return it != ById_.end() && it->second->IsAlive() ? it->second : nullptr;
}

void World::RegisterObject(Object& o) { ById_[o.InstanceId()] = &o; }
void World::UnregisterObject(Object& o) {
  // Ids restart with each run: only forget the entry that is this object.
  auto it = ById_.find(o.InstanceId());
  if (it != ById_.end() && it->second == &o) ById_.erase(it);
}

void World::RemoveRoot(GameObject& go) {
  if (go.Scene_) go.Scene_->Roots_.Remove(go);
}

void World::AppendRoot(GameObject& go, Scene& scene) {
  scene.Roots_.PushBack(go);
  go.Scene_ = &scene;
}

void World::InsertRoot(GameObject& go, Scene& scene, int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= scene.Roots_.Count())
    scene.Roots_.PushBack(go);
  else
    scene.Roots_.Insert(static_cast<size_t>(index), go);
  go.Scene_ = &scene;
}

int World::RootIndex(const GameObject& go) const {
  const size_t i = go.Scene_ ? go.Scene_->Roots_.IndexOf(go) : kNoSlot;
  return i == kNoSlot ? -1 : static_cast<int>(i);
}

void World::MoveToScene(GameObject& go, Scene& scene) {
  if (!go.GetTransform().Parent()) {
    RemoveRoot(go);
    scene.Roots_.PushBack(go);
  }
  ForSubtree(go, [&](GameObject& g) { g.Scene_ = &scene; });
}

}  // namespace engine
