#pragma once
// Position, rotation and scale of a GameObject, and its place in the tree.
//
// Rules:
// - Local values are relative to the parent; world values compose down the
//   tree: world = parent.position + Rotate(parent.scale * local.xy, parent.rotation),
//   z adds, rotation adds (degrees, counter-clockwise), scale multiplies.
// - Children are ordered; the sibling index of a root is its index among the
//   roots of its scene.
// - `SetParent(p, true)` keeps the world position/rotation/scale, `false`
//   keeps the local values. A parent that is the object itself or one of its
//   descendants is refused with an error. A child moves into its parent's
//   scene; re-parenting may change active-in-hierarchy and runs the
//   enable/disable callbacks that follow from it. A destroyed object is not
//   re-parented (a warning): it goes with the subtree it was destroyed in.
// - `Version()` changes whenever a local value or the parent is set (even to
//   the value it had): a reader that saw the same version of this transform
//   and of each ancestor knows the world pose is what it computed then.
// - Point watching: a reader that keeps the world positions of many objects
//   (a crowd's nearest-enemy searches) marks their transforms once with
//   `WatchPoint()`. `PointEpoch()` then advances at every change that can
//   move a marked point or make one appear: its local position or parent
//   set, any local value of one of its ancestors set, its object turned on,
//   any object or component destroyed, and whatever a caller reports with
//   `TouchPoints`. The marked transform's own rotation and scale move no
//   point and are not counted. A point whose object is turned off has left,
//   which is not counted either: a reader checks that the points its answer
//   names are still on (the departure of any other point cannot change, say,
//   which one is nearest). A reader that saw one epoch and sees it again
//   knows that none of its points moved or came. Marks are never taken
//   back: a stale mark only advances the epoch needlessly.
// - Each advance of the epoch names the point it was for, when it was for
//   one point alone (a watched point's own move or coming, or a report that
//   names it), and the last kPointLog of them are kept: a reader that fell a
//   few advances behind can look at just those points (`ForPointsSince`).
// - One watcher (the physics, which parks colliders that stand still) can
//   mark a transform with a slot of its own; the next change of the
//   transform (a local value, the parent, its object's layer) or its
//   destruction calls the watcher once, which clears the mark.
// - A child's world position is remembered: a frame asks for the same
//   heroes' positions several times between their moves. Every change goes
//   through Changed, which stamps the transform from one clock; the memory
//   holds while neither the transform nor an ancestor has a later stamp
//   (a new parent is a change of the child, a moved ancestor one of its own).
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : Owner_(&owner) {}
  ~Transform() {
    if (WatchSlot_ != 0) Notify();
    if (Marks_ != 0) TouchPoints(nullptr);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return *Owner_; }

  Vec3 LocalPosition() const { return LocalPosition_; }
  void SetLocalPosition(Vec3 p) {
    LocalPosition_ = p;
    Changed(kPointMark | kAncestorMark);
  }
  float LocalRotation() const { return LocalRotation_; }
  void SetLocalRotation(float degrees) {
    LocalRotation_ = degrees;
    Changed(kAncestorMark);
  }
  Vec2 LocalScale() const { return LocalScale_; }
  void SetLocalScale(Vec2 s) {
    LocalScale_ = s;
    Changed(kAncestorMark);
  }
  uint32_t Version() const { return Version_; }

  using WatchFn = void (*)(Transform&);
  static void SetWatcher(WatchFn fn) { Watcher_ = fn; }
  uint32_t WatchSlot() const { return WatchSlot_; }
  void SetWatchSlot(uint32_t slot) { WatchSlot_ = slot; }
  // Something the watcher reads besides the pose changed (the object's layer).
  void NotifyWatcher() {
    if (WatchSlot_ != 0) [[unlikely]]
      Notify();
  }

  // Marks this transform's world position as watched (see the rules). A
  // Tag (the first one given stays) tells readers of the log what the
  // point is; its component takes it back (ForgetPointTag) when it goes.
  void WatchPoint(const Component* Tag = nullptr);
  const Component* PointTag() const { return PointTag_; }
  void ForgetPointTag(const Component* Tag) {
    if (PointTag_ == Tag) PointTag_ = nullptr;
  }
  bool IsWatchedPoint() const { return (Marks_ & kPointMark) != 0; }
  // Advances the point epoch for this watched point alone (for anything
  // when it also holds up other points).
  void TouchPoint() const { TouchPoints(Marks_ == kPointMark ? this : nullptr); }
  static uint64_t PointEpoch() { return PointEpoch_; }
  // Something a point reader reads besides the transforms changed: about
  // `point` alone, or (null) about anything.
  static void TouchPoints(const Transform* point) {
    ++PointEpoch_;
    PointLog_[PointEpoch_ % kPointLog] = point;
  }
  static constexpr uint64_t kPointLog = 64;
  // Calls fn(point) for the point named by each advance after epoch
  // `since`, oldest first, while fn returns true. False, without a call,
  // when more than `most` (at most kPointLog) advances were made since or
  // one of them named no point; false when fn returned false. A point that
  // is gone always made an advance naming none, so fn never sees one.
  template <class Fn>
  static bool ForPointsSince(uint64_t since, uint64_t most, Fn&& fn) {
    const uint64_t now = PointEpoch_;
    if (now - since > std::min(most, kPointLog)) return false;
    for (uint64_t e = since + 1; e <= now; ++e)
      if (!PointLog_[e % kPointLog]) return false;
    for (uint64_t e = since + 1; e <= now; ++e)
      if (!fn(*PointLog_[e % kPointLog])) return false;
    return true;
  }

  Vec3 Position() const {
    if (!Parent_) return LocalPosition_;
    if (!PositionHolds()) {
      Position_ = Parent_->TransformPoint(LocalPosition_);
      PositionAt_ = Clock_;
    }
    return Position_;
  }
  void SetPosition(Vec3 p);
  float Rotation() const;
  void SetRotation(float degrees);
  // World scale (product of the local scales up the tree).
  Vec2 LossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Rotation only.
  Vec2 TransformDirection(Vec2 local) const;
  Vec2 InverseTransformDirection(Vec2 world) const;
  // World +x and +y axes of this object.
  Vec2 Right() const { return TransformDirection({1, 0}); }
  Vec2 Up() const { return TransformDirection({0, 1}); }
  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(float degrees) {
    LocalRotation_ += degrees;
    Changed(kAncestorMark);
  }

  Transform* Parent() const { return Parent_; }
  // Returns false (and logs) when the parent would make a cycle.
  bool SetParent(Transform* parent, bool bKeepWorld = true);
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int ChildCount() const { return static_cast<int>(Children_.size()); }
  Transform* GetChild(int index) const;
  // The live list: copy it before changing the tree while walking it.
  const std::vector<Transform*>& Children() const { return Children_; }
  // Child by name path ("Body/Gun"); nullptr when absent.
  Transform* Find(std::string_view path) const;

  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

 private:
  friend class World;
  friend class GameObject;

  static constexpr uint8_t kPointMark = 1;     // a watched point
  static constexpr uint8_t kAncestorMark = 2;  // above a watched point

  // `moves`: the marks for which this change can move a watched point.
  void Changed(uint8_t moves = kPointMark | kAncestorMark) {
    ++Version_;
    Stamp_ = ++Clock_;
    if (Marks_ & moves) [[unlikely]]
      TouchPoints(Marks_ == kPointMark ? this : nullptr);  // above others, it moves them too
    if (WatchSlot_ != 0) [[unlikely]]
      Notify();
  }
  // No change up the chain since Position_ was computed.
  bool PositionHolds() const {
    for (const Transform* t = this; t; t = t->Parent_)
      if (t->Stamp_ > PositionAt_) return false;
    return true;
  }
  // Marks every ancestor as above a watched point.
  void MarkAncestors();
  void Notify() {
    if (Watcher_) Watcher_(*this);
    WatchSlot_ = 0;
  }

  GameObject* Owner_;
  Transform* Parent_ = nullptr;
  std::vector<Transform*> Children_;
  Vec3 LocalPosition_{};
  float LocalRotation_ = 0.0f;
  Vec2 LocalScale_{1.0f, 1.0f};
  uint32_t Version_ = 0;
  uint32_t WatchSlot_ = 0;  // 0: not watched
  uint8_t Marks_ = 0;       // point watching
  const Component* PointTag_ = nullptr;
  // Clock_ at the last change: 1 for a new transform, ahead of its empty
  // memory. An ancestor gained later came with a change of the child.
  uint64_t Stamp_ = 1;
  // The world position as of clock PositionAt_ (children only).
  mutable Vec3 Position_{};
  mutable uint64_t PositionAt_ = 0;
  static inline uint64_t Clock_ = 1;  // counts changes of every transform
  static inline WatchFn Watcher_ = nullptr;
  static inline uint64_t PointEpoch_ = 1;
  static inline const Transform* PointLog_[kPointLog] = {};
};

}  // namespace engine
