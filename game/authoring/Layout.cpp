#include "game/authoring/Layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/DetailedEdgedGridLayouter.h"
#include "game/board/layouters/EdgedGridLayouter.h"
#include "game/board/layouters/GridLayouter.h"
#include "game/board/layouters/GridTapeLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"
#include "kelvo/core/Log.h"

namespace Pellora::Authoring {
namespace {

using kelvo::Quaternion;
using kelvo::Vector3;
namespace math = kelvo::math;

const Vector3 kAxisX{1.f, 0.f, 0.f}, kAxisY{0.f, 1.f, 0.f}, kAxisZ{0.f, 0.f, 1.f};

/// `value` raised to `minimum`, with a warning naming the field when it was lower.
int AtLeast(int value, int minimum, const char* layouter, const char* field) {
  if (value >= minimum)
    return value;
  kelvo::Log::Warning(std::string(layouter) + ": " + field + " " + std::to_string(value) +
                      " is below its minimum " + std::to_string(minimum) + "; using the minimum");
  return minimum;
}
float AtLeast(float value, float minimum, const char* layouter, const char* field) {
  if (value >= minimum)
    return value;
  kelvo::Log::Warning(std::string(layouter) + ": " + field + " is below its minimum " +
                      std::to_string(minimum) + "; using the minimum");
  return minimum;
}

/// Offset of cell `i` of `count` cells `space` apart, centred on 0.
float Centred(int i, int count, float space) {
  return (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * space;
}

Placement At(const Vector3& position, const Quaternion& rotation,
             Placement::Slot slot = Placement::Slot::Inner) {
  Placement p;
  p.position = position;
  p.rotation = rotation;
  p.slot = slot;
  return p;
}

/// The position in a border of a countX × countZ grid: 0 first, 1 inside, 2 last.
int Band(int i, int count) {
  return i == 0 ? 0 : (i == count - 1 ? 2 : 1);
}

}  // namespace

std::vector<Placement> Layout::Arrange(const GridLayouter& l) {
  const char* name = "GridLayouter";
  const int nx = AtLeast(l.countX, 1, name, "countX");
  const int ny = AtLeast(l.countY, 1, name, "countY");
  const int nz = AtLeast(l.countZ, 1, name, "countZ");
  const float sx = AtLeast(l.spaceX, 0.f, name, "spaceX");
  const float sy = AtLeast(l.spaceY, 0.f, name, "spaceY");
  const float sz = AtLeast(l.spaceZ, 0.f, name, "spaceZ");
  const Quaternion turn = math::Euler(l.rotation);
  std::vector<Placement> out;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        out.push_back(At({Centred(i, nx, sx), Centred(j, ny, sy), Centred(k, nz, sz)}, turn));
  return out;
}

std::vector<Placement> Layout::Arrange(const GridTapeLayouter& l) {
  const char* name = "GridTapeLayouter";
  const int nx = AtLeast(l.countX, 1, name, "countX");
  const int ny = AtLeast(l.countY, 1, name, "countY");
  const float sx = AtLeast(l.spaceX, 0.f, name, "spaceX");
  const float sy = AtLeast(l.spaceY, 0.f, name, "spaceY");
  const float length = AtLeast(l.tapeLength, 0.f, name, "tapeLength");
  const float width = AtLeast(l.tapeWidth, 0.f, name, "tapeWidth");
  const Quaternion turn = math::Euler(l.rotation);
  // A tape's origin is its start: step back half its length so it is centred on its cell.
  const Vector3 toStart = turn * Vector3{0.f, -length * 0.5f, 0.f};
  std::vector<Placement> out;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      Placement p = At(Vector3{Centred(i, nx, sx), Centred(j, ny, sy), 0.f} + toStart, turn);
      p.tapeLength = length;
      p.tapeWidth = width;
      out.push_back(p);
    }
  return out;
}

std::vector<Placement> Layout::Arrange(const EdgedGridLayouter& l) {
  const char* name = "EdgedGridLayouter";
  const int nx = AtLeast(l.countX, 2, name, "countX");
  const int nz = AtLeast(l.countZ, 2, name, "countZ");
  const float sx = AtLeast(l.spaceX, 0.f, name, "spaceX");
  const float sz = AtLeast(l.spaceZ, 0.f, name, "spaceZ");
  const Quaternion inner = math::Euler(l.rotationInner);
  const Quaternion corner = math::Euler(l.rotationCorner);
  const Quaternion side = math::Euler(l.rotationSide);
  // Turns about the up axis carrying the front (least z) round: a quarter turn takes the front
  // to the left, the left-front corner to the left-back one.
  const auto yaw = [](float degrees) { return math::AngleAxis(degrees, kAxisY); };
  std::vector<Placement> out;
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i) {
      const Vector3 position{Centred(i, nx, sx), 0.f, Centred(k, nz, sz)};
      const int bx = Band(i, nx), bz = Band(k, nz);
      if (bx != 1 && bz != 1) {
        // Left-front 0, left-back 90, right-back 180, right-front 270.
        const float degrees = bx == 0 ? (bz == 0 ? 0.f : 90.f) : (bz == 2 ? 180.f : 270.f);
        out.push_back(At(position, yaw(degrees) * corner, Placement::Slot::Corner));
      } else if (bx != 1 || bz != 1) {
        // Front 0, left 90, back 180, right 270.
        const float degrees = bz == 0 ? 0.f : (bx == 0 ? 90.f : (bz == 2 ? 180.f : 270.f));
        out.push_back(At(position, yaw(degrees) * side, Placement::Slot::Side));
      } else {
        out.push_back(At(position, inner, Placement::Slot::Inner));
      }
    }
  return out;
}

