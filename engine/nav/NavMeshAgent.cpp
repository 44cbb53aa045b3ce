#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavCorridor.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {

namespace {

constexpr int kMaxCorridorPolys = 256;
constexpr int kLookAheadCorners = 4;
constexpr int kMaxCorners = 16;  // room for the look-ahead when corners crowd at the agent
constexpr float kCornerPrune = 0.01f;  // the corridor's own "already there" distance
// Corners found earlier are reused while the agent stays this close to the
// straight line to the first one and this far from it.
constexpr float kOnLine = 1e-4f;
constexpr float kCornerRecheck = 0.1f;

float DistanceSqr(Vec2 a, Vec2 b) { return (a - b).SqrLength(); }
// A point this far inside the agent's polygon is on no other: nearest-polygon
// searches from there are answered by the corridor (a thousand times the
// float error at map coordinates).
constexpr float kInsideMargin = 1e-3f;
// Closer than this to the stopping distance counts as arrived (float noise).
constexpr float kArriveEpsilon = 1e-4f;

}  // namespace

NavMeshAgent::NavMeshAgent()
    : Corridor_(std::make_unique<NavCorridor>(kMaxCorridorPolys)) {}

const dtQueryFilter& NavMeshAgent::Filter() const { return Filter_.For(AreaMask); }

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::SetNavMesh(std::shared_ptr<const NavMesh> mesh) {
  bOwnMesh_ = mesh != nullptr;
  Mesh_ = std::move(mesh);
  const Vec2 at = Position();
  bOnMesh_ = false;
  ResetPath();
  if (IsActiveAndEnabled()) Place(at);
}

void NavMeshAgent::OnEnable() { Place(GetTransform().Position().XY()); }

void NavMeshAgent::OnDisable() {
  ResetPath();
  bOnMesh_ = false;
}

void NavMeshAgent::Place(Vec2 position) {
  if (!bOwnMesh_) Mesh_ = NavMeshCache::Global().Active();
  Vec2 snapped;
  const uint64_t ref = Mesh_ ? Mesh_->NearestPoly(position, Mesh_->SnapDistance(), Filter(), &snapped) : 0;
  PlaceOn(position, ref, snapped);
}

void NavMeshAgent::PlaceOn(Vec2 position, uint64_t ref, Vec2 snapped) {
  bOnMesh_ = false;
  bCornersCached_ = false;
  bCornersExact_ = false;
  Position_ = position;
  if (!ref) return;
  float p[3];
  ToRecast(snapped, p);
  Corridor_->Reset(static_cast<dtPolyRef>(ref), p);
  Position_ = snapped;
  bOnMesh_ = true;
}

bool NavMeshAgent::Warp(Vec2 position) {
  if (!IsActiveAndEnabled()) return false;
  const std::shared_ptr<const NavMesh> mesh = bOwnMesh_ ? Mesh_ : NavMeshCache::Global().Active();
  if (!mesh) return false;
  // One search serves both the check and the placement (pushed bots warp
  // every frame of a push).
  Vec2 snapped = position;
  uint64_t ref = 0;
  if (bOnMesh_ && mesh == Mesh_ && FirstPolyHolds(position))
    ref = Corridor_->FirstPoly();
  else
    ref = mesh->NearestPoly(position, mesh->SnapDistance(), Filter(), &snapped);
  if (!ref) return false;
  ResetPath();
  Mesh_ = mesh;
  PlaceOn(position, ref, snapped);
  WriteTransform();
  return bOnMesh_;
}

bool NavMeshAgent::SetDestination(Vec2 target) {
  if (!bOnMesh_ || !Mesh_) return false;
  const dtQueryFilter& filter = Filter();
  Vec2 end;
  const uint64_t endRef = Mesh_->NearestPoly(target, Mesh_->SnapDistance(), filter, &end);
  const dtPolyRef startRef = Corridor_->FirstPoly();
  std::array<dtPolyRef, kMaxCorridorPolys> polys;  // only the `count` found are read
  int count = 0;
  if (endRef && startRef) {
    float s[3], e[3];
    ToRecast(Position_, s);
    ToRecast(end, e);
    Mesh_->Query()->findPath(startRef, static_cast<dtPolyRef>(endRef), s, e, &filter, polys.data(), &count,
                             kMaxCorridorPolys);
  }
  if (count == 0 || polys[static_cast<size_t>(count - 1)] != static_cast<dtPolyRef>(endRef)) {
    ResetPath();
    return false;
  }
  float e[3];
  ToRecast(end, e);
  Corridor_->SetCorridor(e, polys.data(), count);
  bCornersCached_ = false;
  bCornersExact_ = false;
  Destination_ = end;
  bHasPath_ = true;
  bRemainingDirty_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (bOnMesh_) {
    float p[3];
    ToRecast(Position_, p);
    Corridor_->Reset(Corridor_->FirstPoly(), p);
  }
  bHasPath_ = false;
  bCornersCached_ = false;
  bCornersExact_ = false;
  Velocity_ = {};
  Remaining_ = 0.0f;
  bRemainingDirty_ = false;
}

