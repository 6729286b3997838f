#pragma once
// Where each layouter puts its copies, in the layouter object's own frame (the copies become its
// children). Grids are centred on the layouter's origin; rotations are Euler degrees as
// authored, applied to every copy about its own origin (tapes: about their middle).
//
// - Grid: countX × countY × countZ cells spaceX/Y/Z apart.
// - Grid of tapes: countX × countY cells in the board plane; each tape of tapeLength ×
//   tapeWidth is centred on its cell and turned by `rotation` about its middle.
// - Edged grid: countX × countZ cells in the X-Z plane. Corners use templateCorner, the rest of
//   the border templateSide, the inside `template`. rotationCorner is the left-front corner's
//   (least x, least z) turn and rotationSide the front side's (least z); the other corners and
//   sides get the same turn carried round the grid's up axis, so each faces outwards alike.
// - Detailed edged grid: the same cells, one template per border position (top = greatest z,
//   left = least x), every copy turned by `rotation`.
// - Polygon: a regular polygon of `count` corners, circumradius `radius`, around the chosen axis
//   (Z: in the X-Y plane starting from +x towards +y; Y: from +z towards +x; X: from +y
//   towards +z), its first corner at startAngle, going round counter-clockwise. A copy on
//   every corner, and sideCount more evenly spaced along each side between two corners. With
//   lookCenter each copy is turned about the axis so that its facing direction (+y for Z and
//   X, +z for Y) points at the centre. countVertical rings, spaceVertical apart along +axis.
// - Circular sector of tapes: `count` tapes on the arc of `radius` in the board plane from
//   startAngle (degrees from +x), clockwise or counter-clockwise as on screen, over
//   centralAngle: spread evenly with both ends included, or, for a full circle, `count` equal
//   steps. Every tape lies along its ray, from radius to radius + tapeLength: with lookCenter
//   its loose end faces the centre (it starts outside and ends at the radius), else its loose
//   end points outwards (it starts at the radius). `rotation` turns each tape about its start.
//
// Counts and spacings below their minimum are raised to it (logged once per layouter). A layouter
// asking for more than kMaxCopies copies places none (logged as an error).

#include <vector>

#include "game/authoring/Placement.h"

namespace Pellora {
class ObjectLayouter;
class GridLayouter;
class GridTapeLayouter;
class EdgedGridLayouter;
class DetailedEdgedGridLayouter;
class PolygonLayouter;
class CircularSectorTapeLayouter;
}  // namespace Pellora

namespace Pellora::Authoring {

class Layout {
 public:
  /// The most copies one layouter may place.
  static constexpr long long kMaxCopies = 4096;
  /// How many copies `layouter` asks for, counts raised to their minimums (without overflow).
  static long long CopyCount(const ObjectLayouter& layouter);

  static std::vector<Placement> Arrange(const GridLayouter& layouter);
  static std::vector<Placement> Arrange(const GridTapeLayouter& layouter);
  static std::vector<Placement> Arrange(const EdgedGridLayouter& layouter);
  static std::vector<Placement> Arrange(const DetailedEdgedGridLayouter& layouter);
  static std::vector<Placement> Arrange(const PolygonLayouter& layouter);
  static std::vector<Placement> Arrange(const CircularSectorTapeLayouter& layouter);
  /// Any of the six concrete layouters; empty for an unknown kind.
  static std::vector<Placement> Arrange(const ObjectLayouter& layouter);
};

}  // namespace Pellora::Authoring