std::vector<Placement> Layout::Arrange(const DetailedEdgedGridLayouter& l) {
  using Slot = Placement::Slot;
  const char* name = "DetailedEdgedGridLayouter";
  const int nx = AtLeast(l.countX, 2, name, "countX");
  const int nz = AtLeast(l.countZ, 2, name, "countZ");
  const float sx = AtLeast(l.spaceX, 0.f, name, "spaceX");
  const float sz = AtLeast(l.spaceZ, 0.f, name, "spaceZ");
  const Quaternion turn = math::Euler(l.rotation);
  // [band along z: bottom, middle, top][band along x: left, centre, right].
  static constexpr Slot kSlots[3][3] = {{Slot::BottomLeft, Slot::BottomCenter, Slot::BottomRight},
                                        {Slot::MiddleLeft, Slot::Inner, Slot::MiddleRight},
                                        {Slot::TopLeft, Slot::TopCenter, Slot::TopRight}};
  std::vector<Placement> out;
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i)
      out.push_back(At({Centred(i, nx, sx), 0.f, Centred(k, nz, sz)}, turn,
                       kSlots[Band(k, nz)][Band(i, nx)]));
  return out;
}

std::vector<Placement> Layout::Arrange(const PolygonLayouter& l) {
  const char* name = "PolygonLayouter";
  const int count = AtLeast(l.count, 3, name, "count");
  const int sideCount = AtLeast(l.sideCount, 0, name, "sideCount");
  const float radius = AtLeast(l.radius, 0.f, name, "radius");
  const int rings = AtLeast(l.countVertical, 1, name, "countVertical");
  const float spaceVertical = AtLeast(l.spaceVertical, 0.f, name, "spaceVertical");
  // The axis, the in-plane direction angles are measured from, and the turn that takes a
  // copy's facing direction onto that reference direction's opposite (towards the centre).
  Vector3 axis = kAxisZ, reference = kAxisX;
  float faceCentre = 90.f;  // +y faces the centre of a ring round z after a turn of angle + 90
  switch (l.axis) {
    case PolygonLayouter::Axis::X:
      axis = kAxisX, reference = kAxisY, faceCentre = 180.f;
      break;
    case PolygonLayouter::Axis::Y:
      axis = kAxisY, reference = kAxisZ, faceCentre = 180.f;
      break;
    case PolygonLayouter::Axis::Z:
      break;
  }
  const Vector3 across = math::AngleAxis(90.f, axis) * reference;
  const Quaternion turn = math::Euler(l.rotation);
  const auto corner = [&](int k) {
    const float degrees = l.startAngle + 360.f * static_cast<float>(k) / static_cast<float>(count);
    return math::AngleAxis(degrees, axis) * (reference * radius);
  };
  std::vector<Placement> out;
  for (int ring = 0; ring < rings; ++ring) {
    const Vector3 lift = axis * (static_cast<float>(ring) * spaceVertical);
    for (int k = 0; k < count; ++k) {
      const Vector3 a = corner(k), b = corner(k + 1);
      for (int j = 0; j <= sideCount; ++j) {
        const Vector3 p = a + (b - a) * (static_cast<float>(j) / static_cast<float>(sideCount + 1));
        Quaternion rotation = turn;
        if (l.lookCenter) {
          const float degrees =
              std::atan2(glm::dot(p, across), glm::dot(p, reference)) * math::kRad2Deg;
          rotation = math::AngleAxis(degrees + faceCentre, axis) * turn;
        }
        out.push_back(At(p + lift, rotation));
      }
    }
  }
  return out;
}

