#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerListener2D.h"

namespace engine::detail {
namespace {

void* ToUserData(uint32_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index)); }

}  // namespace

PhysicsWorld2D& PhysicsWorld2D::Get() {
  // Never destroyed: colliders still alive at exit may reach it from their
  // destructors after function-local statics are gone.
  static PhysicsWorld2D* world = new PhysicsWorld2D();
  return *world;
}

PhysicsWorld2D::PhysicsWorld2D() {
  Matrix_.fill(Physics2D::kAllLayers);
  Transform::SetWatcher([](Transform& t) { Get().TransformChanged(t); });
}

inline b2AABB PhysicsWorld2D::ToAABB(const Shape2D& s) {
  Vec2 e{s.Radius, s.Radius};
  if (s.Type == Shape2D::Kind::Box)
    e = {std::fabs(s.Cos) * s.Half.x + std::fabs(s.Sin) * s.Half.y,
         std::fabs(s.Sin) * s.Half.x + std::fabs(s.Cos) * s.Half.y};
  b2AABB box;
  box.lowerBound.Set(s.Center.x - e.x, s.Center.y - e.y);
  box.upperBound.Set(s.Center.x + e.x, s.Center.y + e.y);
  return box;
}

b2AABB PhysicsWorld2D::Margin(const b2AABB& box) {
  // The margin Box2D's tree gives its proxies.
  const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
  b2AABB fat;
  fat.lowerBound = box.lowerBound - r;
  fat.upperBound = box.upperBound + r;
  return fat;
}

b2AABB PhysicsWorld2D::Predicted(b2AABB box, Vec2 d) {
  // Steps of motion the bounds cover: longer bounds mean fewer look-ups and
  // more pairs to look at (measured: 10, 14 and 16 cost more than 12 at 99
  // heroes; 16 costs the least at 10, 8 the most).
  const float kAhead = 12.0f;
  const float kJump = 2.0f;     // a longer move is a teleport (a pooled bullet fired again): no trend
  if (d.SqrLength() > kJump * kJump) return box;
  (d.x < 0.0f ? box.lowerBound.x : box.upperBound.x) += kAhead * d.x;
  (d.y < 0.0f ? box.lowerBound.y : box.upperBound.y) += kAhead * d.y;
  return box;
}

// --- hooks ---------------------------------------------------------------

void PhysicsWorld2D::InstallHooks() {
  PhysicsHook_ = Loop::AddHook(Phase::Physics, [this] { Step(); });
  EndOfFrameHook_ = Loop::AddHook(Phase::EndOfFrame, [this] {
    if (!Pending_.empty() && !bDelivering_) Deliver();
  });
}

void PhysicsWorld2D::RemoveHooks() {
  Loop::RemoveHook(PhysicsHook_);
  Loop::RemoveHook(EndOfFrameHook_);
  PhysicsHook_ = EndOfFrameHook_ = 0;
}

// --- collider life -------------------------------------------------------

void PhysicsWorld2D::ColliderConstructed() {
  if (Constructed_++ == 0) InstallHooks();
}

void PhysicsWorld2D::ColliderReleased(Collider2D& c) {
  ColliderLeft(c);
  // Its exits (just made, or waiting) and a delivery under way may still
  // read its token once its memory is gone.
  if (bDelivering_ || !Pending_.empty() || !Batch_.empty() || !Exits_.empty() || !Enters_.empty())
    Kept_.push_back(c.Life());
  for (uint64_t other : c.IgnoredWith_) Ignored_.erase(std::minmax(c.InstanceId(), other));
  if (--Constructed_ == 0) {
    // The last collider is gone (a scene change, ResetEngine): nothing is left
    // to deliver to, and the hooks go until the next collider.
    RemoveHooks();
    Queue_.clear();
    Pending_.clear();
    Marked_.clear();
    Dirty_.clear();
    if (!bDelivering_) Kept_.clear();
  }
}

void PhysicsWorld2D::ColliderEnabled(Collider2D& c) {
  if (c.Proxy_ != kNone || c.bQueued_) return;
  c.bQueued_ = true;
  Queue_.emplace_back(&c);
}

void PhysicsWorld2D::ColliderLeft(Collider2D& c) {
  c.bQueued_ = false;
  if (c.Proxy_ == kNone) return;
  RemoveProxy(c.Proxy_);
}

void PhysicsWorld2D::ColliderChanged(Collider2D& c) {
  if (c.Proxy_ == kNone) return;
  Proxy& p = Proxies_[c.Proxy_];
  if (!p.bDirty) {
    p.bDirty = true;
    Dirty_.push_back(c.Proxy_);
  }
}

// --- settings ------------------------------------------------------------

void PhysicsWorld2D::SetLayerCollision(int a, int b, bool bMeet) {
  const uint32_t before = Matrix_[a];
  if (bMeet) {
    Matrix_[a] |= 1u << b;
    Matrix_[b] |= 1u << a;
  } else {
    Matrix_[a] &= ~(1u << b);
    Matrix_[b] &= ~(1u << a);
  }
  if (Matrix_[a] != before) {
    bMatrixDirty_ = true;
    ++Settings_;
  }
}

void PhysicsWorld2D::ResetLayerCollisions() {
  Matrix_.fill(Physics2D::kAllLayers);
  bMatrixDirty_ = true;
  ++Settings_;
}

void PhysicsWorld2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool bIgnore) {
  if (&a == &b) return;
  const uint64_t ia = a.InstanceId(), ib = b.InstanceId();
  const auto key = std::minmax(ia, ib);
  if (bIgnore) {
    if (!Ignored_.insert(key).second) return;
    a.IgnoredWith_.push_back(ib);
    b.IgnoredWith_.push_back(ia);
  } else {
    if (Ignored_.erase(key) == 0) return;
    std::erase(a.IgnoredWith_, ib);
    std::erase(b.IgnoredWith_, ia);
  }
  ++Settings_;
  if (a.Proxy_ != kNone) Mark(a.Proxy_, true);
  if (b.Proxy_ != kNone) Mark(b.Proxy_, true);
}

bool PhysicsWorld2D::IsIgnored(const Collider2D& a, const Collider2D& b) const {
  if (a.IgnoredWith_.empty() || b.IgnoredWith_.empty()) return false;
  return Ignored_.count(std::minmax(a.InstanceId(), b.InstanceId())) != 0;
}

// --- poses and shapes --------------------------------------------------

