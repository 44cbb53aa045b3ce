#pragma once
// The trigger layer's state: colliders taking part, their broadphase, the
// pairs between steps and the contacts waiting for delivery. Internal to
// engine/physics; the game talks to Physics2D and the components.
//
// Layout:
// - Proxies live in a slot array (a free list reuses slots); a collider
//   knows its slot. Static colliders sit in a Box2D dynamic tree per layer
//   (for ray casts) and in a grid per layer (StaticGrid2D.h), rebuilt only
//   when statics change, where moving colliders find them. Moving colliders
//   sit in a flat list per layer, their fat bounds side by side: they move
//   every step, and a tree's insert, rebalance and remove cost far more than
//   a scan of the bounds when a collider leaves its fat bounds. A layer's
//   list is looked up only by colliders of layers that meet it: it is
//   scanned, unless it is large and looked up often enough, by boxes narrow
//   against its cells, while it stays the same to pay for sorting it into a
//   grid (StaticGrid2D.h), kept until it changes.
// - Pairs are candidates whose fat bounds overlap; they persist while they
//   do, and carry whether the shapes touch. A pair is found again only when
//   one of its proxies leaves its fat bounds, and tested again only when one
//   of them moved (a pass over the moved proxies' pairs) far enough to close
//   the gap between them.
// - A moving collider that stood still through a step is parked: out of
//   the per-step follow until a transform its pose is made of changes
//   (Transform tells its one watcher), so a step costs what moved.
// - Nothing here is ordered by address or by an unordered container: every
//   list's order follows from what happened, and contacts are sorted by
//   collider instance ids before delivery.
#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Handle.h"
#include "engine/loop/Loop.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/StaticGrid2D.h"

namespace engine::detail {

class PhysicsWorld2D {
 public:
  static PhysicsWorld2D& Get();

  // Collider life, from Collider2D.
  void ColliderConstructed();
  void ColliderReleased(Collider2D& c);
  void ColliderEnabled(Collider2D& c);
  void ColliderLeft(Collider2D& c);
  void ColliderChanged(Collider2D& c);
  void BodiesChanged() { bBodiesDirty_ = true; }

  // Settings.
  void SetLayerCollision(int a, int b, bool bMeet);
  uint32_t LayerMask(int layer) const { return Matrix_[layer]; }
  void ResetLayerCollisions();
  void IgnoreCollision(Collider2D& a, Collider2D& b, bool bIgnore);
  bool IsIgnored(const Collider2D& a, const Collider2D& b) const;

  void Step();
  void SyncTransforms();
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;
  int ColliderCount() const { return Live_; }
  int PairCount() const { return Touching_; }

