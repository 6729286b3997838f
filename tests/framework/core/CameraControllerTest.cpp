/*
 * Checks a camera controller that holds goals for position, target, up vector and field of view
 * and moves a rig towards them. The fit calls write goals, Converge applies them at once, and
 * ManualUpdate closes a fraction of the gap equal to stiffness times the time step. Each test
 * places the camera first, since a controller takes its goals from that placement when it is
 * constructed. Fits are measured by projecting points through the real camera, so Converge has to
 * run before the measurement.
 */
#include "framework/core/CameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"

namespace {

using kelvo::Vector3;

const std::vector<Vector3> kBoard = {
    {2.2f, 6.f, 0.f}, {-2.2f, 6.f, 0.f}, {2.2f, -6.f, 0.f}, {-2.2f, -6.f, 0.f}};

// The default tolerance leaves room for expected values rounded to three decimals, such as
// -10.392. A failed check is reported at these lines, not at the caller's, and does not stop the
// test.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// A rig with the camera as a child at its origin: the controller moves the rig.
class CameraControllerTest : public ::testing::Test {
 protected:
  // The engine member is constructed before this body runs, so it exists when the objects are
  // created. A field of view of 60 degrees gives a half-height of tan 30° = 0.57735 per unit of
  // depth, and aspect 0.5 halves that for the width. Tests that depend on another aspect set it
  // themselves.
  CameraControllerTest() {
    rig = kelvo::GameObject::Create("Rig");
    kelvo::GameObject* cameraObject = kelvo::GameObject::Create("Camera", &rig->transform());
    camera = cameraObject->AddComponent<kelvo::render::Camera>();
    camera->SetFieldOfView(60.f);
    camera->SetAspect(0.5f);
  }
  kelvo::Transform& Rig() const { return rig->transform(); }
  /// A controller over the camera as it is placed now.
  Orvik::CameraController Make(bool processFov = true) {
    // Call this after placing the rig and setting the field of view: the goals are read at
    // construction, so a later move would leave them at the old pose.
    return Orvik::CameraController(camera, &Rig(), processFov);
  }
  /// The board's corners in the camera's viewport once the controller has converged.
  std::vector<Vector3> Viewport(const std::vector<Vector3>& points) const {
    std::vector<Vector3> out;
    for (const Vector3& p : points)
      out.push_back(camera->WorldToViewportPoint(p));
    return out;
  }

  kelvo::Engine engine;
  kelvo::GameObject* rig = nullptr;
  kelvo::render::Camera* camera = nullptr;
};

// The target goal is a point one unit ahead of the camera. The rotation uses three different
// angles so that a mixed-up axis or a lost roll shows in the target or the up vector.
TEST_F(CameraControllerTest, ConstructionTakesTheCamerasPlacementAsGoals) {
  Rig().SetPositionAndRotation({1.f, 2.f, 3.f}, kelvo::math::Euler(10.f, 20.f, 30.f));
  camera->SetFieldOfView(45.f);
  Orvik::CameraController controller = Make();

  // The camera sits at the rig's origin without a turn of its own, so its world position equals
  // the one set on the rig.
  const kelvo::Transform& t = camera->transform();
  ExpectNear(controller.PositionGoal, {1.f, 2.f, 3.f}, 1e-5f);
  ExpectNear(controller.TargetGoal, t.Position() + t.Forward(), 1e-5f);
  ExpectNear(controller.UpVectorGoal, t.Up(), 1e-5f);
  ExpectNear(controller.Position(), controller.PositionGoal, 1e-5f);
  ExpectNear(controller.Target(), controller.TargetGoal, 1e-5f);
  EXPECT_FLOAT_EQ(controller.FieldOfViewGoal, 45.f);
  EXPECT_FLOAT_EQ(controller.Stiffness, 1.f);
}

struct FitCase {
  const char* name;
  float aspect;
  float expectedZ;  // the farther of the positions the two extents ask for
};

class FitByMoveExamples : public CameraControllerTest,
                          public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitByMoveExamples, TakesTheFartherOfTheTwoExtents) {
  camera->SetAspect(GetParam().aspect);
  Orvik::CameraController controller = Make();
  controller.FitByMove({0.f, 0.f, 1.f}, 0.f, 0.f, 0.f, 0.f, kBoard);
  ExpectNear(controller.PositionGoal, {0.f, 0.f, GetParam().expectedZ});
  // With points given, the target goal lies one unit ahead of the position goal along the forward
  // vector passed in.
  ExpectNear(controller.TargetGoal, controller.PositionGoal + Vector3{0.f, 0.f, 1.f}, 1e-5f);
}

