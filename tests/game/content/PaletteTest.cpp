// The shipped colours read apart: for every pair of colour sets one level can deal together (a
// level deals any subset of the list), the colour difference (CIEDE2000) of the tape colours as
// seen with protan, deutan and tritan colour vision (Machado, Oliveira and Fernandes 2009,
// severity 1.0, applied to linear RGB). Pairs below kCloseDifference are listed in the test's
// output; every colour set has a symbol of its own, so those pairs are told apart by shape when
// the player turns colour patterns on. The symbols' images are distinct silhouettes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"
#include "kelvo/render/TextureLoader.h"

namespace Pellora::testing {
namespace {

// This limit only picks which pairs are listed and counted. A listed pair fails the test only when
// both sets share a symbol.
constexpr double kCloseDifference = 20.0;

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// A colour as ToLab returns it: white gives l = 100 with a and b at about 0, and greys keep a and
// b near 0 at lower l.
struct Lab {
  double l, a, b;
};

// Decodes one sRGB channel in 0..1 to linear light, for example 0.5 to about 0.214. The vision
// matrices and ToLab both work on linear values, so this has to run first.
double ToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab ToLab(const Rgb& linear) {
  // sRGB primaries, D65 white.
  const double x = 0.4124564 * linear[0] + 0.3575761 * linear[1] + 0.1804375 * linear[2];
  const double y = 0.2126729 * linear[0] + 0.7151522 * linear[1] + 0.0721750 * linear[2];
  const double z = 0.0193339 * linear[0] + 0.1191920 * linear[1] + 0.9503041 * linear[2];
  // Near zero a straight line replaces the cube root, whose slope grows without bound there. At t
  // = 0 it gives 16/116, which makes l exactly 0 for black.
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  // The divisors are the row sums above, the XYZ of white, so white gives 1 for all three.
  const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Deg(double radians) {
  return radians * 180.0 / std::numbers::pi;
}
double Rad(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// Swapping p and q flips the signs of dL, dC and dH together, which the squares and the dC * dH
// product cancel. The result is the same either way, so callers need to visit each pair only once.
double Ciede2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cBar7 = std::pow((c1 + c2) / 2.0, 7.0);
  // Stretches the a axis for weak colours: g is near 0.5 close to grey, about 0.146 at a mean
  // chroma of 25, and goes to 0 for strong colours.
  const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  const auto hue = [](double b, double a) {
    // A grey has no hue and gets 0 here; atan2 would return 180 degrees for a negative zero a.
    if (a == 0.0 && b == 0.0)
      return 0.0;
    const double h = Deg(std::atan2(b, a));
    // Brings atan2's -180..180 into 0..360, so -90 becomes 270; the wrapping below relies on that
    // range.
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.l - p.l, dC = c2p - c1p;
  double dh = 0.0;
  // Takes the shorter way round the hue circle: from 350 to 10 is -340, wrapped to 20. If either
  // colour is grey, the difference stays 0.
  if (c1p * c2p != 0.0) {
    dh = h2 - h1;
    if (dh > 180.0)
      dh -= 360.0;
    else if (dh < -180.0)
      dh += 360.0;
  }
  // Turns the hue angle into a distance by way of the chromas: two chromas of 10 that are 60
  // degrees apart give 2 * 10 * sin(30) = 10.
  const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2.0));
  const double lBar = (p.l + q.l) / 2.0, cBar = (c1p + c2p) / 2.0;
  // The sum stays unhalved when one colour is grey: the grey's hue adds 0, leaving the other
  // colour's hue as the mean.
  double hBar = h1 + h2;
  if (c1p * c2p != 0.0) {
    // Hues over 180 apart need the middle of the shorter arc: 350 and 20 give (370 - 360) / 2 = 5,
    // not 185.
    if (std::abs(h1 - h2) <= 180.0)
      hBar = (h1 + h2) / 2.0;
    else
      hBar = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Rad(hBar - 30.0)) + 0.24 * std::cos(Rad(2.0 * hBar)) +
                   0.32 * std::cos(Rad(3.0 * hBar + 6.0)) - 0.20 * std::cos(Rad(4.0 * hBar - 63.0));
  // Peaks at 30 for a mean hue of 275 and fades quickly on both sides, so the rt term matters
  // mainly among blues.
  const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
  const double cBar7p = std::pow(cBar, 7.0);
  const double rc = 2.0 * std::sqrt(cBar7p / (cBar7p + std::pow(25.0, 7.0)));
  // Is 1 at a mean lightness of 50 and grows towards black and white, where the same dL then
  // counts for less.
  const double sl =
      1.0 + 0.015 * std::pow(lBar - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lBar - 50.0, 2.0));
  const double sc = 1.0 + 0.045 * cBar;
  const double sh = 1.0 + 0.015 * cBar * t;
  const double rt = -std::sin(Rad(2.0 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                   rt * (dC / sc) * (dH / sh));
}

struct Vision {
  const char* name;
  Matrix matrix;
};

// Each matrix row sums to 1 within rounding, so greys look the same in all four. The identity
// entry makes pairs that are close in normal vision count too.
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protan",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deutan",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritan",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

Lab Seen(const Rgb& srgb, const Matrix& m) {
  Rgb linear{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    // The matrices can leave the displayable range: under protan, pure blue gives red -0.204868,
    // clamped to 0, and pure green gives 1.052583, clamped to 1.
    out[static_cast<std::size_t>(i)] =
        std::clamp(m[static_cast<std::size_t>(i)][0] * linear[0] +
                       m[static_cast<std::size_t>(i)][1] * linear[1] +
                       m[static_cast<std::size_t>(i)][2] * linear[2],
                   0.0, 1.0);
  }
  return ToLab(out);
}

struct Shipped {
  std::string name;
  Rgb color;
  std::string symbol;
};

std::vector<Shipped> ShippedColorSets() {
  std::ifstream file(std::string(KELVO_DEFAULT_ASSETS_DIR) + "/ColorSetList.asset.json");
  // Exceptions are off, so an unreadable or malformed file yields a discarded value and an empty
  // list, which the colour test rejects by its size check.
  const nlohmann::json j = nlohmann::json::parse(file, nullptr, false);
  std::vector<Shipped> sets;
  if (j.is_discarded())
    return sets;
  for (const nlohmann::json& c : j["fields"]["_colorSets"]) {
    const std::string hex = c.value("_tapeColor", "#000000");
    // Skips the '#' and reads two hex digits per channel: in "#FF8000" channel 1 is "80", 128 /
    // 255 = 0.502. The result is still sRGB-encoded; Seen linearises it.
    const auto channel = [&](int i) {
      return std::stoi(hex.substr(static_cast<std::size_t>(1 + 2 * i), 2), nullptr, 16) / 255.0;
    };
    sets.push_back(
        {c.value("_name", ""), {channel(0), channel(1), channel(2)}, c.value("_symbol", "")});
  }
  return sets;
}

TEST(PaletteTest, Ciede2000MatchesPublishedPairs) {
  // Sharma, Wu and Dalal's test data.
  EXPECT_NEAR(Ciede2000({50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}), 2.0425, 1e-4);
  // The second colour is a pure grey, which takes the paths for zero chroma.
  EXPECT_NEAR(Ciede2000({50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}), 2.3669, 1e-4);
  EXPECT_NEAR(Ciede2000({2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}), 0.9082, 1e-4);
  // The hues lie on either side of 0 degrees, so this pair checks the wrapping.
  EXPECT_NEAR(Ciede2000({50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}), 27.1492, 1e-4);
}

TEST(PaletteTest, ColoursCloseUnderColourBlindnessHaveTheirOwnSymbols) {
  const std::vector<Shipped> sets = ShippedColorSets();
  ASSERT_GE(sets.size(), 2u);
  std::set<std::string> symbols;
  for (const Shipped& s : sets) {
    EXPECT_FALSE(s.symbol.empty()) << s.name << " has no symbol";
    EXPECT_TRUE(symbols.insert(s.symbol).second) << s.name << " shares its symbol";
  }
  int close = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    for (std::size_t k = i + 1; k < sets.size(); ++k) {
      std::string line;
      bool below = false;
      for (const Vision& v : kVisions) {
        const double d = Ciede2000(Seen(sets[i].color, v.matrix), Seen(sets[k].color, v.matrix));
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, " %s %.1f", v.name, d);
        line += buffer;
        // One vision below the limit is enough, but the loop goes on so that the printed line has
        // all four values.
        below = below || d < kCloseDifference;
      }
      if (below) {
        ++close;
        std::printf("close: %s / %s:%s\n", sets[i].name.c_str(), sets[k].name.c_str(),
                    line.c_str());
        EXPECT_NE(sets[i].symbol, sets[k].symbol);
      }
    }
  }
  std::printf("%d of %zu pairs below %.0f under some colour vision\n", close,
              sets.size() * (sets.size() - 1) / 2, kCloseDifference);
}