Vec2 NavMeshAgent::Position() const {
  if (bOnMesh_) return Position_;
  return GetTransform().Position().XY();
}

float NavMeshAgent::RemainingDistance() const {
  if (!bHasPath_) return 0.0f;
  if (bRemainingDirty_) {
    std::array<float, kMaxCorners * 3> verts{};
    std::array<unsigned char, kMaxCorners> flags{};
    SearchCorners(verts.data(), flags.data(), &Remaining_);
    bRemainingDirty_ = false;
  }
  return Remaining_;
}

NavRayHit NavMeshAgent::Raycast(Vec2 target) const {
  if (!bOnMesh_ || !Mesh_) {
    NavRayHit miss;
    miss.bHit = true;
    miss.Position = Position();
    return miss;
  }
  if (FirstPolyHolds(Position_)) return Mesh_->RaycastFrom(Corridor_->FirstPoly(), Position_, target, AreaMask);
  return Mesh_->Raycast(Position_, target, AreaMask);
}

bool NavMeshAgent::FirstPolyHolds(Vec2 point) const {
  // Off a flat mesh a polygon's height may lose to a nearer edge elsewhere.
  if (!Mesh_->FlatHeight()) return false;
  float p[3];
  ToRecast(point, p);
  return Corridor_->FirstPolyHolds(p, *Mesh_->Query()->getAttachedNavMesh(), Filter(), kInsideMargin);
}

int NavMeshAgent::Corners(float* verts, unsigned char* flags, int max, float* remaining) const {
  std::array<dtPolyRef, kMaxCorners> polys{};
  int n = Corridor_->FindCorners(verts, flags, polys.data(), max, *Mesh_->Query());
  // Corners within a centimetre of the agent are dropped, so an agent that
  // stands right on a corner can see none ahead although it is not at the
  // end: look further then.
  if (n == 0 && max < kMaxCorners && DistanceSqr(Position_, Destination_) > kCornerPrune * kCornerPrune)
    n = Corridor_->FindCorners(verts, flags, polys.data(), kMaxCorners, *Mesh_->Query());
  *remaining = PathLength(verts, flags, n);
  return n;
}

int NavMeshAgent::SearchCorners(float* verts, unsigned char* flags, float* remaining) const {
  const int n = Corners(verts, flags, kLookAheadCorners, remaining);
  static_assert(kCornerCache >= kMaxCorners);
  std::copy(verts, verts + n * 3, CachedVerts_);
  std::copy(flags, flags + n, CachedFlags_);
  CachedCount_ = n;
  CachedFirstPoly_ = Corridor_->FirstPoly();
  CachedPathCount_ = Corridor_->PathCount();
  CachedFrom_ = Position_;
  CachedMask_ = AreaMask;
  bCornersCached_ = true;
  bCornersExact_ = true;
  return n;
}

float NavMeshAgent::PathLength(const float* verts, const unsigned char* flags, int n) const {
  float length = 0.0f;
  Vec2 from = Position_;
  for (int i = 0; i < n; ++i) {
    const Vec2 c = FromRecast(&verts[i * 3]);
    length += Distance(from, c);
    from = c;
  }
  // Beyond the look-ahead the rest is measured straight: a close lower bound.
  // No corner at all means the corridor holds the agent at its end, within
  // its centimetre (anything else is a degenerate corridor: the agent stops
  // and reports the distance honestly).
  if (n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END)) length += Distance(from, Destination_);
  if (n == 0 && DistanceSqr(Position_, Destination_) > kCornerPrune * kCornerPrune)
    length = Distance(Position_, Destination_);
  // Within float noise of the stopping point counts as there, so that
  // "remaining <= stopping" holds for an agent that has arrived.
  if (length - StoppingDistance <= kArriveEpsilon) length = std::min(length, std::max(0.0f, StoppingDistance));
  return length;
}

