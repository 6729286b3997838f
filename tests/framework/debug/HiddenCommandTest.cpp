/*
 * Tests the tap code, the debug text mesh and the frame-rate smoothing directly, without a running
 * engine. Taps are fed to Look as a position plus a pressed flag, and a completed code comes back
 * through onMatch. The text test reads raw vertices and indices, and the last test feeds frame
 * times to Step by hand.
 */
#include "framework/hypercasual/debug/HiddenCommand.h"

#include <gtest/gtest.h>

#include "framework/hypercasual/debug/DebugText.h"
#include "framework/hypercasual/debug/FpsView.h"

namespace Orvik::HyperCasual {
namespace {

constexpr int kW = 1080;
constexpr int kH = 1920;

// The centre of a keypad cell: 1 2 3 along the bottom row, 7 8 9 along the top.
kelvo::Vector2 Cell(char digit) {
  // Digit 5 gives i = 4: column 1, row 1, so the point is (540, 960), the middle of the screen.
  const int i = digit - '1';
  return {(static_cast<float>(i % 3) + 0.5f) * kW / 3.f,
          (static_cast<float>(i / 3) + 0.5f) * kH / 3.f};
}

struct Tap {
  kelvo::Vector2 at;
  int looksHeld = 1;  // looks while pressed
};

int Play(HiddenCommand& hc, const std::vector<Tap>& taps) {
  int matches = 0;
  // Replaces the handler that was set before, so the count covers this call alone.
  hc.onMatch = [&] { ++matches; };
  for (const Tap& t : taps) {
    for (int i = 0; i < t.looksHeld; ++i)
      hc.Look(t.at, true, kW, kH);
    // The look without a press ends the tap. Without it, two taps on the same cell would look like
    // one long press and "55" could not match.
    hc.Look(t.at, false, kW, kH);
  }
  return matches;
}

TEST(HiddenCommand, MatchesTheLastPresses) {
  struct Case {
    const char* what;
    std::string password;
    std::vector<Tap> taps;
    int matches;
  };
  // Valid positions end just below the width and height, so x = 1080 or y = 1920 hits no cell. In
  // that case the two edge presses add nothing and the two 3s count as neighbours.
  const Case cases[] = {
      {"exact", "1397", {{Cell('1')}, {Cell('3')}, {Cell('9')}, {Cell('7')}}, 1},
      {"inside a longer sequence",
       "1397",
       {{Cell('5')}, {Cell('1')}, {Cell('1')}, {Cell('3')}, {Cell('9')}, {Cell('7')}, {Cell('2')}},
       1},
      {"a long press counts once", "55", {{Cell('5'), 30}, {Cell('5'), 2}}, 1},
      {"wrong order", "1397", {{Cell('7')}, {Cell('9')}, {Cell('3')}, {Cell('1')}}, 0},
      {"right and top edges are outside",
       "33",
       {{{kW, kH / 6.f}}, {Cell('3')}, {{kW / 2.f, kH}}, {Cell('3')}},
       1},
      {"twice", "12", {{Cell('1')}, {Cell('2')}, {Cell('1')}, {Cell('2')}}, 2},
      {"no password never matches", "", {{Cell('1')}, {Cell('2')}, {Cell('3')}}, 0},
  };
  for (const Case& c : cases) {
    HiddenCommand hc;
    hc.password = c.password;
    EXPECT_EQ(Play(hc, c.taps), c.matches) << c.what;
  }
}

TEST(HiddenCommand, EdgePressesLeaveTheWordAlone) {
  HiddenCommand hc;
  hc.password = "123";
  Play(hc, {{Cell('1')}, {{kW, 10.f}}, {{-1.f, 10.f}}, {Cell('9')}});
  // The word is as long as the password and keeps the latest digits at its end; places not yet
  // filled are spaces. Two valid taps out of three give one leading space.
  EXPECT_EQ(hc.Word(), " 19");
}

TEST(DebugText, DrawsGlyphsOnABackground) {
  DebugText t;
  t.SetText("A\nB c");
  kelvo::ui::UIMesh mesh;
  t.PopulateMesh(mesh, {200.f, 100.f}, {0.5f, 0.5f});
  // Background + A + B + c; the space advances without drawing.
  ASSERT_EQ(mesh.vertices.size(), 16u);
  ASSERT_EQ(mesh.indices.size(), 24u);
  EXPECT_EQ(mesh.vertices[0].position, (kelvo::Vector3{-100.f, 50.f, 0.f}));
  EXPECT_EQ(mesh.vertices[2].position, (kelvo::Vector3{100.f, -50.f, 0.f}));
  // The checked corner samples the middle of a cell in the 16 by 16 glyph grid: 15.5 / 16 across
  // and 8.5 / 16 up.
  EXPECT_EQ(mesh.vertices[3].uv, (kelvo::Vector2{0.96875f, 0.53125f}));

  // 'A' = 65: column 1, row 4 from the top.
  const float x0 = -100.f + 8.f;
  const float y0 = 50.f - 8.f;
  EXPECT_EQ(mesh.vertices[4].position, (kelvo::Vector3{x0, y0, 0.f}));
  EXPECT_EQ(mesh.vertices[6].position, (kelvo::Vector3{x0 + 16.f, y0 - 32.f, 0.f}));
  EXPECT_EQ(mesh.vertices[4].uv, (kelvo::Vector2{1.f / 16.f, 1.f - 4.f / 16.f}));
  EXPECT_EQ(mesh.vertices[6].uv, (kelvo::Vector2{2.f / 16.f, 1.f - 5.f / 16.f}));
  // 'B' starts the second line at the start x, one line lower.
  EXPECT_EQ(mesh.vertices[8].position, (kelvo::Vector3{x0, y0 - 36.f, 0.f}));
  // 'c' after "B " : two advances of 17.
  EXPECT_EQ(mesh.vertices[12].position, (kelvo::Vector3{x0 + 34.f, y0 - 36.f, 0.f}));
  // Six indices belong to a quad, so 6 to 11 are A's. Its first and last index both return to the
  // quad's first vertex.
  EXPECT_EQ(mesh.indices[6], 4u);
  EXPECT_EQ(mesh.indices[11], 4u);
}

TEST(FpsView, SmoothsTowardsTheFrameTime) {
  FpsView view;
  // Enough steps for the smoothed value to settle near 1/60 s before the long frame is fed in.
  for (int i = 0; i < 200; ++i)
    view.Step(1.f / 60.f);
  EXPECT_NEAR(1.f / view.FrameTime(), 60.f, 0.1f);
  // One long frame moves the spike rate far more than the average.
  view.Step(0.5f);
  const float avg = 1.f / view.FrameTime();
  // The spike value is smoothed as a power of the frame time, so the matching root is taken before
  // inverting it to a rate. After the 0.5 s frame the average must still mean less than 0.05 s,
  // the spike more than 0.33 s.
  const float spike = 1.f / std::pow(view.FrameTimePowered(), 1.f / view.spikePower);
  EXPECT_GT(avg, 20.f);
  EXPECT_LT(spike, 3.f);
  const std::string text = view.Format();
  EXPECT_EQ(text.rfind("AVG: ", 0), 0u);
  EXPECT_NE(text.find("\nSPK: "), std::string::npos);
  EXPECT_NE(text.find("\nadT: 0.0"), std::string::npos);
}

}  // namespace
}  // namespace Orvik::HyperCasual
