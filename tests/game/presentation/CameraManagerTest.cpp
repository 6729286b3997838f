/*
 * Tests how the camera rig frames the board and how the camera shakes on it. The manager sits on
 * the rig and moves and turns it to fit the board into view, while a shake shifts the camera, a
 * child of the rig. The two motions can therefore be checked apart, in the rig's position and in
 * the camera's local position. Each test hands a level to OnLevelStart first and steps the engine
 * where movement over time matters.
 */
#include "game/presentation/CameraManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/BoardFixture.h"
#include "game/board/Level.h"
#include "game/board/Stage.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"

namespace Pellora {
namespace {

using kelvo::Vector3;

constexpr float kStep = 1.f / 60.f;

/// A rig with the camera as a child at its origin (60° view, aspect 0.5) and levels whose stage
/// turns the camera.
class CameraManagerTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    StartBoard();
    kelvo::GameObject* rig = kelvo::GameObject::Create("CameraRig");
    kelvo::GameObject* cameraObject = kelvo::GameObject::Create("Camera", &rig->transform());
    camera = cameraObject->AddComponent<kelvo::render::Camera>();
    camera->SetAspect(0.5f);
    manager = rig->AddComponent<CameraManager>();
    manager->camera = camera;
    manager->Initialize();
  }
  /// The fixture's level with one tape and a stage turning the camera by `cameraEuler`.
  Level* MakeLevel(const Vector3& cameraEuler) {
    // Adds to the fixture's single level, so a second call in one test would put another tape and
    // stage on it.
    AddTape("TapeC0", 0.f, 0.f, 2.f);
    kelvo::GameObject::Create("Stage", &levelObject->transform())
        ->AddComponent<Stage>()
        ->_cameraRotation = cameraEuler;
    level->Initialize({}, 0);
    return level;
  }
  kelvo::Transform& Rig() const { return manager->transform(); }
  void Step() { engine_->Step(kStep); }

  kelvo::render::Camera* camera = nullptr;
  CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, LevelStartSnapsToTheFit) {
  manager->OnLevelStart(MakeLevel({0.f, 0.f, 0.f}));
  const Vector3 p = Rig().Position();
  EXPECT_NEAR(p.x, 0.f, 1e-4f);
  EXPECT_NEAR(p.y, 0.f, 1e-4f);
  EXPECT_NEAR(p.z, -10.392f, 1e-3f);  // 6 / tan 30°: the board's height fills the view
}

TEST_F(CameraManagerTest, LevelStartTurnsTheRigToTheStagesRotation) {
  manager->OnLevelStart(MakeLevel({-20.f, 0.f, 0.f}));
  const Vector3 forward = kelvo::math::Euler(-20.f, 0.f, 0.f) * Vector3{0.f, 0.f, 1.f};
  EXPECT_NEAR(glm::length(Rig().Forward() - forward), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(manager->Forward() - forward), 0.f, 1e-5f);
  // Framed along that direction: every corner in view, touching on one axis.
  float lo = 1.f, hi = 0.f;
  for (const Vector3& corner : CameraManager::Corners()) {
    const Vector3 v = camera->WorldToViewportPoint(corner);
    EXPECT_GT(v.x, -1e-4f);
    EXPECT_LT(v.x, 1.f + 1e-4f);
    lo = std::min(lo, v.y);
    hi = std::max(hi, v.y);
  }
  EXPECT_NEAR(lo, 0.f, 1e-4f);
  EXPECT_NEAR(hi, 1.f, 1e-4f);
}

TEST_F(CameraManagerTest, AfterAnAspectChangeTheRigGlidesOnTheScaledClock) {
  manager->OnLevelStart(MakeLevel({0.f, 0.f, 0.f}));
  const float before = Rig().Position().z;
  // At 0.5 the height decided the distance. At 0.3 a half width of 2.2 needs 2.2 / (0.3 * tan 30°)
  // = 12.702, more than the height's 10.392.
  camera->SetAspect(0.3f);  // the width now asks for -12.702
  Step();
  const float gap = -12.702f - before;
  // One step closes 5 / 60, or a twelfth, of the gap: about -2.310 / 12 = -0.193.
  EXPECT_NEAR(Rig().Position().z - before, gap * 5.f * kStep, 1e-3f);

  kelvo::Time::SetTimeScale(0.f);
  const float paused = Rig().Position().z;
  Step();
  EXPECT_FLOAT_EQ(Rig().Position().z, paused);
  // The clock has to run again before the loop, or the rig would stay where it was paused.
  kelvo::Time::SetTimeScale(1.f);
  for (int i = 0; i < 600; ++i)
    Step();
  EXPECT_NEAR(Rig().Position().z, -12.702f, 1e-3f);
}

TEST_F(CameraManagerTest, ASecondShakeCompletesTheFirstAndEveryShakeEndsAtTheRigsOrigin) {
  manager->OnLevelStart(MakeLevel({0.f, 0.f, 0.f}));
  const Vector3 rigPosition = Rig().Position();
  manager->Shake();
  Step();
  Step();
  EXPECT_GT(glm::length(camera->transform().LocalPosition()), 1e-4f);

  manager->ShakeCamera(0.3f, Vector3{0.5f}, 8);
  // Checked before any step, so the reset has to happen within the second call itself, not on the
  // next frame.
  EXPECT_EQ(camera->transform().LocalPosition(), Vector3{0.f});  // the first one completed
  Step();
  EXPECT_GT(glm::length(camera->transform().LocalPosition()), 1e-4f);
  // With the step above this makes 31 frames, a little over half a second, after which the offset
  // must be exactly zero.
  for (int i = 0; i < 30; ++i)
    Step();
  EXPECT_EQ(camera->transform().LocalPosition(), Vector3{0.f});
  EXPECT_NEAR(glm::length(Rig().Position() - rigPosition), 0.f, 1e-4f);
}

}  // namespace
}  // namespace Pellora