inline void PhysicsWorld2D::WorldPose(const Transform& t, RotationMemo& memo, RotationMemo& grandMemo,
                                      RotationMemo& greatMemo, Vec2& pos, float& rot, Vec2& scale) {
  // The same operations in the same order as Transform's Position, Rotation
  // and LossyScale give the same bits, without their calls and, while the
  // parents keep their angles, without their cosines and sines. A root, a
  // child of a root (pooled bullets, orbs), a grandchild (the sensors of a
  // hero in its container) and a great-grandchild take this path; deeper
  // objects ask Transform.
  auto turnOf = [](const Transform& owner, RotationMemo& m) {
    const float turn = owner.LocalRotation();
    const auto bits = std::bit_cast<uint32_t>(turn);
    if (bits != m.Bits) {
      const float r = turn * Deg2Rad;
      m = {bits, std::cos(r), std::sin(r)};
    }
    return turn;
  };
  const Transform* parent = t.Parent();
  if (!parent) {
    const Vec3 lp = t.LocalPosition();
    pos = {lp.x, lp.y};
    rot = t.LocalRotation() + 0.0f;
    scale = t.LocalScale();
    return;
  }
  const Transform* grand = parent->Parent();
  const Transform* great = grand ? grand->Parent() : nullptr;
  if (great && great->Parent()) {
    pos = t.Position().XY();
    rot = t.Rotation();
    scale = t.LossyScale();
    return;
  }
  const float turn = turnOf(*parent, memo);
  const Vec3 lp = t.LocalPosition();
  const Vec3 pp = parent->LocalPosition();
  const Vec2 ps = parent->LocalScale();
  const Vec2 v{lp.x * ps.x, lp.y * ps.y};
  // The point in the parent's parent, as the parent's TransformPoint makes it.
  const Vec2 inParent{pp.x + (v.x * memo.Cos - v.y * memo.Sin), pp.y + (v.x * memo.Sin + v.y * memo.Cos)};
  const Vec2 ls = t.LocalScale();
  if (!grand) {
    pos = inParent;
    rot = t.LocalRotation() + (turn + 0.0f);
    scale = {ps.x * ls.x, ps.y * ls.y};
    return;
  }
  const float grandTurn = turnOf(*grand, grandMemo);
  const Vec3 gp = grand->LocalPosition();
  const Vec2 gs = grand->LocalScale();
  const Vec2 w{inParent.x * gs.x, inParent.y * gs.y};
  const Vec2 inGrand{gp.x + (w.x * grandMemo.Cos - w.y * grandMemo.Sin),
                     gp.y + (w.x * grandMemo.Sin + w.y * grandMemo.Cos)};
  if (!great) {
    pos = inGrand;
    rot = t.LocalRotation() + (turn + (grandTurn + 0.0f));
    const Vec2 parentScale{gs.x * ps.x, gs.y * ps.y};
    scale = {parentScale.x * ls.x, parentScale.y * ls.y};
    return;
  }
  // A great-grandchild of a root (the sensors of a hero under a team's
  // container): one level more, its turn memoised too.
  const float greatTurn = turnOf(*great, greatMemo);
  const Vec3 hp = great->LocalPosition();
  const Vec2 hs = great->LocalScale();
  const Vec2 u{inGrand.x * hs.x, inGrand.y * hs.y};
  pos = {hp.x + (u.x * greatMemo.Cos - u.y * greatMemo.Sin), hp.y + (u.x * greatMemo.Sin + u.y * greatMemo.Cos)};
  rot = t.LocalRotation() + (turn + (grandTurn + (greatTurn + 0.0f)));
  const Vec2 grandScale{hs.x * gs.x, hs.y * gs.y};
  const Vec2 parentScale{grandScale.x * ps.x, grandScale.y * ps.y};
  scale = {parentScale.x * ls.x, parentScale.y * ls.y};
}

void PhysicsWorld2D::ReadShapeSettings(Proxy& p) {
  const auto* circle = dynamic_cast<const CircleCollider2D*>(p.C);
  p.bPlainCircle = circle && circle->Offset().x == 0.0f && circle->Offset().y == 0.0f;
  p.LocalRadius = circle ? circle->Radius() : 0.0f;
}

