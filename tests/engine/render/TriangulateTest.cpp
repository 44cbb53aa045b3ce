/*
 * Feeds outlines to Triangulate and judges the index list it returns by rules, not against a fixed
 * set of triangles: the count, each triangle's winding, and the summed area. Outline builds the
 * vertices and Area supplies the figure the triangles must add up to. Outlines without area must
 * be refused with the index vector left as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Triangulate.h"

namespace engine {
namespace {

std::vector<DrawVertex> Outline(std::initializer_list<std::pair<float, float>> pts) {
  std::vector<DrawVertex> v;
  for (auto [x, y] : pts) v.push_back(DrawVertex{x, y, {}});
  return v;
}

// Shoelace sum, with the modulo closing the last edge. The sign depends on the winding, so fabs
// drops it: the 2 by 2 square sums to 8 or -8 and gives 4 either way.
float Area(const std::vector<DrawVertex>& v) {
  float a = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto& p = v[i];
    const auto& q = v[(i + 1) % v.size()];
    a += p.X * q.Y - q.X * p.Y;
  }
  return std::fabs(a) * 0.5f;
}

TEST(Triangulate, CoversSimplePolygonsExactly) {
  struct Case { const char* Name; std::vector<DrawVertex> Points; };
  const Case cases[] = {
      {"square", Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}})},
      {"square clockwise", Outline({{0, 0}, {0, 2}, {2, 2}, {2, 0}})},
      {"L shape", Outline({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}})},
      {"arrow", Outline({{0, 1}, {2, 1}, {2, 0}, {4, 2}, {2, 4}, {2, 3}, {0, 3}})},
      {"star", Outline({{0, 3}, {1, 1}, {3, 1}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3}, {-1.5f, -0.5f},
                        {-3, 1}, {-1, 1}})},
  };
  for (const Case& c : cases) {
    std::vector<int> idx;
    ASSERT_TRUE(Triangulate(c.Points, idx)) << c.Name;
    // A simple polygon of n points splits into n - 2 triangles: the L shape's 6 points give 4
    // triangles, so 12 indices.
    ASSERT_EQ(idx.size(), (c.Points.size() - 2) * 3) << c.Name;
    float sum = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
      const auto& a = c.Points[idx[t]];
      const auto& b = c.Points[idx[t + 1]];
      const auto& d = c.Points[idx[t + 2]];
      const float cross = (b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X);
      EXPECT_GT(cross, 0) << c.Name << ": every triangle is counter-clockwise and not flat";
      sum += cross * 0.5f;
    }
    // Triangles that overlap or spill outside would not add up to the area.
    EXPECT_NEAR(sum, Area(c.Points), 1e-4) << c.Name;
  }
}

TEST(Triangulate, RefusesWhatHasNoArea) {
  // The 7 is a marker: a refusal that cleared or extended the vector would change it.
  std::vector<int> idx{7};
  EXPECT_FALSE(Triangulate(Outline({{0, 0}, {1, 1}}), idx));
  EXPECT_FALSE(Triangulate(Outline({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), idx));
  EXPECT_EQ(idx, std::vector<int>{7}) << "nothing appended";
  // A bow tie crosses itself: some covering, no hang.
  EXPECT_TRUE(Triangulate(Outline({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}), idx));
}

}  // namespace
}  // namespace engine
