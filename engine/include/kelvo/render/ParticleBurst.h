#pragma once
// A small particle burst: Play() emits `count` camera-facing quads from the object's position
// with random directions and speeds; each fades from the start to the end colour and size over
// its lifetime. Particles move in the object's local frame (they follow it and its scale).
// When the last one dies the burst stops and, by default, deactivates its object (so pooled
// effects become free again). Deterministic: its random sequence depends only on its seed and
// the number of plays.

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/render/Sprite.h"
#include "kelvo/render/WorldRenderer.h"

namespace kelvo::render {

class ParticleBurst : public WorldRenderer {
  KELVO_COMPONENT(ParticleBurst, WorldRenderer)

  struct Particle {
    Vector3 position{0.f};  // local units, relative to the object
    Vector3 velocity{0.f};  // local units per second
    float age = 0.f;
    float lifetime = 1.f;
    float spin = 0.f;  // degrees
  };

  /// Emits the burst now (restarting a running one).
  void Play();
  /// Removes every particle; the object is not deactivated.
  void Stop();
  bool IsPlaying() const { return playing_; }
  int AliveCount() const;

  int count = 16;
  /// Seconds; each particle lives lifetime × (1 − lifetimeRandomness × random [0, 1]).
  float lifetime = 0.6f;
  float lifetimeRandomness = 0.3f;
  /// Local units per second.
  float speedMin = 1.f;
  float speedMax = 3.f;
  /// Quad edge in local units at birth and at death.
  float startSize = 0.2f;
  float endSize = 0.05f;
  Color startColor = Color::White();
  Color endColor{1.f, 1.f, 1.f, 0.f};
  /// Local units per second squared.
  Vector3 gravity{0.f, -4.f, 0.f};
  /// Directions in the local xy plane only (a flat board); else over the whole sphere.
  bool planar = true;
  bool playOnEnable = false;
  bool deactivateWhenDone = true;
  bool useUnscaledTime = false;
  /// 0: derived from the object's identity.
  std::uint32_t seed = 0;
  /// Quad texture; nullptr: a soft white disc.
  std::shared_ptr<Sprite> sprite;

  const std::vector<Particle>& Particles() const { return particles_; }
  void Submit(RenderQueue& queue, const Camera& camera) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float Random01();
  std::vector<Particle> particles_;
  std::uint64_t rng_ = 0;
  std::uint32_t plays_ = 0;
  bool playing_ = false;
};

}  // namespace kelvo::render
