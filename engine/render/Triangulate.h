#pragma once
// Splits a simple polygon (convex or not, either winding) into triangles by
// ear clipping, so authored outlines such as arrows and stars draw as drawn.
#include <vector>

#include "engine/render/DrawTypes.h"

namespace engine {

// Appends index triples into `vertices` to `indices`. Gives false (and
// appends nothing) for fewer than three points or a polygon with no area;
// a self-intersecting outline gives some covering of it, never a crash.
bool Triangulate(const std::vector<DrawVertex>& vertices, std::vector<int>& indices);

}  // namespace engine
