#include "engine/render/Triangulate.h"

#include <cmath>

namespace engine {

namespace {
float Cross(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}
bool Inside(const DrawVertex& p, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
  // On an edge counts as inside: such a point would make the ear overlap.
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}
}  // namespace

bool Triangulate(const std::vector<DrawVertex>& v, std::vector<int>& indices) {
  const int n = static_cast<int>(v.size());
  if (n < 3) return false;
  float area2 = 0.0f;
  for (int i = 0; i < n; ++i) {
    const DrawVertex& a = v[i];
    const DrawVertex& b = v[(i + 1) % n];
    area2 += a.X * b.Y - b.X * a.Y;
  }
  if (!(std::fabs(area2) > 1e-12f)) return false;
  // Work counter-clockwise in the vertices' own axes.
  // Reused between calls (drawing runs on the main thread only), so a steady
  // frame of polygons allocates nothing here.
  static std::vector<int> ring;
  ring.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ring[i] = area2 > 0.0f ? i : n - 1 - i;

  const size_t start = indices.size();
  long long guard = 0;
  const long long maxSteps = static_cast<long long>(n) * n;  // n * n overflows int for large outlines
  while (ring.size() > 3 && guard < maxSteps) {
    ++guard;
    const int m = static_cast<int>(ring.size());
    bool bClipped = false;
    for (int i = 0; i < m; ++i) {
      const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      if (Cross(v[ia], v[ib], v[ic]) <= 0.0f) continue;  // reflex or flat corner
      bool bEar = true;
      for (int j = 0; j < m && bEar; ++j) {
        const int k = ring[j];
        if (k == ia || k == ib || k == ic) continue;
        if (Inside(v[k], v[ia], v[ib], v[ic])) bEar = false;
      }
      if (!bEar) continue;
      indices.insert(indices.end(), {ia, ib, ic});
      ring.erase(ring.begin() + i);
      bClipped = true;
      break;
    }
    if (!bClipped) {
      // No ear left (a self-crossing outline): cover the rest with a fan.
      for (size_t i = 1; i + 1 < ring.size(); ++i) indices.insert(indices.end(), {ring[0], ring[i], ring[i + 1]});
      ring.clear();
    }
  }
  if (ring.size() == 3) indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
  return indices.size() > start;
}

}  // namespace engine
