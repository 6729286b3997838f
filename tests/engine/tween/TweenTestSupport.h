#pragma once
// Shared fixture of the tween tests: an engine stepped at 1/64 s (exact in binary, so sample
// times land on frame boundaries), a call recorder and fake graphic components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/tween/Tweens.h"

namespace tweentest {

inline constexpr float kStep = 1.f / 64.f;

/// Colour accessors, as sprite renderers and images provide them.
class FakeImage : public kelvo::Object {
 public:
  kelvo::Color GetColor() const { return color; }
  void SetColor(const kelvo::Color& c) {
    color = c;
    ++writes;
  }
  kelvo::Color color = kelvo::Color::White();
  int writes = 0;
};

/// Group alpha accessors, as canvas groups provide them.
class FakeGroup : public kelvo::Object {
 public:
  float Alpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
  float alpha = 1.f;
};

/// Anchored-position accessors, as rect transforms provide them.
class FakeRect : public kelvo::Object {
 public:
  kelvo::Vector2 AnchoredPosition() const { return position; }
  void SetAnchoredPosition(const kelvo::Vector2& p) { position = p; }
  kelvo::Vector2 position{0.f};
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : engine_(Config()) {}

  static kelvo::EngineConfig Config() {
    kelvo::EngineConfig c;
    c.seed = 1234;
    c.workerThreads = 1;
    return c;
  }

  /// Steps whole frames until `seconds` of unscaled time have passed since the start.
  void RunTo(double seconds) {
    while (engine_.Time().UnscaledTime() + kStep <= seconds + 1e-9)
      engine_.Step(kStep);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_.Step(kStep);
  }
  double Now() const { return engine_.Time().UnscaledTime(); }
  /// A callback that records `name`.
  std::function<void()> Note(std::string name) {
    return [this, name] { log_.push_back(name); };
  }
  kelvo::GameObject* Object(const char* name = "object") {
    return engine_.GetScene().CreateObject(name);
  }
  kelvo::tween::TweenManager& Manager() { return engine_.Module<kelvo::tween::TweenManager>(); }

  kelvo::Engine engine_;
  std::vector<std::string> log_;
};

using Names = std::vector<std::string>;

}  // namespace tweentest
