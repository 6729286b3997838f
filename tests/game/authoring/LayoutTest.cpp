// Where each layouter puts its copies: counts, spacings, angles, turning direction, facing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/authoring/Layout.h"
#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/DetailedEdgedGridLayouter.h"
#include "game/board/layouters/EdgedGridLayouter.h"
#include "game/board/layouters/GridLayouter.h"
#include "game/board/layouters/GridTapeLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"

namespace Pellora::Authoring {
namespace {

using kelvo::Vector3;
using Slot = Placement::Slot;

// Wide enough for expected values written to six decimals, such as 0.866025 for the sine of 60
// degrees.
constexpr float kEps = 1e-4f;

// Compares the length of the difference, so errors on the three axes add up instead of being
// judged one by one.
bool Near(const Vector3& a, const Vector3& b) {
  return glm::length(a - b) < kEps;
}
std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
// Angles run counter-clockwise from +x in the X-Y plane: Polar(-90, 1) is (0, -1, 0).
Vector3 Polar(float degrees, float r) {
  const float a = degrees * kelvo::math::kDeg2Rad;
  return {r * std::cos(a), r * std::sin(a), 0.f};
}

// One arrangement and what it must produce. The layouter is filled and run inside `arrange`, which
// the test calls under the case's trace, so a failure in it or in `each` is reported with the
// case's name.
struct Case {
  const char* name;
  std::function<std::vector<Placement>()> arrange;
  /// Expected positions, in order.
  std::vector<Vector3> positions;
  /// A further check of copy i (may be empty).
  std::function<void(const Placement&, std::size_t)> each;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;