// tanV = 0.57735: the height asks for -6 / tanV = -10.392. tanH = tanV * aspect: the width asks
// for -2.2 / 0.288675 = -7.621 at aspect 0.5 (height wins), -12.702 at aspect 0.3 (width wins).
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FitByMoveExamples,
                         ::testing::Values(FitCase{"Aspect05HeightBinds", 0.5f, -10.392f},
                                           FitCase{"Aspect03WidthBinds", 0.3f, -12.702f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CameraControllerTest, FitByMoveWithNoPointsAimsFromTheCameraItself) {
  Rig().SetPosition({1.f, 2.f, -3.f});
  Orvik::CameraController controller = Make();
  // A goal far from the camera shows which one an empty list falls back to: the camera's actual
  // position is used and this value is overwritten.
  controller.PositionGoal = {9.f, 9.f, 9.f};
  controller.FitByMove({0.f, 0.f, 1.f}, 0.1f, 0.1f, 0.1f, 0.1f, {});
  ExpectNear(controller.PositionGoal, {1.f, 2.f, -3.f}, 1e-5f);
  ExpectNear(controller.TargetGoal, {1.f, 2.f, -2.f}, 1e-5f);
}

// The first margin insets the top (1 - 0.1 = 0.9) and the second the bottom (0.2). The 12 units of
// height fill the remaining 0.7 of the view, so the view is 17.14 high and 8.57 wide. The board's
// 4.4 then takes 0.513 of the width, from about 0.243 to 0.757.
TEST_F(CameraControllerTest, MarginsInsetTheBindingEdgesAndCentreTheOtherAxis) {
  Orvik::CameraController controller = Make();
  controller.FitByMove({0.f, 0.f, 1.f}, 0.1f, 0.2f, 0.1f, 0.1f, kBoard);
  controller.Converge();

  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const Vector3& v : Viewport(kBoard)) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // Portrait: the height binds, touching the inset top and bottom edges.
  EXPECT_NEAR(maxY, 0.9f, 1e-4f);
  EXPECT_NEAR(minY, 0.2f, 1e-4f);
  // The width keeps room, shared out so the board sits centred between the inset side edges.
  EXPECT_GT(minX, 0.1f);
  EXPECT_LT(maxX, 0.9f);
  EXPECT_NEAR(minX - 0.1f, 0.9f - maxX, 1e-4f);
}

TEST_F(CameraControllerTest, TiltedViewFitsWithoutTurningTheCamera) {
  const Vector3 forward = glm::normalize(Vector3{0.f, 0.4f, 1.f});
  Rig().SetRotation(kelvo::math::LookRotation(forward));
  Orvik::CameraController controller = Make();
  // The forward passed in must match the rotation set above, or the check that the camera did not
  // turn would fail.
  controller.FitByMove(forward, 0.f, 0.f, 0.f, 0.f, kBoard);
  controller.Converge();

  ExpectNear(Rig().Forward(), forward, 1e-5f);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const Vector3& v : Viewport(kBoard)) {
    // A point behind the camera can also project into the 0 to 1 range, so depth is checked apart
    // from x and y.
    EXPECT_GT(v.z, 0.f);
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // Every corner is in view and one extent spans the view exactly.
  EXPECT_GT(minX, -1e-4f);
  EXPECT_LT(maxX, 1.f + 1e-4f);
  EXPECT_GT(minY, -1e-4f);
  EXPECT_LT(maxY, 1.f + 1e-4f);
  // With the tilt the corners lie at different depths, so the test accepts either axis as the
  // binding one. Both ends of that axis must touch the view's edges; touching one end only would
  // mean the camera is off centre or too far away.
  const bool widthSpans = std::fabs(minX) < 1e-4f && std::fabs(maxX - 1.f) < 1e-4f;
  const bool heightSpans = std::fabs(minY) < 1e-4f && std::fabs(maxY - 1.f) < 1e-4f;
  EXPECT_TRUE(widthSpans || heightSpans) << minX << " " << maxX << " " << minY << " " << maxY;
}

TEST_F(CameraControllerTest, FitByMoveSphereFillsTheBandBetweenTheMargins) {
  camera->SetAspect(1.f);
  Orvik::CameraController controller = Make();
  controller.FitByMoveSphere({0.f, 0.f, 1.f}, {0.f, 0.f, 0.f}, 2.f, 0.1f, 0.2f);
  // l = 2 / 0.7, y = -0.1 l, d = l / tanV (the height is the tighter).
  const float l = 2.f / 0.7f;
  // In numbers: l = 2.857, y = -0.286 and d = 2.857 / 0.57735 = 4.949. Shifting the camera down
  // puts the sphere's top at 0.5 + 2.286 / 5.714 = 0.9 of the view and its bottom at 0.2.
  ExpectNear(controller.PositionGoal,
             {0.f, -0.1f * l, -l / std::tan(30.f * kelvo::math::kDeg2Rad)});
  // Unlike FitByMove, the target goal here is at the depth of the sphere's centre, not one unit
  // ahead.
  ExpectNear(controller.TargetGoal, {0.f, -0.1f * l, 0.f});
  controller.Converge();
  EXPECT_NEAR(camera->WorldToViewportPoint({0.f, 2.f, 0.f}).y, 0.9f, 1e-4f);
  EXPECT_NEAR(camera->WorldToViewportPoint({0.f, -2.f, 0.f}).y, 0.2f, 1e-4f);
}

