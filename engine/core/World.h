#pragma once
// The world: the engine's registry of every live object and scene.
//
// Rules:
// - Creation is immediate; destruction is deferred: `Destroy` marks the
//   object (and, for a GameObject, its whole subtree and every component)
//   dead at once and queues it; the queue is flushed at the end of the frame
//   (OnDisable/OnDestroy, parent before children, then the memory is
//   released). Tree walks and callback passes are therefore safe while
//   objects are created and destroyed.
// - Callback passes visit components in creation order and only those that
//   existed when the pass began; they skip idle ones (never started, disabled,
//   inactive, dead) without reading them. Each pass walks its own list: every
//   component joins all three when attached and leaves one for good the
//   first time it reaches the empty base hook of that phase (its type does
//   not override it), so most components cost the passes nothing.
// - `DontDestroyOnLoad` moves the object's root into the "DontDestroyOnLoad"
//   scene, which single-mode loads leave alone.
// - Every list here (roots, callbacks, pending starts, the destroy queue)
//   drops an element in O(1) through a slot stored in it and closes its
//   holes once a frame, keeping the order of the rest.
// - A destroyed object cannot be re-parented (a warning): it is released
//   with the subtree it was destroyed in.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PassList.h"
#include "engine/core/Scene.h"
#include "engine/core/SlotList.h"

namespace engine {

// End-of-frame destruction of a GameObject or a Component.
void Destroy(Object* object);
// Destruction now; never for an object whose callback is on the stack.
void DestroyImmediate(Object* object);
// Keeps the object's root alive across single-mode scene loads.
void DontDestroyOnLoad(Object* object);

class World {
 public:
  static World& Get();

  Scene& ActiveScene() { return *Active_; }
  Scene& DontDestroyOnLoadScene() { return *Ddol_; }
  // Loaded scenes, the DontDestroyOnLoad scene last.
  std::vector<Scene*> LoadedScenes() const;
  Scene* FindScene(std::string_view name) const;
  // A new empty loaded scene; made active when `bMakeActive`.
  Scene& CreateScene(std::string name, bool bMakeActive);
  // Marks every root of `scene` destroyed and unloads it.
  void UnloadScene(Scene& scene);
  void SetActiveScene(Scene& scene) { Active_ = &scene; }

  // Makes an object in `scene` (the active one when null) without callbacks.
  GameObject* NewObject(std::string name, Scene* scene = nullptr);
  // Attaches `c` to `go` without running callbacks (scene loading).
  void Attach(GameObject& go, Component* c);
  // Runs OnCreate, then OnEnable when due (AddComponent, scene loading).
  void RunCreate(Component& c);

  void MarkDestroyed(Object& object);
  void DestroyNow(Object& object);
  // Releases everything marked destroyed (end of frame).
  void FlushDestroyed();
  bool HasPendingDestroy() const { return !Pending_.Empty(); }

  // Callback passes of the frame loop.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  enum class EPhase { FixedUpdate, Update, LateUpdate };
  // Drops `c` from the pass of `phase` (its type has no hook there).
  void LeavePhase(Component& c, EPhase phase);

  // Recomputes active-in-hierarchy below `go` and runs enable/disable callbacks.
  void RefreshActive(GameObject& go);
  void SetComponentEnabled(Component& c, bool bEnabled);

  // Every object destroyed at once, scenes back to one empty "Untitled",
  // instance and scene ids counted from the start again.
  void Reset();

  // Instance id lookup (live objects only).
  Object* FindById(uint64_t id) const;
  void RegisterObject(Object& o);
  void UnregisterObject(Object& o);

  // Root bookkeeping used by Transform. Removal and appending are O(1).
  void RemoveRoot(GameObject& go);
  void AppendRoot(GameObject& go, Scene& scene);
  void InsertRoot(GameObject& go, Scene& scene, int index);
  int RootIndex(const GameObject& go) const;
  void MoveToScene(GameObject& go, Scene& scene);

 private:
  World();
  // Whether the passes call `c` now, and its flag in each pass list.
  static bool IsCalled(const Component& c);
  // The flag of a pending start: it may be due (its OnEnable ran).
  static bool MayStart(const Component& c);
  void RefreshCalled(Component& c);
  void UpdateEnabledState(Component& c);
  void CallDisableDestroy(Component& c);
  void ReleaseObject(GameObject& go);
  void FreeSubtree(GameObject& go);
  void ReleaseComponent(Component& c);
  void NewScenes();

  using FixedList = PassList<Component, &Component::FixedSlot_>;
  using UpdateList = PassList<Component, &Component::UpdateSlot_>;
  using LateList = PassList<Component, &Component::LateSlot_>;
  using StartList = PassList<Component, &Component::StartSlot_>;
  using DestroyQueue = SlotList<Object, &Object::PendingSlot_>;

  std::vector<std::unique_ptr<Scene>> Scenes_;
  Scene* Active_ = nullptr;
  Scene* Ddol_ = nullptr;
  int NextSceneId_ = 1;
  // The components each pass may call, in creation order, flagged while
  // IsCalled holds (set where it changes: start, enable, disable, death).
  FixedList FixedUpdates_;
  UpdateList Updates_;
  LateList LateUpdates_;
  StartList PendingStart_;    // created, not yet started
  // A pending start can only become due when a component gets its
  // OnEnable: until one does, the start pass has nothing to find and skips
  // the list, which holds every never-activated pooled object.
  bool bStartsMayBeDue_ = false;
  DestroyQueue Pending_;      // marked destroyed, not yet released
  // RefreshActive's children still to visit, every level of the walk.
  std::vector<std::shared_ptr<LifeToken>> ActiveWalk_;
  std::unordered_map<uint64_t, Object*> ById_;  // lookups only, never walked
};

}  // namespace engine