std::vector<Placement> Layout::Arrange(const CircularSectorTapeLayouter& l) {
  const char* name = "CircularSectorTapeLayouter";
  const int count = AtLeast(l.count, 3, name, "count");
  const float radius = AtLeast(l.radius, 0.f, name, "radius");
  const float length = AtLeast(l.tapeLength, 0.f, name, "tapeLength");
  const float width = AtLeast(l.tapeWidth, 0.f, name, "tapeWidth");
  const float central = std::clamp(l.centralAngle, 0.f, 360.f);
  // A full circle has count equal steps (the last copy does not land on the first); a sector
  // has both its ends.
  const float step = central >= 360.f ? 360.f / static_cast<float>(count)
                                      : central / static_cast<float>(count - 1);
  // Angles grow counter-clockwise on screen (x right, y up).
  const float sign = l.clockwise ? -1.f : 1.f;
  const Quaternion turn = math::Euler(l.rotation);
  std::vector<Placement> out;
  for (int i = 0; i < count; ++i) {
    const float degrees = l.startAngle + sign * step * static_cast<float>(i);
    const float rad = degrees * math::kDeg2Rad;
    const Vector3 ray{std::cos(rad), std::sin(rad), 0.f};
    // A tape runs along its +y: a quarter turn less than the ray points it outwards, a quarter
    // turn more points it at the centre.
    Placement p = l.lookCenter
                      ? At(ray * (radius + length), math::AngleAxis(degrees + 90.f, kAxisZ) * turn)
                      : At(ray * radius, math::AngleAxis(degrees - 90.f, kAxisZ) * turn);
    p.tapeLength = length;
    p.tapeWidth = width;
    out.push_back(p);
  }
  return out;
}

long long Layout::CopyCount(const ObjectLayouter& layouter) {
  // Each factor is capped first so the product of a few of them cannot overflow.
  const auto n = [](int value, int minimum) {
    return std::min<long long>(std::max(value, minimum), kMaxCopies + 1);
  };
  long long count = 0;
  if (auto* l = dynamic_cast<const GridTapeLayouter*>(&layouter))
    count = n(l->countX, 1) * n(l->countY, 1);
  else if (auto* g = dynamic_cast<const GridLayouter*>(&layouter))
    count = n(g->countX, 1) * n(g->countY, 1) * n(g->countZ, 1);
  else if (auto* d = dynamic_cast<const DetailedEdgedGridLayouter*>(&layouter))
    count = n(d->countX, 2) * n(d->countZ, 2);
  else if (auto* e = dynamic_cast<const EdgedGridLayouter*>(&layouter))
    count = n(e->countX, 2) * n(e->countZ, 2);
  else if (auto* p = dynamic_cast<const PolygonLayouter*>(&layouter))
    count = n(p->countVertical, 1) * n(p->count, 3) * (n(p->sideCount, 0) + 1);
  else if (auto* c = dynamic_cast<const CircularSectorTapeLayouter*>(&layouter))
    count = n(c->count, 3);
  return count;
}

std::vector<Placement> Layout::Arrange(const ObjectLayouter& layouter) {
  if (const long long copies = CopyCount(layouter); copies > kMaxCopies) {
    kelvo::Log::Error("a layouter asks for " + std::to_string(copies) + " copies, more than " +
                      std::to_string(kMaxCopies) + "; placing none");
    return {};
  }
  if (auto* l = dynamic_cast<const GridTapeLayouter*>(&layouter))
    return Arrange(*l);
  if (auto* l = dynamic_cast<const GridLayouter*>(&layouter))
    return Arrange(*l);
  if (auto* l = dynamic_cast<const DetailedEdgedGridLayouter*>(&layouter))
    return Arrange(*l);
  if (auto* l = dynamic_cast<const EdgedGridLayouter*>(&layouter))
    return Arrange(*l);
  if (auto* l = dynamic_cast<const PolygonLayouter*>(&layouter))
    return Arrange(*l);
  if (auto* l = dynamic_cast<const CircularSectorTapeLayouter*>(&layouter))
    return Arrange(*l);
  return {};
}

}  // namespace Pellora::Authoring
