#pragma once
// TheObjectPool: ready-made copies of templates (bullets, effects, pickups),
// taken and returned by a text tag (the template's name) instead of being
// made and destroyed during a match.
//
// Rules:
// - One manager per scene (AManager, DontDOnLoad false): its pools are built
//   when it registers and end with its scene.
// - Every pooled template carries a PoolObject. A pooled object is either
//   free (inactive, in its pool's queue, its in-use slot empty) or in use
//   (active, in its slot `PoolID`). Taking, returning, the REUSE take-back
//   and the lifetime expiry move it between the two; nothing else does.
// - When no object is free: LIMIT gives none, REUSE takes back the in-use
//   object activated last (lower id on a tie), GROW makes one more object.
// - The static operations do nothing, or give null, when the scene has no
//   manager; failures log the fixed messages below and never throw.
// - Slots and the queue hold handles: an object that someone destroyed
//   behind the pool's back reads as empty and is never handed out.
// - Main thread only.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"
#include "engine/render/Camera.h"
#include "game/framework/AManager.h"

namespace game {

class PoolObject;

class TheObjectPool : public AManager<TheObjectPool> {
 public:
  // Implemented by a component of a pooled template that wants to hear when
  // its object is taken (after activation) and returned (before
  // deactivation). Only the first such component of the object is called.
  class IPoolObject {
   public:
    virtual ~IPoolObject() = default;
    virtual void PoolBeginPlay() = 0;
    virtual void PoolEndPlay() = 0;
  };

  // A pool declaration, editable in the scene.
  struct Pool {
    enum class ResizePolicy : int { LIMIT = 0, REUSE = 1, GROW = 2 };
    std::string Tag;
    engine::TemplateRef Template;
    int Size = 0;
    ResizePolicy Resize = ResizePolicy::LIMIT;

    template <class A>
    void Reflect(A& a) {
      a.Field("Tag", Tag);
      a.Field("Template", Template);
      a.Field("Size", Size);
      a.Field("Resize", Resize);
    }
    // "Tag: {0} Template: {1} Size: {2} Resize: {3}"
    std::string ToString() const;
  };
  using ResizePolicy = Pool::ResizePolicy;

  // One live pool: its holder object and the objects under it.
  class GOPool {
   public:
    GOPool(std::string tag, engine::TemplateRef templateRef, int size, ResizePolicy resize,
           engine::GameObject* parent);

    // A free object placed and activated, or null (see the resize rules).
    engine::GameObject* Get(engine::Vec3 position, float rotation);
    // Returns an in-use object; an object that is already free is ignored.
    void PutBack(PoolObject& object);
    // The REUSE take-back of one in-use slot.
    void RemoveObjectFromUse(int index);
    void SetActive(int poolId, bool bActive);
    // Destroys every pooled object, free or in use.
    void Clear();
    // Children of the holder.
    int Count() const;
    int Capacity() const { return static_cast<int>(ObjectsInUse.size()); }
    std::size_t AvailableCount() const { return AvailableObjects.size(); }
    const std::string& GetTag() const { return Tag; }
    engine::GameObject* Holder() const { return PoolTransformn.Get(); }
    // The object in use in that slot, or null.
    PoolObject* InUse(int poolId) const;

   private:
    bool AddNewObject(int id);
    void ResizeInUse(int newSize);
    void Activate(PoolObject& object, engine::Vec3 position, float rotation);

    engine::TemplateRef Template;
    std::string Tag;
    std::deque<engine::Handle<PoolObject>> AvailableObjects;
    std::vector<engine::Handle<PoolObject>> ObjectsInUse;
    ResizePolicy Resize = ResizePolicy::LIMIT;
    engine::Handle<engine::GameObject> Parent;
    engine::Handle<engine::GameObject> PoolTransformn;
  };

  // ---- editor-set fields ----
  engine::Handle<engine::Camera> Cam;
  std::vector<Pool> Pools;
  std::vector<engine::Handle<engine::GameObject>> SceneObjects;
  // Material names by index (the engine has no material type yet).
  std::vector<std::string> Materials;

  template <class A>
  void Reflect(A& a) {
    a.Field("Cam", Cam);
    a.Field("Pools", Pools);
    a.Field("SceneObjects", SceneObjects);
    a.Field("Materials", Materials);
  }

  // ---- static operations (on the registered manager) ----
  static engine::GameObject* Get(std::string_view Tag);
  static engine::GameObject* Get(std::string_view Tag, engine::Vec3 Position, float Rotation);
  // Only for a point the manager's camera sees; else null, silently.
  static engine::GameObject* PlayVFX(std::string_view StrID, engine::Vec3 Pos, float Rot);
  static void PutBack(PoolObject* PObject);
  static void SetActive(std::string_view Tag, PoolObject* PObject, bool bActive);
  static engine::GameObject* GetSceneObject(std::string_view Tag);
  static const std::string* GetMaterial(int Index);
  static engine::Transform* GetTransform();

  // ---- instance operations ----
  void InitSinglePool(const Pool* PObject);
  // Builds a pool of `Amount` copies of the template at once, tagged with
  // the template's name.
  void RuntimeAdd(const engine::TemplateRef& Template, int Amount, ResizePolicy ResizeToSet);
  // Only declares a pool (built at the next initialisation).
  void Add(const engine::TemplateRef& Template, int Amount, ResizePolicy ResizeToSet);

  // The live pool of a tag, or null.
  GOPool* FindPool(std::string_view Tag) const;
  bool HasPoolDict() const { return PoolDict.has_value(); }

 protected:
  void Init() override;

 private:
  GOPool* FindPoolOrLog(std::string_view Tag) const;

  std::optional<std::map<std::string, std::unique_ptr<GOPool>, std::less<>>> PoolDict;
  std::optional<std::map<std::string, engine::Handle<engine::GameObject>, std::less<>>> SceneObjDic;
};

// The component every pooled template carries.
class PoolObject : public engine::Component {
 public:
  std::string PoolTag;
  int PoolID = 0;
  float ActivationTime = 0.0f;  // seconds since the scene loaded, at the last enable
  float Lifetime = -1.0f;       // seconds an activation lasts; <= 0: no limit
  float Timer = 0.0f;           // seconds of the current activation

  template <class A>
  void Reflect(A& a) {
    a.Field("Lifetime", Lifetime);
  }
  // "{0} {1} Time: {2}" with PoolTag, PoolID and ActivationTime.
  std::string ToString() const;

 protected:
  void OnEnable() override;
  void Update() override;
};

// For scene objects that may or may not be pooled.
struct PoolExtensionMethods {
  // TheObjectPool::Get of PoolTag; GO is not used.
  static engine::GameObject* PoolInstantiate(engine::GameObject* GO, std::string_view PoolTag, engine::Vec3 Position,
                                             float Rotation);
  static void PoolSetActive(engine::GameObject* GO, bool bActive);
  // Back to its pool when pooled, else destroyed at the end of the frame.
  static void PoolDestroy(engine::GameObject* GO);
};

}  // namespace game

// The resize policy reads and writes by name in scene files; declared here
// so every file that reads a pool's fields sees the same names.
namespace engine {
template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<game::TheObjectPool::Pool::ResizePolicy> {
  static std::optional<game::TheObjectPool::Pool::ResizePolicy> Parse(std::string_view s);
  static std::string_view Name(game::TheObjectPool::Pool::ResizePolicy p);
};
}  // namespace engine