bool NavMeshAgent::CornersHold() const {
  if (!bCornersCached_ || CachedCount_ == 0 || CachedMask_ != AreaMask) return false;
  if (Corridor_->FirstPoly() != CachedFirstPoly_ || Corridor_->PathCount() != CachedPathCount_) return false;
  const Vec2 corner = FromRecast(&CachedVerts_[0]);
  // Close to the corner the search drops it or sees round it.
  if (DistanceSqr(Position_, corner) <= kCornerRecheck * kCornerRecheck) return false;
  // Still on the segment from where the corners were found to the first one
  // (not slid along a wall, not turned by the acceleration's smoothing).
  const Vec2 along = corner - CachedFrom_;
  const Vec2 off = Position_ - CachedFrom_;
  const float cross = along.x * off.y - along.y * off.x;
  const float dot = along.x * off.x + along.y * off.y;
  return dot >= 0.0f && cross * cross <= kOnLine * kOnLine * along.SqrLength();
}

void NavMeshAgent::Update() { Step(Time::DeltaTime()); }

void NavMeshAgent::Step(float dt) {
  if (!bOnMesh_ || !Mesh_ || !(dt > 0.0f)) return;
  if (!bHasPath_) {
    Velocity_ = {};
    return;
  }
  // Only the first n corners are read: no need to clear the vertices.
  std::array<float, kMaxCorners * 3> verts;
  std::array<unsigned char, kMaxCorners> flags{};
  float remaining = 0.0f;
  int n;
  if (bCornersExact_ || CornersHold()) {
    n = CachedCount_;
    std::copy(CachedVerts_, CachedVerts_ + n * 3, verts.data());
    std::copy(CachedFlags_, CachedFlags_ + n, flags.data());
    remaining = PathLength(verts.data(), flags.data(), n);
    // A search would have found these same corners; it would also have
    // taken the mask (the corners do not depend on it).
    if (bCornersExact_) CachedMask_ = AreaMask;
  } else {
    n = SearchCorners(verts.data(), flags.data(), &remaining);
  }
  const float toGo = remaining - StoppingDistance;
  if (n == 0 || remaining <= StoppingDistance) {
    Velocity_ = {};
    Remaining_ = remaining;
    bRemainingDirty_ = false;
    return;
  }

  // Seek the next corner, braking so that the speed reaches zero at the
  // stopping distance. Braking from v in steps of dt covers
  // v^2 / 2a + v dt / 2, so the speed allowed at distance d solves that for v
  // (the continuous v^2 = 2ad would overshoot and stop with a jolt).
  const Vec2 dir = (FromRecast(&verts[0]) - Position_).Normalized();
  float desiredSpeed = std::max(0.0f, Speed);
  if (Acceleration > 0.0f) {
    const float half = Acceleration * dt * 0.5f;
    desiredSpeed = std::min(desiredSpeed, std::sqrt(half * half + 2.0f * Acceleration * toGo) - half);
  }
  const Vec2 desired = dir * desiredSpeed;
  Vec2 velocity = desired;
  if (Acceleration > 0.0f) velocity = MoveTowards(Velocity_, desired, Acceleration * dt);
  if (velocity.Length() > Speed) velocity = velocity.Normalized() * std::max(0.0f, Speed);

  Vec2 step = velocity * dt;
  if (step.Length() > toGo) step = step.Normalized() * toGo;  // never past the stopping point
  float next[3];
  ToRecast(Position_ + step, next);
  const dtQueryFilter& filter = Filter();
  Corridor_->MovePosition(next, *Mesh_->Query(), filter, Mesh_->FlatHeight());
  bCornersExact_ = false;
  const Vec2 moved = FromRecast(Corridor_->Pos());
  // The rest of the path from the new position, through the same next
  // corner: exact until that corner is passed, and the next step measures
  // afresh; this saves a second corner search per frame.
  const Vec2 corner = FromRecast(&verts[0]);
  Remaining_ = std::max(0.0f, remaining - Distance(Position_, corner) + Distance(moved, corner));
  if (Remaining_ - StoppingDistance <= kArriveEpsilon) Remaining_ = std::min(Remaining_, std::max(0.0f, StoppingDistance));
  bRemainingDirty_ = false;
  Velocity_ = (moved - Position_) / dt;
  Position_ = moved;
  WriteTransform();
}

void NavMeshAgent::WriteTransform() {
  if (!bUpdatePosition || !bOnMesh_) return;
  Transform& t = GetTransform();
  t.SetPosition({Position_, t.Position().z});
}

void RegisterNavComponents() {
  ComponentRegistry::Get().Register<NavMeshAgent>();
  ComponentRegistry::Get().Register<NavMeshSurface>();
}

}  // namespace engine

// (the linker keeps this file: the agent's code lives here).
ENGINE_REGISTER_COMPONENT(engine::NavMeshAgent)
