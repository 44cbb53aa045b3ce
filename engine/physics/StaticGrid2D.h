#pragma once
// A uniform grid over the static colliders of one layer, built in one pass
// and kept until a static collider of the layer joins, leaves or moves.
//
// Moving colliders find their static neighbours here instead of in a tree:
// a bullet's bounds cover a cell or two, so a look-up is a few array reads
// where a tree walk is a dozen scattered nodes. Cells hold proxy slots in
// the order the statics were listed, so a query visits them in a fixed order.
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
  int CellX(float x) const { return Clamp(static_cast<int>(std::floor((x - X0_) * Inv_)), 0, W_ - 1); }
  int CellY(float y) const { return Clamp(static_cast<int>(std::floor((y - Y0_) * Inv_)), 0, H_ - 1); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

  std::vector<Item> Items_;
  std::vector<uint32_t> Start_;  // per cell, into Cells_ (one more than cells)
  std::vector<uint32_t> Cells_;  // item indices, cell by cell
  float X0_ = 0.0f, Y0_ = 0.0f, Inv_ = 1.0f;
  int W_ = 1, H_ = 1;
  bool bDirty_ = true;
};

}  // namespace engine::detail