TEST_F(CameraControllerTest, FitByMoveSphereOnANarrowScreenFitsTheWidth) {
  Orvik::CameraController controller = Make();  // aspect 0.5
  controller.FitByMoveSphere({0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, 2.f, 0.f, 0.f);
  controller.Converge();
  EXPECT_NEAR(camera->WorldToViewportPoint({3.f, 0.f, 0.f}).x, 1.f, 1e-4f);
  EXPECT_NEAR(camera->WorldToViewportPoint({-1.f, 0.f, 0.f}).x, 0.f, 1e-4f);
}

TEST_F(CameraControllerTest, ConvergeJumpsAndAimsWithTheWorldUp) {
  Orvik::CameraController controller = Make();
  controller.PositionGoal = {0.f, 0.f, -10.f};
  controller.TargetGoal = {0.f, 0.f, -9.f};
  controller.UpVectorGoal = {1.f, 0.f, 0.f};  // not used to aim
  controller.FieldOfViewGoal = 40.f;
  controller.Converge();
  ExpectNear(Rig().Position(), {0.f, 0.f, -10.f}, 1e-5f);
  ExpectNear(Rig().Up(), {0.f, 1.f, 0.f}, 1e-5f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.f);
}

TEST_F(CameraControllerTest, StiffnessFiveAtSixtyHertzClosesATwelfthOfTheGapPerFrame) {
  Orvik::CameraController controller = Make();
  controller.Stiffness = 5.f;
  controller.PositionGoal = {0.f, 0.f, -12.f};
  controller.TargetGoal = {0.f, 0.f, -11.f};
  controller.FieldOfViewGoal = 48.f;
  // The fraction is 5 / 60 = 1/12, so position moves 1 of 12 units to z = -1 and the field of view
  // goes from 60 to 59.
  controller.ManualUpdate(1.f / 60.f);
  EXPECT_NEAR(controller.Position().z, -12.f * 5.f / 60.f, 1e-5f);  // 8.33 % of the gap
  EXPECT_NEAR(Rig().Position().z, controller.Position().z, 1e-5f);
  EXPECT_NEAR(camera->FieldOfView(), 60.f - 12.f * 5.f / 60.f, 1e-4f);
}

TEST_F(CameraControllerTest, FieldOfViewStaysWithoutProcessing) {
  Orvik::CameraController controller = Make(false);
  controller.FieldOfViewGoal = 30.f;
  // With processing on, this step would close a tenth of the gap and give 57.
  controller.ManualUpdate(0.1f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.f);
}

TEST_F(CameraControllerTest, AimTurnsAlongTheArcWhileItsDistanceChangesLinearly) {
  Orvik::CameraController controller = Make();
  controller.Stiffness = 1.f;
  controller.PositionGoal = {2.f, 0.f, 0.f};
  controller.TargetGoal = {5.f, 0.f, 0.f};  // aim along +x, 3 units out
  controller.ManualUpdate(0.5f);

  ExpectNear(controller.Position(), {1.f, 0.f, 0.f}, 1e-5f);
  // Half of the 90° turn, and half way from distance 1 to 3.
  const float h = std::sqrt(0.5f);
  // The target is rebuilt as position plus direction times distance, about (2.414, 0, 1.414).
  // Blending the two target points in a straight line would give (2.5, 0, 0.5) instead, which this
  // check rejects.
  ExpectNear(controller.Target(), Vector3{1.f, 0.f, 0.f} + Vector3{h, 0.f, h} * 2.f, 1e-4f);
  ExpectNear(Rig().Forward(), {h, 0.f, h}, 1e-4f);
}

TEST_F(CameraControllerTest, TurnIsClampedButPositionOvershoots) {
  Orvik::CameraController controller = Make();
  controller.Stiffness = 2.f;
  controller.PositionGoal = {1.f, 0.f, 0.f};
  controller.TargetGoal = {2.f, 0.f, 0.f};  // aim along +x
  controller.ManualUpdate(1.f);             // fraction 2: the turn stops at the goal
  // Position is not clamped: a fraction of 2 carries it from 0 past the goal at 1 to 2.
  ExpectNear(controller.Position(), {2.f, 0.f, 0.f}, 1e-5f);
  ExpectNear(Rig().Forward(), {1.f, 0.f, 0.f}, 1e-4f);
}

TEST_F(CameraControllerTest, UpVectorApproachesItsGoal) {
  Orvik::CameraController controller = Make();
  controller.UpVectorGoal = {1.f, 0.f, 0.f};
  controller.ManualUpdate(0.25f);
  // The up vector is blended per component and kept unnormalised, here about 0.79 long. The rig's
  // own up is its unit direction, and it matches exactly because the view along +z is
  // perpendicular to it. ManualUpdate thus follows the up goal, which Converge ignores.
  ExpectNear(controller.UpVector(), {0.25f, 0.75f, 0.f}, 1e-5f);
  const Vector3 expectedUp = glm::normalize(Vector3{0.25f, 0.75f, 0.f});
  ExpectNear(Rig().Up(), expectedUp, 1e-4f);
}

}  // namespace