inline Shape2D PhysicsWorld2D::ShapeOf(const Proxy& p, Vec2 pos, float rot, Vec2 scale) const {
  // CircleCollider2D::ShapeAt without an offset.
  if (p.bPlainCircle) return Shape2D::Circle(pos, p.LocalRadius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
  return p.C->ShapeAt(pos, rot, scale);
}

[[gnu::always_inline]] inline void PhysicsWorld2D::Mark(uint32_t index, bool bRequery) {
  Proxy& p = Proxies_[index];
  if (!p.bMoved && !p.bRequery) Marked_.push_back(index);
  p.bMoved = true;
  Moved_[index] |= bRequery ? (kMovedBit | kRequeryBit) : kMovedBit;
  p.bRequery = p.bRequery || bRequery;
}

// --- proxies -------------------------------------------------------------

void PhysicsWorld2D::ResolveBody(Proxy& p, uint64_t& body, bool& bStatic) const {
  body = p.Id;
  bStatic = false;
  for (const Transform* t = &p.C->GetTransform(); t; t = t->Parent())
    if (const Rigidbody2D* rb = t->GetGameObject().GetComponent<Rigidbody2D>()) {
      body = rb->InstanceId();
      bStatic = rb->IsStatic();
      return;
    }
}

void PhysicsWorld2D::AddProxy(Collider2D& c) {
  uint32_t index;
  if (!FreeProxies_.empty()) {
    index = FreeProxies_.back();
    FreeProxies_.pop_back();
  } else {
    index = static_cast<uint32_t>(Proxies_.size());
    Proxies_.emplace_back();
    Moved_.push_back(0);
  }
  Proxy& p = Proxies_[index];
  p.C = &c;
  p.Go = &c.GetGameObject();
  p.Id = c.InstanceId();
  ResolveBody(p, p.Body, p.bStatic);
  p.Layer = p.Go->Layer();
  WorldPose(p.Go->GetTransform(), p.ParentTurn, p.GrandTurn, p.GreatTurn, p.Pos, p.Rot, p.Scale);
  ReadShapeSettings(p);
  p.Shape = ShapeOf(p, p.Pos, p.Rot, p.Scale);
  Insert(index, ToAABB(p.Shape));
  if (!p.bStatic) {
    p.MovingSlot = static_cast<uint32_t>(Moving_.size());
    Moving_.push_back(index);
    Unpark(index);
  }
  c.Proxy_ = index;
  ++Live_;
  Mark(index, true);
}

void PhysicsWorld2D::RemoveProxy(uint32_t index) {
  Proxy& p = Proxies_[index];
  // Its exits by contact order, whatever order the broadphase found its
  // pairs in: only the announced contacts are sorted, and their events are
  // made in that order.
  // (Keys index both lists, the second after the first.)
  const size_t older = p.Pairs[0].size();
  auto pairAt = [&p, older](size_t k) { return k < older ? p.Pairs[0][k] : p.Pairs[1][k - older]; };
  SortKeys_.clear();
  for (size_t k = 0; k < older + p.Pairs[1].size(); ++k) {
    const Pair& pr = Pairs_[pairAt(k)];
    if (pr.bTouching && pr.Announced != 0)
      SortKeys_.push_back({Proxies_[pr.A].Id, Proxies_[pr.B].Id, static_cast<uint32_t>(k)});
  }
  for (uint32_t k : ContactOrder(SortKeys_)) {
    const uint32_t pi = pairAt(k);
    AddEvent(Pending_, Pairs_[pi], pi, false).Sides = Pairs_[pi].Announced;
  }
  // RemovePair for each, from the back, with the proxy's own lists emptied
  // at once rather than pair by pair.
  for (int side = 0; side < 2; ++side) {
    for (size_t k = p.Pairs[side].size(); k-- > 0;) {
      const uint32_t pi = p.Pairs[side][k];
      Pair& pr = Pairs_[pi];
      if (pr.bTouching) --Touching_;
      if (side == 0)
        UnlistPair(pr.B, 1, pr.SlotB);
      else
        UnlistPair(pr.A, 0, pr.SlotA);
      pr = Pair{};
      FreePairs_.push_back(pi);
    }
    p.Pairs[side].clear();
  }
  Withdraw(index);
  if (p.MovingSlot != kNone) {
    const uint32_t last = Moving_.back();
    Moving_[p.MovingSlot] = last;
    Proxies_[last].MovingSlot = p.MovingSlot;
    Moving_.pop_back();
    Deactivate(index);
  }
  p.C->Proxy_ = kNone;
  ++p.C->Epoch_;
  // The slot's next collider keeps the emptied lists' room: a crowd's
  // sensors die and come back with as many pairs.
  std::array<std::vector<uint32_t>, 2> lists = std::move(p.Pairs);
  p = Proxy{};
  p.Pairs = std::move(lists);
  Moved_[index] = 0;
  FreeProxies_.push_back(index);
  --Live_;
}

void PhysicsWorld2D::SetStatic(uint32_t index, bool bStatic) {
  Proxy& p = Proxies_[index];
  if (p.bStatic == bStatic) return;
  Withdraw(index);
  if (p.MovingSlot != kNone) {
    const uint32_t last = Moving_.back();
    Moving_[p.MovingSlot] = last;
    Proxies_[last].MovingSlot = p.MovingSlot;
    Moving_.pop_back();
    p.MovingSlot = kNone;
    Deactivate(index);
  }
  p.bStatic = bStatic;
  Insert(index, ToAABB(p.Shape));
  if (!bStatic) {
    p.MovingSlot = static_cast<uint32_t>(Moving_.size());
    Moving_.push_back(index);
    Unpark(index);
  }
  Mark(index, true);
}

void PhysicsWorld2D::Insert(uint32_t index, const b2AABB& box) {
  Proxy& p = Proxies_[index];
  if (Population_[p.Layer]++ == 0) Occupied_ |= 1u << p.Layer;
  if (p.bStatic) {
    b2DynamicTree& tree = StaticTrees_[p.Layer];
    p.Tree = tree.CreateProxy(box, ToUserData(index));
    p.Fat = tree.GetFatAABB(p.Tree);
    GridChanged(p.Layer);
    return;
  }
  MovingList& l = MovingByLayer_[p.Layer];
  l.Changed();
  p.LayerSlot = static_cast<uint32_t>(l.Size());
  l.Proxy.push_back(index);
  l.MinX.push_back(0.0f);
  l.MinY.push_back(0.0f);
  l.MaxX.push_back(0.0f);
  l.MaxY.push_back(0.0f);
  Refit(index, box);
}

void PhysicsWorld2D::Refit(uint32_t index, const b2AABB& box) {
  Proxy& p = Proxies_[index];
  p.Fat = Margin(box);
  MovingList& l = MovingByLayer_[p.Layer];
  l.Changed();
  const uint32_t k = p.LayerSlot;
  l.MinX[k] = p.Fat.lowerBound.x;
  l.MinY[k] = p.Fat.lowerBound.y;
  l.MaxX[k] = p.Fat.upperBound.x;
  l.MaxY[k] = p.Fat.upperBound.y;
}

void PhysicsWorld2D::Withdraw(uint32_t index) {
  Proxy& p = Proxies_[index];
  if (--Population_[p.Layer] == 0) Occupied_ &= ~(1u << p.Layer);
  if (p.bStatic) {
    StaticTrees_[p.Layer].DestroyProxy(p.Tree);
    p.Tree = -1;
    GridChanged(p.Layer);
    return;
  }
  // Swap the last entry into the hole.
  MovingList& l = MovingByLayer_[p.Layer];
  l.Changed();
  const uint32_t k = p.LayerSlot, last = static_cast<uint32_t>(l.Size() - 1);
  if (k != last) {
    l.Proxy[k] = l.Proxy[last];
    l.MinX[k] = l.MinX[last];
    l.MinY[k] = l.MinY[last];
    l.MaxX[k] = l.MaxX[last];
    l.MaxY[k] = l.MaxY[last];
    Proxies_[l.Proxy[k]].LayerSlot = k;
  }
  l.Proxy.pop_back();
  l.MinX.pop_back();
  l.MinY.pop_back();
  l.MaxX.pop_back();
  l.MaxY.pop_back();
  p.LayerSlot = kNone;
}

void PhysicsWorld2D::MarkAll() {
  for (uint32_t i = 0; i < Proxies_.size(); ++i)
    if (Proxies_[i].C) Mark(i, true);
}

void PhysicsWorld2D::RefreshBodies() {
  bBodiesDirty_ = false;
  ++Settings_;
  for (uint32_t i = 0; i < Proxies_.size(); ++i) {
    Proxy& p = Proxies_[i];
    if (!p.C) continue;
    uint64_t body;
    bool bStatic;
    ResolveBody(p, body, bStatic);
    if (body == p.Body && bStatic == p.bStatic) continue;
    p.Body = body;
    // A collider that turns static is placed where its object is now.
    Follow(i, true);
    SetStatic(i, bStatic);
    Mark(i, true);
  }
}

void PhysicsWorld2D::Follow(uint32_t index, bool bForce) {
  Proxy& p = Proxies_[index];
  const int layer = p.Go->Layer();
  Vec2 pos, scale;
  float rot;
  WorldPose(p.Go->GetTransform(), p.ParentTurn, p.GrandTurn, p.GreatTurn, pos, rot, scale);
  if (!bForce && layer == p.Layer && pos == p.Pos && rot == p.Rot && scale == p.Scale) return;
  Place(index, layer, pos, rot, scale);
}

void PhysicsWorld2D::FollowMoving() {
  // Follow() for every moving proxy that is not parked, with the common case
  // inline: a plain circle that moved within its fat bounds. Index loop: a
  // proxy that parks swaps the last one into its place.
  for (size_t i = 0; i < Active_.size();) {
    const uint32_t index = Active_[i];
    Proxy& p = Proxies_[index];
    const int layer = p.Go->Layer();
    Transform& t = p.Go->GetTransform();
    Vec2 pos, scale;
    float rot;
    WorldPose(t, p.ParentTurn, p.GrandTurn, p.GreatTurn, pos, rot, scale);
    if (layer == p.Layer && pos == p.Pos && rot == p.Rot && scale == p.Scale) {
      if (!Park(index)) ++i;
      continue;
    }
    ++i;
    if (layer == p.Layer && p.bPlainCircle) {
      // Its shape is a circle (Shape2D::Circle) of this centre and radius.
      const float r = p.LocalRadius * std::max(std::fabs(scale.x), std::fabs(scale.y));
      p.Pos = pos;
      p.Rot = rot;
      p.Scale = scale;
      if (pos == p.Shape.Center && r == p.Shape.Radius) continue;
      const b2AABB& fat = p.Fat;
      if (fat.lowerBound.x <= pos.x - r && fat.lowerBound.y <= pos.y - r && pos.x + r <= fat.upperBound.x &&
          pos.y + r <= fat.upperBound.y) {
        p.Shape.Center = pos;
        p.Shape.Radius = r;
        Mark(index, false);
        continue;
      }
    }
    Place(index, layer, pos, rot, scale);
  }
}

// --- parking -------------------------------------------------------------
//
// Most moving colliders (pickups, parked pooled bullets, a hero that stops)
// stand still for many steps. One that stood still through a step leaves the
// follow and waits on the transforms its pose is made of: its own, its
// parent's and its grandparent's (a deeper one stays in the follow). The
// next change of any of them, or of its object's layer, brings it back
// before the next step. A transform's watch list may hold parkings that
// ended another way: each entry carries its parking's number.

bool PhysicsWorld2D::Park(uint32_t index) {
  Proxy& p = Proxies_[index];
  Transform& t = p.Go->GetTransform();
  Transform* parent = t.Parent();
  Transform* grand = parent ? parent->Parent() : nullptr;
  if (grand && grand->Parent()) return false;
  LeaveFollow(index);
  p.bParked = true;
  p.Parking = ++Parkings_;
  for (Transform* w : {&t, parent, grand})
    if (w) WatchTransform(*w, index, p.Parking);
  return true;
}

void PhysicsWorld2D::Unpark(uint32_t index) {
  Proxy& p = Proxies_[index];
  p.bParked = false;
  p.ActiveSlot = static_cast<uint32_t>(Active_.size());
  Active_.push_back(index);
}

void PhysicsWorld2D::LeaveFollow(uint32_t index) {
  Proxy& p = Proxies_[index];
  if (p.ActiveSlot == kNone) return;
  const uint32_t last = Active_.back();
  Active_[p.ActiveSlot] = last;
  Proxies_[last].ActiveSlot = p.ActiveSlot;
  Active_.pop_back();
  p.ActiveSlot = kNone;
}

void PhysicsWorld2D::Deactivate(uint32_t index) {
  Proxies_[index].bParked = false;  // its watch entries no longer match
  LeaveFollow(index);
}

void PhysicsWorld2D::WatchTransform(Transform& t, uint32_t index, uint64_t parking) {
  uint32_t slot = t.WatchSlot();
  if (slot == 0) {
    if (!FreeWatches_.empty()) {
      slot = FreeWatches_.back();
      FreeWatches_.pop_back();
    } else {
      slot = static_cast<uint32_t>(Watches_.size());  // slot 0 stays unused: it means "none"
      if (slot == 0) {
        Watches_.emplace_back();
        slot = 1;
      }
      Watches_.emplace_back();
    }
    t.SetWatchSlot(slot);
  }
  WatchList& list = Watches_[slot];
  if (list.Entries.size() >= 2 * list.Kept + 32) {
    // A container's list outlives many parkings of its children.
    std::erase_if(list.Entries, [this](const WatchEntry& e) {
      const Proxy& q = Proxies_[e.Index];
      return !q.bParked || q.Parking != e.Parking;
    });
    list.Kept = list.Entries.size();
  }
  list.Entries.push_back({parking, index});
}

void PhysicsWorld2D::TransformChanged(Transform& t) {
  const uint32_t slot = t.WatchSlot();
  if (slot == 0 || slot >= Watches_.size()) return;
  WatchList& list = Watches_[slot];
  for (const WatchEntry& e : list.Entries) {
    const Proxy& q = Proxies_[e.Index];
    if (q.bParked && q.Parking == e.Parking) Unpark(e.Index);
  }
  list.Entries.clear();
  list.Kept = 0;
  FreeWatches_.push_back(slot);  // the transform clears its mark
}

void PhysicsWorld2D::Place(uint32_t index, int layer, Vec2 pos, float rot, Vec2 scale) {
  Proxy& p = Proxies_[index];
  const Shape2D shape = ShapeOf(p, pos, rot, scale);
  p.Pos = pos;
  p.Rot = rot;
  p.Scale = scale;
  if (p.bStatic) GridChanged(p.Layer);
  if (layer != p.Layer) {
    // Its pairs qualify again by the new layer.
    ++Settings_;
    Withdraw(index);
    p.Layer = layer;
    p.Shape = shape;
    Insert(index, ToAABB(shape));
    Mark(index, true);
    return;
  }
  if (shape == p.Shape) return;
  const Vec2 d = shape.Center - p.Shape.Center;
  p.Shape = shape;
  const b2AABB tight = ToAABB(shape);
  if (p.Fat.Contains(tight)) {
    Mark(index, false);
    return;
  }
  // Out of its fat bounds: new ones stretched along its motion, so that a
  // collider moving steadily looks for new pairs only every few steps.
  if (p.bStatic) {
    Withdraw(index);
    Insert(index, Predicted(tight, d));
  } else {
    Refit(index, Predicted(tight, d));
  }
  Mark(index, true);
}

// --- pairs ---------------------------------------------------------------


// A proxy lists each of its pairs once, in the list of its side, in no order
// that matters (a leaving collider's exits are sorted by contact order);
// each pair knows its place in both proxies' lists, so a crowd's long lists
// drop a pair without a search.
inline void PhysicsWorld2D::ListPair(uint32_t index, uint32_t pi) {
  Pair& pr = Pairs_[pi];
  const bool bOlder = pr.A == index;
  std::vector<uint32_t>& list = Proxies_[index].Pairs[bOlder ? 0 : 1];
  (bOlder ? pr.SlotA : pr.SlotB) = static_cast<uint32_t>(list.size());
  list.push_back(pi);
}

void PhysicsWorld2D::UnlistPair(uint32_t index, int side, uint32_t slot) {
  std::vector<uint32_t>& list = Proxies_[index].Pairs[side];
  const uint32_t moved = list.back();
  list[slot] = moved;
  Pair& pm = Pairs_[moved];
  (side == 0 ? pm.SlotA : pm.SlotB) = slot;
  list.pop_back();
}

const std::vector<uint32_t>& PhysicsWorld2D::ContactOrder(std::vector<OrderKey>& keys) {
  // Events are heavy to swap and a crowd's step has thousands: keys side by
  // side are sorted instead, as single words where the spread of the ids
  // and the indices fit in one (a step's ids lie close together), else by
  // the three fields. The order is the same either way.
  std::vector<uint32_t>& order = Order_;
  order.clear();
  if (keys.size() < 2) {
    for (const OrderKey& k : keys) order.push_back(k.Index);
    return order;
  }
  uint64_t min0 = keys[0].Id0, max0 = min0, min1 = keys[0].Id1, max1 = min1;
  uint32_t maxIndex = 0;
  for (const OrderKey& k : keys) {
    min0 = std::min(min0, k.Id0);
    max0 = std::max(max0, k.Id0);
    min1 = std::min(min1, k.Id1);
    max1 = std::max(max1, k.Id1);
    maxIndex = std::max(maxIndex, k.Index);
  }
  const int bits0 = std::bit_width(max0 - min0), bits1 = std::bit_width(max1 - min1);
  const int bitsIndex = std::bit_width(maxIndex);
  if (bits0 + bits1 + bitsIndex <= 63) {
    std::vector<uint64_t>& words = SortWords_;
    words.clear();
    for (const OrderKey& k : keys)
      words.push_back(((k.Id0 - min0) << (bits1 + bitsIndex)) | ((k.Id1 - min1) << bitsIndex) | k.Index);
    std::sort(words.begin(), words.end());
    const uint64_t indexMask = (uint64_t{1} << bitsIndex) - 1;
    for (uint64_t w : words) order.push_back(static_cast<uint32_t>(w & indexMask));
    return order;
  }
  std::sort(keys.begin(), keys.end(), [](const OrderKey& x, const OrderKey& y) {
    if (x.Id0 != y.Id0) return x.Id0 < y.Id0;
    return x.Id1 != y.Id1 ? x.Id1 < y.Id1 : x.Index < y.Index;
  });
  for (const OrderKey& k : keys) order.push_back(k.Index);
  return order;
}

void PhysicsWorld2D::ContactOrder(const std::vector<Event>& events, std::vector<uint32_t>& order) {
  SortKeys_.clear();
  for (uint32_t i = 0; i < events.size(); ++i) SortKeys_.push_back({events[i].Id[0], events[i].Id[1], i});
  order = ContactOrder(SortKeys_);
}

uint32_t PhysicsWorld2D::FindPair(uint32_t a, uint32_t b) const {
  // The older one's list of pairs it is older in, or the newer one's of
  // pairs it is newer in, whichever is shorter: a bullet has a pair or two,
  // a sight circle a dozen.
  if (Proxies_[b].Id < Proxies_[a].Id) std::swap(a, b);
  const auto& pa = Proxies_[a].Pairs[0];
  const auto& pb = Proxies_[b].Pairs[1];
  if (pa.size() <= pb.size()) {
    for (uint32_t pi : pa)
      if (Pairs_[pi].B == b) return pi;
  } else {
    for (uint32_t pi : pb)
      if (Pairs_[pi].A == a) return pi;
  }
  return kNone;
}

bool PhysicsWorld2D::Qualifies(const Proxy& a, const Proxy& b) const {
  if (a.Body == b.Body || (a.bStatic && b.bStatic)) return false;
  if (!(Matrix_[a.Layer] & (1u << b.Layer))) return false;
  return !IsIgnored(*a.C, *b.C);
}

void PhysicsWorld2D::Consider(uint32_t self, uint32_t other) {
  const Proxy& a = Proxies_[self];
  const Proxy& b = Proxies_[other];
  if (!Qualifies(a, b)) return;
  PartnerStamps_[other] = PartnerStamp_;
  uint32_t pi;
  if (!FreePairs_.empty()) {
    pi = FreePairs_.back();
    FreePairs_.pop_back();
  } else {
    pi = static_cast<uint32_t>(Pairs_.size());
    Pairs_.emplace_back();
  }
  Pair& pr = Pairs_[pi];
  const bool bSelfOlder = a.Id < b.Id;
  pr = Pair{};
  pr.A = bSelfOlder ? self : other;
  pr.B = bSelfOlder ? other : self;
  pr.Settings = Settings_;
  ListPair(pr.A, pi);
  ListPair(pr.B, pi);
}

void PhysicsWorld2D::RebuildGrids() {
  std::vector<StaticGrid2D::Item>& items = GridItems_;
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer) {
    if (!Grids_[layer].IsDirty()) continue;
    items.clear();
    for (uint32_t i = 0; i < Proxies_.size(); ++i) {
      const Proxy& p = Proxies_[i];
      if (!p.C || !p.bStatic || p.Layer != layer) continue;
      const b2AABB& fat = p.Fat;
      items.push_back({i, {fat.lowerBound.x, fat.lowerBound.y, fat.upperBound.x - fat.lowerBound.x,
                           fat.upperBound.y - fat.lowerBound.y}});
    }
    Grids_[layer].Build(items);
  }
  bGridsDirty_ = false;
}

