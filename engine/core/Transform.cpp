#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// engine::Rotate with the same bits, without the cosine and sine for the
// angle most transforms keep: at +0 degrees they are exactly 1 and +0 (at -0
// the sine would be -0, so only +0 takes the short way). The products stay,
// so signed zeros and NaNs come out as Rotate's do.
Vec2 RotateBy(Vec2 v, float degrees) {
  if (std::bit_cast<uint32_t>(degrees) == 0u) return {v.x * 1.0f - v.y * 0.0f, v.x * 0.0f + v.y * 1.0f};
  return engine::Rotate(v, degrees);
}
// engine::Rotate(v, -degrees), likewise: at +0 degrees the angle is -0, whose
// cosine and sine are 1 and -0.
Vec2 RotateBack(Vec2 v, float degrees) {
  if (std::bit_cast<uint32_t>(degrees) == 0u) return {v.x * 1.0f - v.y * -0.0f, v.x * -0.0f + v.y * 1.0f};
  return engine::Rotate(v, -degrees);
}
}  // namespace

// Up the tree in a loop rather than by recursion: the same operations in the
// same order, without a call per ancestor (world positions of parts are
// asked for many times a frame).
Vec3 Transform::TransformPoint(Vec3 p) const {
  for (const Transform* t = this; t; t = t->Parent_) {
    const Vec2 xy = RotateBy({p.x * t->LocalScale_.x, p.y * t->LocalScale_.y}, t->LocalRotation_);
    p = Vec3{t->LocalPosition_.x + xy.x, t->LocalPosition_.y + xy.y, t->LocalPosition_.z + p.z};
  }
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 w) const {
  Vec3 inParent = Parent_ ? Parent_->InverseTransformPoint(w) : w;
  Vec3 d = inParent - LocalPosition_;
  Vec2 xy = RotateBack(d.XY(), LocalRotation_);
  return {SafeDiv(xy.x, LocalScale_.x), SafeDiv(xy.y, LocalScale_.y), d.z};
}

void Transform::SetPosition(Vec3 p) {
  LocalPosition_ = Parent_ ? Parent_->InverseTransformPoint(p) : p;
  Changed();
}

float Transform::Rotation() const { return LocalRotation_ + (Parent_ ? Parent_->Rotation() : 0.0f); }

void Transform::SetRotation(float degrees) {
  LocalRotation_ = degrees - (Parent_ ? Parent_->Rotation() : 0.0f);
  Changed(kAncestorMark);
}

void Transform::WatchPoint(const Component* Tag) {
  if (Tag && !PointTag_) PointTag_ = Tag;
  if (Marks_ & kPointMark) return;
  Marks_ |= kPointMark;
  MarkAncestors();
}

void Transform::MarkAncestors() {
  // Stops at a marked ancestor: its own ancestors were marked with it.
  for (Transform* t = Parent_; t && !(t->Marks_ & kAncestorMark); t = t->Parent_) t->Marks_ |= kAncestorMark;
}

Vec2 Transform::LossyScale() const {
  if (!Parent_) return LocalScale_;
  Vec2 p = Parent_->LossyScale();
  return {p.x * LocalScale_.x, p.y * LocalScale_.y};
}

Vec2 Transform::TransformDirection(Vec2 d) const { return engine::Rotate(d, Rotation()); }
Vec2 Transform::InverseTransformDirection(Vec2 d) const { return engine::Rotate(d, -Rotation()); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->Parent_) t = t->Parent_;
  return *t;
}

bool Transform::SetParent(Transform* parent, bool bKeepWorld) {
  if (parent == Parent_) return true;
  if (!Owner_->IsAlive()) {
    // It goes with the subtree it was destroyed in; moved out, it would never be released.
    Log::Warning("Cannot re-parent a destroyed object", Owner_);
    return false;
  }
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Cannot parent an object to itself or to one of its children", Owner_);
    return false;
  }
  Vec3 worldPos = Position();
  float worldRot = Rotation();
  Vec2 worldScale = LossyScale();

  World& world = World::Get();
  if (Parent_)
    std::erase(Parent_->Children_, this);
  else
    world.RemoveRoot(*Owner_);

  Parent_ = parent;
  Changed();
  if (Marks_ != 0) MarkAncestors();  // a new chain above a watched point
  if (parent) {
    parent->Children_.push_back(this);
    Scene& target = parent->Owner_->GetScene();
    if (&Owner_->GetScene() != &target) world.MoveToScene(*Owner_, target);
  } else {
    world.AppendRoot(*Owner_, Owner_->GetScene());
  }

  if (bKeepWorld) {
    Vec2 ps = parent ? parent->LossyScale() : Vec2{1, 1};
    LocalScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y)};
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  world.RefreshActive(*Owner_);
  return true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return Children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->Children_)
      if (c->Owner_->IsAlive() && c->Owner_->Name() == part) {
        next = c;
        break;
      }
    t = next;
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::SiblingIndex() const {
  if (Parent_) {
    auto it = std::find(Parent_->Children_.begin(), Parent_->Children_.end(), this);
    return static_cast<int>(it - Parent_->Children_.begin());
  }
  return World::Get().RootIndex(*Owner_);
}

void Transform::SetSiblingIndex(int index) {
  if (Parent_) {
    auto& list = Parent_->Children_;
    std::erase(list, this);
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
    return;
  }
  World& world = World::Get();
  world.RemoveRoot(*Owner_);
  world.InsertRoot(*Owner_, Owner_->GetScene(), index);
}

}  // namespace engine
