/*
 * Simulates a one-shot burst of particles and draws each as a quad facing the camera. Play()
 * creates all particles at once in local space, Update() ages and moves them, and Submit() places
 * them through the object's transform. Expired particles stay in the array and are skipped by age
 * until the last one ends, when the whole array is cleared.
 */
#include "kelvo/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"

namespace kelvo::render {
namespace {

// Advances the state by a fixed odd step and scrambles the result, so even neighbouring seeds give
// unrelated sequences.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

const std::shared_ptr<Sprite>& DefaultDisc() {
  // Shared, immutable art: one soft disc for every burst without a sprite.
  static const std::shared_ptr<Sprite> disc = Sprite::Circle(32);
  return disc;
}

}  // namespace

float ParticleBurst::Random01() {
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and 1 is never
  // returned.
  return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1ull << 24);
}

void ParticleBurst::Play() {
  const std::uint64_t base = seed != 0 ? seed : Id().index;
  // Mixing in the play counter makes each replay differ, while the same seed and play number
  // repeat the same burst. The order of the Random01() calls below is part of that result.
  rng_ = (base << 20) ^ (static_cast<std::uint64_t>(plays_++) * 0x2545F4914F6CDD1Dull);
  particles_.resize(static_cast<std::size_t>(std::max(0, count)));
  for (Particle& p : particles_) {
    Vector3 dir;
    if (planar) {
      const float a = Random01() * 360.f * math::kDeg2Rad;
      dir = {std::cos(a), std::sin(a), 0.f};
    } else {
      const float z = Random01() * 2.f - 1.f;
      const float a = Random01() * 360.f * math::kDeg2Rad;
      // Uniform z with a uniform angle spreads directions evenly over the sphere. For z = 0.6 the
      // ring radius is 0.8; the max guards the root against rounding below zero.
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
    }
    const float speed = speedMin + (speedMax - speedMin) * Random01();
    p.position = Vector3{0.f};
    p.velocity = dir * speed;
    p.age = 0.f;
    // A lifetime of 2 with randomness 0.5 gives values above 1 and up to 2. The lower bound keeps
    // the age / lifetime division in Submit() finite.
    p.lifetime =
        std::max(1e-3f, lifetime * (1.f - std::clamp(lifetimeRandomness, 0.f, 1.f) * Random01()));
    p.spin = Random01() * 90.f;
  }
  playing_ = !particles_.empty();
}

void ParticleBurst::Stop() {
  particles_.clear();
  playing_ = false;
}

int ParticleBurst::AliveCount() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age < p.lifetime; }));
}

void ParticleBurst::OnEnable() {
  if (playOnEnable)
    Play();
}

void ParticleBurst::Update() {
  if (!playing_)
    return;
  const float dt = useUnscaledTime ? kelvo::Time::UnscaledDeltaTime() : kelvo::Time::DeltaTime();
  bool alive = false;
  for (Particle& p : particles_) {
    if (p.age >= p.lifetime)
      continue;
    p.age += dt;
    // Velocity changes before position, so gravity already affects the first step.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    alive = alive || p.age < p.lifetime;
  }
  if (!alive) {
    // The burst is marked finished before the object is deactivated.
    playing_ = false;
    particles_.clear();
    if (deactivateWhenDone)
      gameObject().SetActive(false);
  }
}

void ParticleBurst::Submit(RenderQueue& queue, const Camera& camera) {
  if (!playing_)
    return;
  const std::shared_ptr<Sprite>& s = sprite ? sprite : DefaultDisc();
  const Texture* texture = s->GetTexture().get();
  const Rect uv = s->UVRect();
  const Matrix4& world = transform().LocalToWorldMatrix();
  const Vector3 scale = transform().LossyScale();
  // Quads have one size factor, the mean of the x and y scales: 2 and 4 give 3.
  const float sizeScale = (std::fabs(scale.x) + std::fabs(scale.y)) * 0.5f;
  const Quaternion camRot = camera.transform().Rotation();
  const Vector3 right = camRot * Vector3{1.f, 0.f, 0.f};
  const Vector3 up = camRot * Vector3{0.f, 1.f, 0.f};
  const Matrix4 view = camera.WorldToCameraMatrix();
  const Color tint = DrawMaterial() ? DrawMaterial()->GetColor() : Color::White();

  SortKey key;
  key.space = RenderSpace::World;
  key.sortingOrder = SortingOrder();
  // All particles share the depth of the object's origin, so they are not sorted against one
  // another by depth.
  key.depth = Vector3(view * Vector4(transform().Position(), 1.f)).z;
  for (const Particle& p : particles_) {
    if (p.age >= p.lifetime)
      continue;
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // Half the edge length: sizes 1 to 3 at t = 0.5 give an edge of 2 and a half of 1 at unit
    // scale.
    const float half = (startSize + (endSize - startSize) * t) * sizeScale * 0.5f;
    const Color c = Color::LerpUnclamped(startColor, endColor, t) * tint;
    const Vector3 centre = Vector3(world * Vector4(p.position, 1.f));
    const float a = p.spin * math::kDeg2Rad;
    // Turns both camera axes by the same angle, so the quad stays square and facing the camera.
    const Vector3 r = (right * std::cos(a) + up * std::sin(a)) * half;
    const Vector3 u = (up * std::cos(a) - right * std::sin(a)) * half;
    const Vector3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
    queue.SubmitQuad(key, texture, corners, uv, Color32::FromColor(c));
  }
}

}  // namespace kelvo::render