bool PhysicsWorld2D::UseGrid(MovingList& l, const RectF& box) const {
  if (l.Size() < kGridFrom) return false;
  if (static_cast<size_t>(l.Grid.CellsCovered(box)) * kEntriesPerCell >= l.Size()) return false;
  if (l.bGridCurrent) return true;
  return ++l.Scans > kScansBeforeGrid;
}

const StaticGrid2D& PhysicsWorld2D::MovingGrid(int layer) {
  MovingList& l = MovingByLayer_[layer];
  if (!l.bGridCurrent) {
    l.bGridCurrent = true;
    GridItems_.resize(l.Size());
    for (size_t k = 0; k < l.Size(); ++k)
      GridItems_[k] = {l.Proxy[k], {l.MinX[k], l.MinY[k], l.MaxX[k] - l.MinX[k], l.MaxY[k] - l.MinY[k]}};
    l.Grid.Build(GridItems_);
  }
  return l.Grid;
}

void PhysicsWorld2D::FindPairs(uint32_t index) {
  const Proxy& p = Proxies_[index];
  const b2AABB fat = p.Fat;
  const RectF box{fat.lowerBound.x, fat.lowerBound.y, fat.upperBound.x - fat.lowerBound.x,
                  fat.upperBound.y - fat.lowerBound.y};
  if (GridStamps_.size() < Proxies_.size()) GridStamps_.resize(Proxies_.size(), 0);
  if (PartnerStamps_.size() < Proxies_.size()) PartnerStamps_.resize(Proxies_.size(), 0);
  // Stamp the proxy's partners once, so that each candidate asks one array
  // slot whether its pair exists instead of walking a pair list (a sight
  // circle in a crowd has hundreds).
  ++PartnerStamp_;
  for (uint32_t pi : p.Pairs[0]) PartnerStamps_[Pairs_[pi].B] = PartnerStamp_;
  for (uint32_t pi : p.Pairs[1]) PartnerStamps_[Pairs_[pi].A] = PartnerStamp_;
  // Most candidates are the proxy itself or its partners: turned away here,
  // without a call.
  const uint32_t stamp = PartnerStamp_;
  auto consider = [&](uint32_t other) {
    if (other != index && PartnerStamps_[other] != stamp) Consider(index, other);
  };
  const bool bStatic = p.bStatic;
  // Only layers with colliders: the table lets most layers meet everything,
  // and a battle fills few of them.
  for (uint32_t mask = Matrix_[p.Layer] & Occupied_; mask != 0; mask &= mask - 1) {
    const int layer = std::countr_zero(mask);
    if (UseGrid(MovingByLayer_[layer], box))
      MovingGrid(layer).Query(box, GridStamps_, ++GridStamp_, consider);
    else
      ForEachMoving(fat, layer, consider);
    if (!bStatic)  // statics never meet statics
      Grids_[layer].Query(box, GridStamps_, ++GridStamp_, consider);
  }
}