  // Queries (see Physics2D.h).
  template <class F>
  void ForEachCandidate(const b2AABB& box, uint32_t layerMask, F&& visit) const;
  template <class F>
  void ForEachMoving(const b2AABB& box, int layer, F&& visit) const;
  int Cast(Vec2 origin, float radius, Vec2 dir, float distance, uint32_t mask, std::vector<RaycastHit2D>* all,
           RaycastHit2D* best) const;
  int Overlap(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>* all, Collider2D** first) const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The cosine and sine of one angle (by its bits), kept between steps.
  struct RotationMemo {
    uint32_t Bits = 0;  // +0 degrees
    float Cos = 1.0f, Sin = 0.0f;
  };
  // Laid out by use: the first cache line is what the pair tests and the
  // per-step follow read, the second the rest of the follow, then the cold.
  struct alignas(64) Proxy {
    Shape2D Shape;
    b2AABB Fat;                // its bounds in the broadphase, kept here for the pair tests
    GameObject* Go = nullptr;  // the collider's object
    int Layer = 0;
    bool bStatic = false;
    // A circle without offset: its shape is made here from LocalRadius, not
    // through the collider's ShapeAt (the same arithmetic).
    bool bPlainCircle = false;
    bool bMoved = false;    // test its pairs at the next step
    bool bRequery = false;  // look for new pairs at the next step
    // The pose the shape was made from, so an unmoved collider costs three
    // transform reads and a compare.
    Vec2 Pos;
    float Rot = 0.0f;
    Vec2 Scale;
    float LocalRadius = 0.0f;
    RotationMemo ParentTurn;  // of its parent's local rotation
    RotationMemo GrandTurn;   // of its grandparent's (a sensor of a hero in a container)
    RotationMemo GreatTurn;   // of its great-grandparent's
    // A moving collider out of the follow until a transform it hangs on
    // changes (see Park), with the number of that parking.
    bool bParked = false;
    uint64_t Parking = 0;
    uint32_t ActiveSlot = kNone;  // moving and not parked: index in Active_
    Collider2D* C = nullptr;  // null: a free slot
    uint32_t LayerSlot = kNone;  // moving: index in MovingByLayer_[Layer]
    uint32_t MovingSlot = kNone;
    int32_t Tree = -1;       // statics: node in StaticTrees_[Layer]
    bool bDirty = false;     // place again at the next step
    uint64_t Id = 0;         // the collider's instance id: its creation order
    uint64_t Body = 0;       // instance id of its Rigidbody2D, else its own
    // Its pairs, by its side in them: Pairs[0] those where it is A (the
    // older), Pairs[1] those where it is B.
    std::array<std::vector<uint32_t>, 2> Pairs;
  };
  // What a pair test reads of a proxy, side by side in proxy order so that
  // the tests read 32 bytes a side instead of the proxies' cache lines.
  // Copied from the proxy for every marked one before the pass: a shape or
  // fat bounds change only with a mark.
  struct alignas(32) PairView {
    b2AABB Fat;
    Vec2 Center;        // circles
    float Radius = 0.0f;
    uint32_t bCircle = 0;  // else the test reads the proxy's shape
  };
  struct Pair {
    uint32_t A = kNone;  // the proxy of the older collider
    uint32_t B = kNone;
    bool bTouching = false;
    // Sides (bit 0: A, bit 1: B) to which the enter was announced; an exit
    // goes to these sides only.
    uint8_t Announced = 0;
    uint32_t Settings = 0;  // Settings_ when it last qualified
    // Two circles whose answer cannot change before their travels
    // (Travel_) add up to this: the gap between them at the last test, less
    // a margin for rounding. Boxes and new pairs are always tested, and
    // every pair once after the settings change.
    double TestAt = -1.0;
    uint32_t SlotA = 0, SlotB = 0;  // its places in A's Pairs[0] and B's Pairs[1]
  };
  // An event's colliders' life tokens outlive it: a collider released while
  // any event waits leaves its token in Kept_ until the delivery ends, so an
  // event holds plain pointers (a crowd's step makes and drops hundreds).
  struct Event {
    Collider2D* C[2] = {nullptr, nullptr};  // C[0] is the older collider
    const LifeToken* Life[2] = {nullptr, nullptr};
    uint32_t Epoch[2] = {0, 0};
    uint64_t Id[2] = {0, 0};
    uint32_t PairIndex = kNone;
    uint8_t Sides = 3;
    bool bEnter = false;
  };

  // The moving colliders of one layer, in columns.
  struct MovingList {
    std::vector<uint32_t> Proxy;
    std::vector<float> MinX, MinY, MaxX, MaxY;
    size_t Size() const { return Proxy.size(); }
    // The grid of a large list, and whether it still matches the list.
    StaticGrid2D Grid;
    bool bGridCurrent = false;
    // Scans since the list last changed: a list that changes every step is
    // scanned many times in a step, one of parked pickups over many steps.
    int Scans = 0;
    void Changed() {
      bGridCurrent = false;
      Scans = 0;
    }
  };
  // A list this long, once scanned kScansBeforeGrid times while it stays
  // the same, is sorted into its grid: a build (and its look-ups) costs
  // about as much as that many scans (measured: 4 and 40 cost more than 16
  // at 99 heroes and 500 bullets). Shorter lists, a crowd's hundred bodies
  // among them, are always scanned: four entries to a compare, a scan costs
  // less than a build and the look-ups it serves before the list changes
  // (measured at 99 heroes: 48 costs more than 128).
  static constexpr size_t kGridFrom = 128;
  static constexpr int kScansBeforeGrid = 16;
  // A box that covers a list's grid cells by the list's length over this is
  // scanned instead, and does not count towards a build: a cell walked costs
  // about what this many entries scanned do (four to a compare), so a sight
  // circle reads a crowd's bodies faster than it walks their cells, where a
  // bullet's bounds cover a cell or two.
  static constexpr size_t kEntriesPerCell = 4;
  bool UseGrid(MovingList& l, const RectF& box) const;

  PhysicsWorld2D();
  static b2AABB ToAABB(const Shape2D& s);
  static b2AABB Margin(const b2AABB& box);
  static b2AABB Predicted(b2AABB box, Vec2 displacement);
  uint32_t FindPair(uint32_t a, uint32_t b) const;
  struct OrderKey {
    uint64_t Id0 = 0, Id1 = 0;
    uint32_t Index = 0;
  };
  // The keys' indices by contact order (ids), equal ones by index. Reorders
  // `keys`; the answer lives until the next call.
  const std::vector<uint32_t>& ContactOrder(std::vector<OrderKey>& keys);
  // The indices of `events` by contact order.
  void ContactOrder(const std::vector<Event>& events, std::vector<uint32_t>& order);
  void ListPair(uint32_t index, uint32_t pairIndex);
  // Out of Pairs[side] of the proxy, the list's last entry moved into `slot`.
  void UnlistPair(uint32_t index, int side, uint32_t slot);

