#pragma once
// 2D outline helpers for polygon prisms: clean-up, convex hull and ear-clipping triangulation.

#include <vector>

#include "kelvo/core/Math.h"

namespace kelvo::physics::detail {

/// The outline without repeated and collinear points, counter-clockwise; empty when it encloses
/// no area.
std::vector<Vector2> CleanOutline(const std::vector<Vector2>& points);

bool IsConvex(const std::vector<Vector2>& ccw);

/// Convex hull, counter-clockwise, without collinear points.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points);

/// Triangles (counter-clockwise) covering a simple counter-clockwise outline. A self-crossing
/// outline is covered as far as ears can be found; the rest is dropped.
std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& ccw);

}  // namespace kelvo::physics::detail