void PhysicsWorld2D::RemovePair(uint32_t pi, std::vector<Event>* exits) {
  Pair& pr = Pairs_[pi];
  if (pr.bTouching) {
    --Touching_;
    if (pr.Announced != 0 && exits) AddEvent(*exits, pr, pi, false).Sides = pr.Announced;
  }
  UnlistPair(pr.A, 0, pr.SlotA);
  UnlistPair(pr.B, 1, pr.SlotB);
  pr = Pair{};
  FreePairs_.push_back(pi);
}

PhysicsWorld2D::Event& PhysicsWorld2D::AddEvent(std::vector<Event>& list, const Pair& pr, uint32_t pi,
                                                bool bEnter) const {
  Event& e = list.emplace_back();
  const Proxy* sides[2] = {&Proxies_[pr.A], &Proxies_[pr.B]};
  for (int s = 0; s < 2; ++s) {
    Collider2D* c = sides[s]->C;
    e.C[s] = c;
    e.Life[s] = c->Life().get();
    e.Epoch[s] = c->Epoch_;
    e.Id[s] = sides[s]->Id;
  }
  e.PairIndex = pi;
  e.bEnter = bEnter;
  return e;
}

inline bool PhysicsWorld2D::FatApart(const Pair& pr) const {
  // b2TestOverlap's answer (closed: touching bounds meet), negated.
  const b2AABB& a = Views_[pr.A].Fat;
  const b2AABB& b = Views_[pr.B].Fat;
  return b.lowerBound.x > a.upperBound.x || b.lowerBound.y > a.upperBound.y || a.lowerBound.x > b.upperBound.x ||
         a.lowerBound.y > b.upperBound.y;
}