  void InstallHooks();
  void RemoveHooks();
  void JoinQueued();
  void AddProxy(Collider2D& c);
  void RemoveProxy(uint32_t index);
  void ResolveBody(Proxy& p, uint64_t& body, bool& bStatic) const;
  void RefreshBodies();
  void MarkAll();
  void Mark(uint32_t index, bool bRequery);
  void ReadShapeSettings(Proxy& p);
  Shape2D ShapeOf(const Proxy& p, Vec2 pos, float rot, Vec2 scale) const;
  void FollowMoving();
  // Out of the follow, watching its transforms; false when it cannot be (a
  // deep object).
  bool Park(uint32_t index);
  void Unpark(uint32_t index);
  // Out of Active_ (a parked proxy is not in it).
  void LeaveFollow(uint32_t index);
  // Out of the follow for good (removed, or static now).
  void Deactivate(uint32_t index);
  void WatchTransform(Transform& t, uint32_t index, uint64_t parking);
  void TransformChanged(Transform& t);
  // Into the broadphase of its layer (a static tree and grid, or the moving
  // list) with fat bounds around `box`, and out again.
  void Insert(uint32_t index, const b2AABB& box);
  void Withdraw(uint32_t index);
  // New fat bounds for a moving proxy in place.
  void Refit(uint32_t index, const b2AABB& box);
  // Reads the transform and layer; places the proxy when anything changed.
  void Follow(uint32_t index, bool bForce);
  void Place(uint32_t index, int layer, Vec2 pos, float rot, Vec2 scale);
  // The world pose of a transform, as Transform computes it.
  static void WorldPose(const Transform& t, RotationMemo& memo, RotationMemo& grandMemo, RotationMemo& greatMemo,
                        Vec2& pos, float& rot, Vec2& scale);
  void SetStatic(uint32_t index, bool bStatic);
  bool Qualifies(const Proxy& a, const Proxy& b) const;
  void FindPairs(uint32_t index);
  // A new pair when the two qualify; FindPairs turns away `self` and its
  // partners first.
  void Consider(uint32_t self, uint32_t other);
  void GridChanged(int layer) {
    Grids_[layer].MarkDirty();
    bGridsDirty_ = true;
  }
  void RebuildGrids();
  const StaticGrid2D& MovingGrid(int layer);
  void TestPairs();
  bool FatApart(const Pair& pr) const;
  // Tests a pair again; false when it was removed. Without `bFat`, the
  // caller knows that the pair's fat bounds still meet (or that another
  // walk of the pass asks).
  template <bool bFat>
  bool TestPair(uint32_t pairIndex);
  void PairParted(uint32_t pairIndex);
  void PairChanged(uint32_t pairIndex, bool bTouch);
  void RemovePair(uint32_t pairIndex, std::vector<Event>* exits);
  // A new event at the end of `list`, to both sides.
  Event& AddEvent(std::vector<Event>& list, const Pair& pr, uint32_t pairIndex, bool bEnter) const;
  void Deliver();
  void DeliverEvent(Event& e);

  std::array<uint32_t, Physics2D::kLayerCount> Matrix_{};
  std::set<std::pair<uint64_t, uint64_t>> Ignored_;  // (older id, newer id)

  std::array<b2DynamicTree, Physics2D::kLayerCount> StaticTrees_;
  // Per layer: the colliders in its broadphase, and the layers with any.
  std::array<uint32_t, Physics2D::kLayerCount> Population_{};
  uint32_t Occupied_ = 0;
  std::array<MovingList, Physics2D::kLayerCount> MovingByLayer_;
  // Pair finding for moving colliders against static ones; the static trees
  // serve ray casts.
  std::array<StaticGrid2D, Physics2D::kLayerCount> Grids_;
  std::vector<uint32_t> GridStamps_;
  uint32_t GridStamp_ = 0;
  // Per proxy: PartnerStamp_ while it has a pair with the proxy FindPairs runs for.
  std::vector<uint32_t> PartnerStamps_;
  uint32_t PartnerStamp_ = 0;
  bool bGridsDirty_ = false;
  std::vector<Proxy> Proxies_;
  std::vector<uint32_t> FreeProxies_;
  std::vector<uint32_t> Moving_;  // proxies of moving colliders
  std::vector<uint32_t> Active_;  // those of them in the follow (not parked)
  struct WatchEntry {
    uint64_t Parking = 0;
    uint32_t Index = kNone;
  };
  struct WatchList {
    std::vector<WatchEntry> Entries;
    size_t Kept = 0;  // entries left by the last clean-up
  };
  std::vector<WatchList> Watches_;  // by a transform's watch slot (0: none)
  std::vector<uint32_t> FreeWatches_;
  uint64_t Parkings_ = 0;
  std::vector<Pair> Pairs_;
  std::vector<uint32_t> FreePairs_;

