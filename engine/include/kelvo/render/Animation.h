#pragma once
// Plays named AnimationClips on its object, one at a time, sampling every curve each frame in
// Update (scaled clock unless useUnscaledTime). A clip that ends (wrap Once) is sampled at its
// end and stops; ClampForever holds the end; Loop and PingPong run until stopped.

#include <memory>
#include <string>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/render/AnimationClip.h"

namespace kelvo::render {

class Animation : public Component {
  KELVO_COMPONENT(Animation, Component)

  /// Adds (or replaces) a clip under `name` (empty: the clip's own name).
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
  /// Replaces every clip with `clips`, each under its own name.
  void SetClips(std::vector<std::shared_ptr<AnimationClip>> clips);
  /// The clip named `name`, or nullptr.
  std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
  /// Starts `name` from its beginning; false (logged) for an unknown name.
  bool Play(const std::string& name);
  /// Plays the default clip (the first one added, or `defaultClip`).
  bool Play();
  /// Stops without resetting the animated values.
  void Stop();
  bool IsPlaying() const { return current_ != nullptr; }
  bool IsPlaying(const std::string& name) const;
  /// Seconds into the current clip.
  float Time() const { return time_; }
  /// Samples the current clip at `seconds` now.
  void Sample(float seconds);

  /// Name of the clip Play() and playAutomatically use; empty: the first clip.
  std::string defaultClip;
  bool playAutomatically = false;
  float speed = 1.f;
  bool useUnscaledTime = false;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  friend void RegisterTypes();
  void Apply(const AnimationClip& clip, float t);
  struct Named {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
  };
  std::vector<Named> clips_;
  std::shared_ptr<AnimationClip> current_;
  std::string currentName_;
  float time_ = 0.f;
};

}  // namespace kelvo::render