  // x runs fastest, then y. Two columns 2 apart give x -1 and 1, and three rows 1 apart give y -1,
  // 0 and 1.
  cases.push_back({"grid 2x3x1 centred, spaced",
                   [] {
                     GridLayouter l;
                     l.countX = 2, l.countY = 3, l.spaceX = 2.f, l.spaceY = 1.f;
                     l.rotation = {0.f, 0.f, 30.f};
                     return Layout::Arrange(l);
                   },
                   {{-1, -1, 0}, {1, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {1, 1, 0}},
                   [](const Placement& p, std::size_t) {
                     // The 30 degrees turn each copy about itself; the expected positions stay on
                     // the unturned grid.
                     EXPECT_TRUE(Near(p.rotation * Vector3{1, 0, 0}, Polar(30.f, 1.f)));
                   }});

  // Counts of 0 and -2 act as 1, so the result is a single copy at the origin and not an empty
  // list.
  cases.push_back({"grid below its minimum count is one copy",
                   [] {
                     GridLayouter l;
                     l.countX = 0, l.countY = -2, l.countZ = 1;
                     return Layout::Arrange(l);
                   },
                   {{0, 0, 0}},
                   {}});

  // Two tapes of length 2 turned a quarter: each is centred on its cell, so its start lies a
  // half length back along its own +y.
  cases.push_back({"tape grid centres each tape on its cell",
                   [] {
                     // The cells lie at x -1.5 and 1.5. A quarter turn about z carries +y to -x,
                     // so going back half a length of 1 adds 1 to x: the starts are at -0.5 and
                     // 2.5.
                     GridTapeLayouter l;
                     l.countX = 2, l.countY = 1, l.spaceX = 3.f, l.tapeLength = 2.f;
                     l.tapeWidth = 0.4f, l.rotation = {0.f, 0.f, 90.f};
                     return Layout::Arrange(l);
                   },
                   {{-0.5f, 0, 0}, {2.5f, 0, 0}},
                   [](const Placement& p, std::size_t) {
                     EXPECT_FLOAT_EQ(p.tapeLength, 2.f);
                     EXPECT_FLOAT_EQ(p.tapeWidth, 0.4f);
                     // One unit along the tape's own +y is half its length; an unturned tape would
                     // have its middle at y 1.
                     const Vector3 middle = p.position + p.rotation * Vector3{0, 1, 0};
                     EXPECT_NEAR(middle.y, 0.f, kEps);
                   }});

  // 3 x 3 in the X-Z plane: corners, sides and the centre; each border copy turned so that its
  // front (-z, as the front side's is) faces out of the grid.
  cases.push_back(
      {"edged grid turns its border outwards",
       [] {
         // The counts are left at their defaults, which the nine expected positions show to be 3
         // by 3.
         EdgedGridLayouter l;
         l.spaceX = 2.f, l.spaceZ = 1.f;
         return Layout::Arrange(l);
       },
       {{-2, 0, -1},
        {0, 0, -1},
        {2, 0, -1},
        {-2, 0, 0},
        {0, 0, 0},
        {2, 0, 0},
        {-2, 0, 1},
        {0, 0, 1},
        {2, 0, 1}},
       [](const Placement& p, std::size_t i) {
         // Indexed by copy order, x fastest and then z, so the centre is copy 4.
         const Slot kSlots[] = {Slot::Corner, Slot::Side,   Slot::Corner, Slot::Side,  Slot::Inner,
                                Slot::Side,   Slot::Corner, Slot::Side,   Slot::Corner};
         EXPECT_EQ(p.slot, kSlots[i]);
         // Zero is handled apart because copysign would turn it into 1 or -1. The copy at (2, 0,
         // -1) gets (1, 0, -1), and the one at (0, 0, 1) gets (0, 0, 1).
         const Vector3 out{p.position.x == 0 ? 0.f : std::copysign(1.f, p.position.x), 0.f,
                           p.position.z == 0 ? 0.f : std::copysign(1.f, p.position.z)};
         // Both vectors have length √2, so they can be compared without normalizing.
         if (p.slot == Slot::Corner) {  // the left-front diagonal, carried round
           EXPECT_TRUE(Near(p.rotation * Vector3{-1, 0, -1}, out)) << i;
         }
         if (p.slot == Slot::Side) {
           EXPECT_TRUE(Near(p.rotation * Vector3{0, 0, -1}, out)) << i;
         }
       }});

  cases.push_back(
      {"detailed edged grid: one template per border place",
       [] {
         // Three columns by two rows at the default spacing of 1, so x is -1, 0, 1 and z is -0.5,
         // 0.5. With two rows there is no inner copy.
         DetailedEdgedGridLayouter l;
         l.countX = 3, l.countZ = 2;
         l.rotation = {0.f, 45.f, 0.f};
         return Layout::Arrange(l);
       },
       {{-1, 0, -0.5f}, {0, 0, -0.5f}, {1, 0, -0.5f}, {-1, 0, 0.5f}, {0, 0, 0.5f}, {1, 0, 0.5f}},
       [](const Placement& p, std::size_t i) {
         const Slot kSlots[] = {Slot::BottomLeft, Slot::BottomCenter, Slot::BottomRight,
                                Slot::TopLeft,    Slot::TopCenter,    Slot::TopRight};
         EXPECT_EQ(p.slot, kSlots[i]);
         // Here all copies share the layouter's rotation, with no extra turn for the border: 45
         // degrees about y carries +z to (sin 45, 0, cos 45).
         EXPECT_TRUE(Near(p.rotation * Vector3{0, 0, 1}, {std::sqrt(0.5f), 0.f, std::sqrt(0.5f)}));
       }});

  // A square of radius 2 with one copy between corners, each facing the centre with its +y.
  cases.push_back({"polygon round z: corners, side copies, facing the centre",
                   [] {
                     // Four corners with one copy after each make eight. A side copy lies on the
                     // straight edge, not on the circle: between (2, 0, 0) and (0, 2, 0) it is at
                     // (1, 1, 0), about 1.41 from the centre.
                     PolygonLayouter l;
                     l.count = 4, l.sideCount = 1, l.radius = 2.f;
                     return Layout::Arrange(l);
                   },
                   {{2, 0, 0},
                    {1, 1, 0},
                    {0, 2, 0},
                    {-1, 1, 0},
                    {-2, 0, 0},
                    {-1, -1, 0},
                    {0, -2, 0},
                    {1, -1, 0}},
                   [](const Placement& p, std::size_t) {
                     EXPECT_TRUE(Near(p.rotation * Vector3{0, 1, 0}, -glm::normalize(p.position)));
                   }});

  cases.push_back({"polygon round y, start angle, stacked rings, not turned",
                   [] {
                     // Round y the angle runs from +z towards +x, so a position is (sin a, 0, cos
                     // a). Starting at 90 gives 90, 210 and 330 degrees, the first at (1, 0, 0).
                     // The second ring repeats these at y 3; the stack starts at y 0 and is not
                     // centred.
                     PolygonLayouter l;
                     l.axis = PolygonLayouter::Axis::Y;
                     l.count = 3, l.radius = 1.f, l.startAngle = 90.f, l.lookCenter = false;
                     l.countVertical = 2, l.spaceVertical = 3.f;
                     return Layout::Arrange(l);
                   },
                   {{1, 0, 0},
                    {-0.5f, 0, -0.866025f},
                    {-0.5f, 0, 0.866025f},
                    {1, 3, 0},
                    {-0.5f, 3, -0.866025f},
                    {-0.5f, 3, 0.866025f}},
                   [](const Placement& p, std::size_t) {
                     EXPECT_TRUE(Near(p.rotation * Vector3{0, 0, 1}, {0, 0, 1}));
                   }});

  cases.push_back({"polygon round y faces the centre with +z",
                   [] {
                     // With no start angle the first corner is on +z, and the others follow at 120
                     // and 240 degrees.
                     PolygonLayouter l;
                     l.axis = PolygonLayouter::Axis::Y;
                     l.count = 3, l.radius = 1.f;
                     return Layout::Arrange(l);
                   },
                   {{0, 0, 1}, {0.866025f, 0, -0.5f}, {-0.866025f, 0, -0.5f}},
                   [](const Placement& p, std::size_t) {
                     // The radius is 1, so the negated position is already a unit direction to the
                     // centre.
                     EXPECT_TRUE(Near(p.rotation * Vector3{0, 0, 1}, -p.position));
                   }});

  // Rays from radius 1, loose end outwards: a quarter sector clockwise on screen goes 0, -30,
  // -60, -90 degrees.
  cases.push_back({"sector clockwise, ends included, loose ends outwards",
                   [] {
                     // Both ends of the sector hold a tape, so four tapes leave three gaps of 90 /
                     // 3 = 30 degrees.
                     CircularSectorTapeLayouter l;
                     l.count = 4, l.radius = 1.f, l.centralAngle = 90.f, l.lookCenter = false;
                     l.tapeLength = 2.f;
                     return Layout::Arrange(l);
                   },
                   {Polar(0, 1), Polar(-30, 1), Polar(-60, 1), Polar(-90, 1)},
                   [](const Placement& p, std::size_t) {
                     // The position has length 1 here, so it serves as the outward direction that
                     // the tape's +y must match.
                     EXPECT_TRUE(Near(p.rotation * Vector3{0, 1, 0}, p.position));
                     EXPECT_FLOAT_EQ(p.tapeLength, 2.f);
                   }});

  cases.push_back({"sector counter-clockwise from a start angle",
                   [] {
                     // Three tapes over 60 degrees are 30 apart, and with `clockwise` off the
                     // angles grow from 30 to 90.
                     CircularSectorTapeLayouter l;
                     l.count = 3, l.radius = 1.f, l.startAngle = 30.f, l.centralAngle = 60.f;
                     l.clockwise = false, l.lookCenter = false;
                     return Layout::Arrange(l);
                   },
                   {Polar(30, 1), Polar(60, 1), Polar(90, 1)},
                   {}});

  // A full circle: count equal steps, the last not on the first. Facing the centre, a tape
  // starts outside and its loose end (its +y end) reaches the radius.
  cases.push_back({"full circle facing the centre",
                   [] {
                     // The central angle keeps its default, a full circle, so the step is 360 / 4
                     // = 90 degrees and not 360 / 3. The starts lie at radius 1 plus tape length
                     // 2, which is 3.
                     CircularSectorTapeLayouter l;
                     l.count = 4, l.radius = 1.f, l.tapeLength = 2.f;
                     return Layout::Arrange(l);
                   },
                   {Polar(0, 3), Polar(-90, 3), Polar(-180, 3), Polar(-270, 3)},
                   [](const Placement& p, std::size_t) {
                     // Two units along +y is the whole tape, from distance 3 in to 1; a tape
                     // facing outwards would end at 5.
                     const Vector3 end = p.position + p.rotation * Vector3{0, 2, 0};
                     EXPECT_NEAR(glm::length(end), 1.f, kEps);
                   }});
  return cases;
}

TEST(LayoutTest, ArrangementsMatchTheirFields) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Placement> got = c.arrange();
    // Must stop the test on a mismatch, because the loop below uses one index for both lists and
    // the slot tables in `each` have a fixed size.
    ASSERT_EQ(got.size(), c.positions.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(Near(got[i].position, c.positions[i]))
          << "copy " << i << ": " << Str(got[i].position) << " expected " << Str(c.positions[i]);
      // Cases without a further check leave `each` empty, and calling an empty std::function
      // throws.
      if (c.each)
        c.each(got[i], i);
    }
  }
}

}  // namespace
}  // namespace Pellora::Authoring