  std::vector<Handle<Collider2D>> Queue_;  // enabled, waiting to join
  std::vector<uint32_t> Marked_;           // proxies with bMoved or bRequery set
  std::vector<uint32_t> Dirty_;            // proxies with bDirty set
  std::vector<StaticGrid2D::Item> GridItems_;  // scratch of a grid build
  // Per proxy: kMovedBit with bMoved, kRequeryBit with bRequery, packed for the pair pass.
  static constexpr uint8_t kMovedBit = 1, kRequeryBit = 2;
  std::vector<uint8_t> Moved_;
  // Per proxy: how far its circle's centre and radius have moved in all,
  // summed at each pair pass. A circle pair's answer can only flip once the
  // two travels grew by the gap between the circles.
  std::vector<double> Travel_;
  std::vector<PairView> Views_;            // per proxy: what the pair pass reads
  std::vector<Event> Pending_;             // exits of colliders that left
  std::vector<Event> Exits_, Enters_;      // this step's changes
  std::vector<Event> Batch_;               // Pending_ as a delivery takes it
  std::vector<std::shared_ptr<LifeToken>> Kept_;  // of colliders released while events waited
  std::vector<uint32_t> ExitOrder_, EnterOrder_;  // Exits_ and Enters_ by contact order
  // Scratch of ContactOrder and its callers.
  std::vector<OrderKey> SortKeys_;
  std::vector<uint64_t> SortWords_;
  std::vector<uint32_t> Order_;

  uint32_t Settings_ = 0;  // counts changes of the table, ignored pairs and bodies
  uint32_t SettingsSeen_ = 0;  // Settings_ at the last pair pass
  int Constructed_ = 0;
  int Live_ = 0;
  int Touching_ = 0;
  bool bBodiesDirty_ = false;
  bool bMatrixDirty_ = false;
  bool bStepping_ = false;
  bool bDelivering_ = false;
  HookId PhysicsHook_ = 0;
  HookId EndOfFrameHook_ = 0;
};

template <class F>
void PhysicsWorld2D::ForEachMoving(const b2AABB& box, int layer, F&& visit) const {
  const MovingList& l = MovingByLayer_[layer];
  const float x0 = box.lowerBound.x, y0 = box.lowerBound.y, x1 = box.upperBound.x, y1 = box.upperBound.y;
  const float* minX = l.MinX.data();
  const float* minY = l.MinY.data();
  const float* maxX = l.MaxX.data();
  const float* maxY = l.MaxY.data();
  const size_t n = l.Size();
  size_t k = 0;
#if defined(__SSE2__)
  // Four entries to a compare: a sight circle's look-up scans a crowd's
  // bodies at every refit. The same closed tests, hits in list order.
  const __m128 vx0 = _mm_set1_ps(x0), vy0 = _mm_set1_ps(y0), vx1 = _mm_set1_ps(x1), vy1 = _mm_set1_ps(y1);
  for (; k + 4 <= n; k += 4) {
    const __m128 inX = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(minX + k), vx1), _mm_cmple_ps(vx0, _mm_loadu_ps(maxX + k)));
    const __m128 inY = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(minY + k), vy1), _mm_cmple_ps(vy0, _mm_loadu_ps(maxY + k)));
    for (auto hits = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(inX, inY))); hits != 0; hits &= hits - 1)
      visit(l.Proxy[k + static_cast<size_t>(std::countr_zero(hits))]);
  }
#endif
  // Closed overlap, as b2TestOverlap, without a branch per entry: most
  // entries miss, and the few hits would be mispredicted.
  for (; k < n; ++k) {
    const bool bHit = (minX[k] <= x1) & (x0 <= maxX[k]) & (minY[k] <= y1) & (y0 <= maxY[k]);
    if (bHit) [[unlikely]]
      visit(l.Proxy[k]);
  }
}

template <class F>
void PhysicsWorld2D::ForEachCandidate(const b2AABB& box, uint32_t layerMask, F&& visit) const {
  struct Cb {
    const PhysicsWorld2D* W;
    const b2DynamicTree* T;
    std::remove_reference_t<F>* Fn;
    bool QueryCallback(int32 node) {
      const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(T->GetUserData(node)));
      (*Fn)(W->Proxies_[index]);
      return true;
    }
  };
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer) {
    if (!(layerMask & (1u << layer))) continue;
    Cb cb{this, &StaticTrees_[layer], &visit};
    StaticTrees_[layer].Query(&cb, box);
    ForEachMoving(box, layer, [&](uint32_t index) { visit(Proxies_[index]); });
  }
}

}  // namespace engine::detail
