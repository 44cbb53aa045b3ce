#pragma once
// A uniform grid over the colliders of one layer, built in one pass (a
// counting sort): for static colliders it is kept until a static collider
// of the layer joins, leaves or moves; a large layer of moving colliders
// builds one in each step in which it is looked up after it changed.
//
// Moving colliders find their neighbours here instead of in a tree: a
// bullet's bounds cover a cell or two, so a look-up is a few array reads
// where a tree walk is a dozen scattered nodes. Cells hold proxy slots in
// the order the items were listed, so a query visits them in a fixed order.
// Building again reuses the grid's memory.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

class StaticGrid2D {
 public:
  struct Item {
    uint32_t Proxy;
    RectF Box;
  };

  bool IsDirty() const { return bDirty_; }
  void MarkDirty() { bDirty_ = true; }

  // Fills the grid with `items`; the cell size follows their mean extent.
  void Build(const std::vector<Item>& items);

  // The cells a query of `box` walks, by the last build's cells (1 before
  // the first).
  int CellsCovered(const RectF& box) const {
    return (CellX(box.x + box.w) - CellX(box.x) + 1) * (CellY(box.y + box.h) - CellY(box.y) + 1);
  }

  // Calls `visit(proxy)` once for every item whose box overlaps `box`.
  // `stamps` is indexed by proxy slot (large enough for every slot) and
  // `stamp` new for each query, so an item in several cells is visited once.
  template <class F>
  void Query(const RectF& box, std::vector<uint32_t>& stamps, uint32_t stamp, F&& visit) const {
    if (Items_.empty()) return;
    const int x0 = CellX(box.x), x1 = CellX(box.x + box.w);
    const int y0 = CellY(box.y), y1 = CellY(box.y + box.h);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int c = y * W_ + x;
        for (uint32_t k = Start_[c]; k < Start_[c + 1]; ++k) {
          const Item& it = Items_[Cells_[k]];
          if (stamps[it.Proxy] == stamp || !Overlap(it.Box, box)) continue;
          stamps[it.Proxy] = stamp;
          visit(it.Proxy);
        }
      }
  }

 private:
  // Closed overlap, as Box2D's b2TestOverlap of two AABBs.
  static bool Overlap(const RectF& a, const RectF& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
  }
  int CellX(float x) const { return Cell((x - X0_) * Inv_, W_); }
  int CellY(float y) const { return Cell((y - Y0_) * Inv_, H_); }
  // Clamped in float first, so that truncation is the floor and no value
  // (nor NaN) is out of the int's range.
  static int Cell(float v, int n) {
    if (!(v > 0.0f)) return 0;
    const float last = static_cast<float>(n - 1);
    return v >= last ? n - 1 : static_cast<int>(v);
  }

  std::vector<Item> Items_;
  std::vector<uint32_t> Start_;  // per cell, into Cells_ (one more than cells)
  std::vector<uint32_t> Cells_;  // item indices, cell by cell
  std::vector<uint32_t> Fill_;   // scratch of Build
  float X0_ = 0.0f, Y0_ = 0.0f, Inv_ = 1.0f;
  int W_ = 1, H_ = 1;
  bool bDirty_ = true;
};

}  // namespace engine::detail