// Every symbol's image exists, and any two differ in a good share of the pixels either covers
// (one minus their overlap over their union): silhouettes apart, not one shape drawn twice.
TEST(PaletteTest, SymbolImagesAreDistinctShapes) {
  const std::vector<Shipped> sets = ShippedColorSets();
  std::vector<std::shared_ptr<kelvo::render::Texture>> images;
  for (const Shipped& s : sets) {
    images.push_back(kelvo::render::LoadTexture(std::string(KELVO_DEFAULT_ASSETS_DIR) + "/" +
                                                s.symbol + ".png"));
    ASSERT_NE(images.back(), nullptr) << s.symbol;
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (std::size_t k = i + 1; k < images.size(); ++k) {
      const kelvo::render::Texture& a = *images[i];
      const kelvo::render::Texture& b = *images[k];
      // Equal sizes let one loop read both images at the same coordinates.
      ASSERT_EQ(a.Width(), b.Width());
      ASSERT_EQ(a.Height(), b.Height());
      int both = 0, either = 0;
      for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
          // Only alpha decides the silhouette, with half opacity as the cut; colour is ignored.
          const bool inA = a.GetPixel(x, y).a > 127, inB = b.GetPixel(x, y).a > 127;
          both += inA && inB;
          either += inA || inB;
        }
      }
      // Two blank images would otherwise divide by zero below.
      ASSERT_GT(either, 0);
      // With 90 shared pixels of 100 covered the difference is 0.1 and fails; with 70 it is 0.3
      // and passes.
      EXPECT_GT(1.0 - static_cast<double>(both) / either, 0.2)
          << sets[i].symbol << " and " << sets[k].symbol << " look alike";
    }
  }
}

}  // namespace
}  // namespace Pellora::testing
