#include "engine/physics/StaticGrid2D.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

void StaticGrid2D::Build(const std::vector<Item>& items) {
  bDirty_ = false;
  Items_ = items;
  Start_.clear();
  Cells_.clear();
  if (Items_.empty()) return;
  float minX = Items_[0].Box.x, minY = Items_[0].Box.y, maxX = minX, maxY = minY;
  double extent = 0.0;
  for (const Item& it : Items_) {
    minX = std::min(minX, it.Box.x);
    minY = std::min(minY, it.Box.y);
    maxX = std::max(maxX, it.Box.x + it.Box.w);
    maxY = std::max(maxY, it.Box.y + it.Box.h);
    extent += std::max(it.Box.w, it.Box.h);
  }
  // Cells about the size of a typical static keep each in a few cells; at
  // most 256 cells a side bounds the memory of a sparse, wide layer.
  float cell = std::max(0.5f, static_cast<float>(extent / static_cast<double>(Items_.size())));
  cell = std::max(cell, std::max(maxX - minX, maxY - minY) / 256.0f);
  // No more than about four cells an item: a grid built at every step (a
  // large moving layer) pays for each cell.
  cell = std::max(cell, std::sqrt((maxX - minX) * (maxY - minY) / (4.0f * static_cast<float>(Items_.size()))));
  X0_ = minX;
  Y0_ = minY;
  Inv_ = 1.0f / cell;
  W_ = std::max(1, static_cast<int>(std::floor((maxX - minX) * Inv_)) + 1);
  H_ = std::max(1, static_cast<int>(std::floor((maxY - minY) * Inv_)) + 1);
  // Counting sort of (cell, item) into one array.
  Start_.assign(static_cast<size_t>(W_) * H_ + 1, 0);
  auto span = [this](const RectF& b, int& x0, int& x1, int& y0, int& y1) {
    x0 = CellX(b.x), x1 = CellX(b.x + b.w), y0 = CellY(b.y), y1 = CellY(b.y + b.h);
  };
  for (const Item& it : Items_) {
    int x0, x1, y0, y1;
    span(it.Box, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++Start_[y * W_ + x + 1];
  }
  for (size_t c = 1; c < Start_.size(); ++c) Start_[c] += Start_[c - 1];
  Cells_.resize(Start_.back());
  Fill_.assign(Start_.begin(), Start_.end() - 1);
  for (uint32_t i = 0; i < Items_.size(); ++i) {
    int x0, x1, y0, y1;
    span(Items_[i].Box, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Cells_[Fill_[y * W_ + x]++] = i;
  }
}

}  // namespace engine::detail