template <bool bFat>
inline bool PhysicsWorld2D::TestPair(uint32_t pi) {
  Pair& pr = Pairs_[pi];
  const PairView& a = Views_[pr.A];
  const PairView& b = Views_[pr.B];
  // Qualification changes only with the settings (table, ignores, bodies).
  const bool bParted =
      (pr.Settings != Settings_ && !Qualifies(Proxies_[pr.A], Proxies_[pr.B])) || (bFat && FatApart(pr));
  if (bParted) [[unlikely]] {
    PairParted(pi);
    return false;
  }
  pr.Settings = Settings_;
  bool bTouch;
  if (a.bCircle & b.bCircle) [[likely]] {
    // Overlaps() of two circles, operation for operation.
    if (!(a.Radius > 0.0f) || !(b.Radius > 0.0f)) {
      bTouch = false;
    } else {
      const float r = a.Radius + b.Radius;
      const float d2 = (a.Center - b.Center).SqrLength();
      bTouch = d2 < r * r;
      // The gap, inside or out, that motion must close before the answer
      // can flip (the distance changes by at most the travel of the two
      // centres and radii); the margin covers the rounding of the test.
      const double dist = std::sqrt(static_cast<double>(d2));
      const double gap = std::fabs(dist - static_cast<double>(r)) - 1e-3 * (1.0 + dist + static_cast<double>(r));
      pr.TestAt = gap > 0.0 ? Travel_[pr.A] + Travel_[pr.B] + gap : -1.0;
    }
  } else {
    bTouch = Overlaps(Proxies_[pr.A].Shape, Proxies_[pr.B].Shape);
  }
  if (bTouch != pr.bTouching) [[unlikely]]
    PairChanged(pi, bTouch);
  return true;
}

void PhysicsWorld2D::PairParted(uint32_t pi) { RemovePair(pi, &Exits_); }

void PhysicsWorld2D::PairChanged(uint32_t pi, bool bTouch) {
  Pair& pr = Pairs_[pi];
  pr.bTouching = bTouch;
  if (bTouch) {
    ++Touching_;
    pr.Announced = 0;
    AddEvent(Enters_, pr, pi, true);
  } else {
    --Touching_;
    if (pr.Announced != 0) AddEvent(Exits_, pr, pi, false).Sides = pr.Announced;
    pr.Announced = 0;
  }
}

void PhysicsWorld2D::TestPairs() {
  // Only pairs with a side that moved can be due (new pairs always have
  // one): the pass walks the moved proxies' pair lists, each pair once,
  // instead of the whole pair array, most of which (a crowd's sensors and
  // the pickups they cover) waits on the gaps between them. The order of
  // the tests does not matter: contacts are delivered by ids.
  if (Views_.size() < Proxies_.size()) {
    Views_.resize(Proxies_.size());
    Travel_.resize(Proxies_.size(), 0.0);
  }
  for (uint32_t index : Marked_) {
    const Proxy& p = Proxies_[index];
    PairView& v = Views_[index];
    // A reused slot's first move counts from the old occupant's place: an
    // overestimate, which only tests sooner.
    const Vec2 d = p.Shape.Center - v.Center;
    Travel_[index] += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) +
                      std::fabs(static_cast<double>(p.Shape.Radius) - v.Radius);
    v.Fat = p.Fat;
    v.Center = p.Shape.Center;
    v.Radius = p.Shape.Radius;
    v.bCircle = p.Shape.Type == Shape2D::Kind::Circle;
  }
  // Qualification changes only with the settings: after a change every pair
  // is due once, and TestPair asks again (the settings change a few times a
  // match, the pairs are looked at thousands of times a step).
  if (Settings_ != SettingsSeen_) {
    SettingsSeen_ = Settings_;
    for (Pair& pr : Pairs_) pr.TestAt = -1.0;
  }
  // Each moved proxy walks its own lists from the back: parting a pair moves
  // the list's last entry, walked already, into its place. No list grows
  // here, so the arrays stay where they are.
  //
  // A circle pair short of its gap keeps its answer. Fat bounds change only
  // with a requery, and then the pair only needs them to still meet: the
  // requeried side's walk asks that of every pair it holds, so the walk of
  // a proxy that kept its bounds (most walks: bounds stretch over steps of
  // motion) asks only the gap, and tests a pair that is due without asking
  // (the bounds still meet unless the other side's walk, before or after,
  // finds they do not: the shapes then do not touch either, so a test here
  // can only end a contact the parting would have ended).
  //
  // A pair of two moved proxies (in a crowd, a third of the looks: a sensor
  // and another moving hero's body) is left to its older side's walk when
  // that walk asks all this one would; the older side's walk, before or
  // after, finds it as nothing it reads changes during the pass. Only the
  // list of pairs a proxy is newer in asks, and the walks read the other
  // side alone, the proxy's own travel once.
  Pair* const pairs = Pairs_.data();
  const double* const travel = Travel_.data();
  const uint8_t* const moved = Moved_.data();
  auto walk = [&]<bool bRequeried>(uint32_t index) {
    const double own = travel[index];
    const uint32_t* const older = Proxies_[index].Pairs[0].data();
    for (size_t k = Proxies_[index].Pairs[0].size(); k-- > 0;) {
      const uint32_t pi = older[k];
      const Pair& pr = pairs[pi];
      if (!(own + travel[pr.B] < pr.TestAt)) {
        TestPair<bRequeried>(pi);
      } else if (bRequeried && FatApart(pr)) [[unlikely]] {
        PairParted(pi);
      }
    }
    const uint8_t leave = bRequeried ? kRequeryBit : (kMovedBit | kRequeryBit);
    const uint32_t* const newer = Proxies_[index].Pairs[1].data();
    for (size_t k = Proxies_[index].Pairs[1].size(); k-- > 0;) {
      const uint32_t pi = newer[k];
      const Pair& pr = pairs[pi];
      if (moved[pr.A] & leave) continue;
      if (!(travel[pr.A] + own < pr.TestAt)) {
        TestPair<bRequeried>(pi);
      } else if (bRequeried && FatApart(pr)) [[unlikely]] {
        PairParted(pi);
      }
    }
  };
  for (uint32_t index : Marked_) {
    if (moved[index] & kRequeryBit)
      walk.template operator()<true>(index);
    else
      walk.template operator()<false>(index);
  }
}

// --- the step ------------------------------------------------------------

void PhysicsWorld2D::JoinQueued() {
  // Index loop: nothing here runs game code, but keep it robust to growth.
  for (size_t i = 0; i < Queue_.size(); ++i) {
    Collider2D* c = Queue_[i].Get();
    if (!c || !c->bQueued_) continue;
    c->bQueued_ = false;
    if (c->IsActiveAndEnabled() && c->Proxy_ == kNone) AddProxy(*c);
  }
  Queue_.clear();
}

void PhysicsWorld2D::Step() {
  if (bStepping_ || bDelivering_) {
    Log::Error("Physics2D cannot step from inside a physics step or a trigger callback");
    return;
  }
  bStepping_ = true;
  JoinQueued();
  if (bBodiesDirty_) RefreshBodies();
  if (bMatrixDirty_) {
    bMatrixDirty_ = false;
    MarkAll();
  }
  for (uint32_t index : Dirty_) {
    Proxy& p = Proxies_[index];
    if (!p.C || !p.bDirty) continue;
    p.bDirty = false;
    ReadShapeSettings(p);
    Follow(index, true);
  }
  Dirty_.clear();
  FollowMoving();
  if (bGridsDirty_) RebuildGrids();

  // New candidates first (they are tested below with the moved ones).
  for (size_t i = 0; i < Marked_.size(); ++i) {
    Proxy& p = Proxies_[Marked_[i]];
    if (p.C && p.bRequery) FindPairs(Marked_[i]);
  }
  TestPairs();
  for (uint32_t index : Marked_) {
    Proxies_[index].bMoved = false;
    Proxies_[index].bRequery = false;
    Moved_[index] = 0;
  }
  Marked_.clear();
  bStepping_ = false;
  Deliver();
}

void PhysicsWorld2D::SyncTransforms() {
  if (bDelivering_ || bStepping_) return;
  for (uint32_t index : Moving_) Follow(index, false);
}

bool PhysicsWorld2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
  if (a.Proxy_ == kNone || b.Proxy_ == kNone) return false;
  const uint32_t pi = FindPair(a.Proxy_, b.Proxy_);
  return pi != kNone && Pairs_[pi].bTouching;
}

// --- delivery ------------------------------------------------------------

void PhysicsWorld2D::Deliver() {
  bDelivering_ = true;
  // The exits of colliders that left before, the step's exits, then its
  // enters, each by contact order; then, in turn, the exits of colliders
  // that leave in the callbacks. Events are read where they lie: callbacks
  // add only to Pending_, which is taken whole once the lists before it are
  // done.
  ContactOrder(Exits_, ExitOrder_);
  ContactOrder(Enters_, EnterOrder_);
  Batch_.swap(Pending_);
  for (Event& e : Batch_) DeliverEvent(e);
  for (uint32_t i : ExitOrder_) DeliverEvent(Exits_[i]);
  for (uint32_t i : EnterOrder_) DeliverEvent(Enters_[i]);
  while (!Pending_.empty()) {
    Batch_.clear();
    Batch_.swap(Pending_);
    for (Event& e : Batch_) DeliverEvent(e);
  }
  Batch_.clear();
  Exits_.clear();
  Enters_.clear();
  Kept_.clear();
  bDelivering_ = false;
}

void PhysicsWorld2D::DeliverEvent(Event& e) {
  // An enter holds while both colliders are still in the physics as they
  // were when it was found; an exit needs both still in memory.
  auto holds = [&e] {
    for (int s = 0; s < 2; ++s) {
      const LifeToken& life = *e.Life[s];
      if (e.bEnter ? (!life.bAlive || !life.Ptr || e.C[s]->Epoch_ != e.Epoch[s]) : !life.Ptr) return false;
    }
    return true;
  };
  for (int s = 0; s < 2; ++s) {
    if (!(e.Sides & (1 << s)) || !holds()) continue;
    if (e.bEnter) Pairs_[e.PairIndex].Announced |= static_cast<uint8_t>(1 << s);
    Collider2D& self = *e.C[s];
    Collider2D& other = *e.C[1 - s];
    auto receives = [&] {
      return e.Life[s]->bAlive && self.GetGameObject().IsAlive() && self.GetGameObject().ActiveInHierarchy();
    };
    if (!receives()) continue;
    // By index into the collider's own cache, read again at each turn: only
    // Listeners() rebuilds it, and delivery never nests, but a callback may
    // still change what the loop reads, and the collider stays in memory
    // while holds() is true. After a turn, the end of the cache ends them
    // as a failed holds() would, so it is asked first (reading it needs
    // only the collider's own memory): most colliders have one listener.
    self.Listeners();
    for (size_t i = 0;; ++i) {
      if (i > 0 && (!e.Life[s]->Ptr || i >= self.Listeners_.Listeners.size() || !holds() || !receives())) break;
      const auto& cache = self.Listeners_.Listeners;
      if (i >= cache.size()) break;
      const LifeToken& life = *cache[i].first;
      ITriggerListener2D* listener = cache[i].second;
      if (!life.bAlive || !life.Ptr) continue;
      if (!static_cast<Component*>(life.Ptr)->IsActiveAndEnabled()) continue;
      if (e.bEnter)
        listener->OnTriggerEnter2D(other);
      else
        listener->OnTriggerExit2D(other);
    }
  }
}

// --- queries -------------------------------------------------------------

int PhysicsWorld2D::Cast(Vec2 origin, float radius, Vec2 dir, float distance, uint32_t mask,
                         std::vector<RaycastHit2D>* all, RaycastHit2D* best) const {
  if (all) all->clear();
  if (best) *best = RaycastHit2D{};
  const float len = dir.Length();
  if (!(len > 0.0f) || !(distance > 0.0f)) return 0;
  dir = dir / len;
  // Endless casts stop far beyond any arena.
  distance = std::min(distance, 1.0e6f);
  const Vec2 end = origin + dir * distance;
  b2AABB box;
  box.lowerBound.Set(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
  box.upperBound.Set(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);
  uint64_t bestId = 0;
  int count = 0;
  auto consider = [&](const Proxy& p) {
    const auto hit = radius > 0.0f ? CircleCastShape(p.Shape, origin, radius, dir, distance)
                                   : RayCastShape(p.Shape, origin, dir, distance);
    if (!hit || hit->Distance > distance) return;
    RaycastHit2D h{p.C, hit->Point, hit->Normal, hit->Distance, origin + dir * hit->Distance};
    ++count;
    if (all) all->push_back(h);
    if (best && (!best->Collider || h.Distance < best->Distance || (h.Distance == best->Distance && p.Id < bestId))) {
      *best = h;
      bestId = p.Id;
    }
  };
  if (radius > 0.0f) {
    ForEachCandidate(box, mask, consider);
  } else {
    // A ray walks only the tree nodes its segment crosses.
    struct Cb {
      const PhysicsWorld2D* W;
      const b2DynamicTree* T;
      decltype(consider)* Fn;
      float RayCastCallback(const b2RayCastInput&, int32 node) {
        (*Fn)(W->Proxies_[static_cast<uint32_t>(reinterpret_cast<uintptr_t>(T->GetUserData(node)))]);
        return -1.0f;  // keep going: the nearest is chosen here, ties by creation order
      }
    };
    b2RayCastInput in;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(end.x, end.y);
    in.maxFraction = 1.0f;
    for (int layer = 0; layer < Physics2D::kLayerCount; ++layer) {
      if (!(mask & (1u << layer))) continue;
      Cb cb{this, &StaticTrees_[layer], &consider};
      StaticTrees_[layer].RayCast(&cb, in);
      ForEachMoving(box, layer, [&](uint32_t index) { consider(Proxies_[index]); });
    }
  }
  if (all) {
    std::sort(all->begin(), all->end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
      if (x.Distance != y.Distance) return x.Distance < y.Distance;
      return x.Collider->InstanceId() < y.Collider->InstanceId();
    });
  }
  return count;
}

int PhysicsWorld2D::Overlap(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>* all,
                            Collider2D** first) const {
  if (all) all->clear();
  if (first) *first = nullptr;
  const Shape2D probe = Shape2D::Circle(center, radius);
  const b2AABB box = ToAABB(probe);
  int count = 0;
  ForEachCandidate(box, mask, [&](const Proxy& p) {
    if (!Overlaps(p.Shape, probe)) return;
    ++count;
    if (all) all->push_back(p.C);
    if (first && (!*first || p.Id < (*first)->InstanceId())) *first = p.C;
  });
  if (all)
    std::sort(all->begin(), all->end(),
              [](const Collider2D* x, const Collider2D* y) { return x->InstanceId() < y->InstanceId(); });
  return count;
}

}  // namespace engine::detail
