#pragma once
// What the level, its tapes, the match-3 controller, its boxes and their rolls talk to: handed
// to them by the game manager when it builds them, so that none of them reaches for a static
// accessor. Every handle may be empty (board and container tests, the level tools); each call
// then does nothing, or says no.

#include <string>

#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"

namespace Orvik::HyperCasual {
class SoundManager;
class SystemService;
}  // namespace Orvik::HyperCasual

namespace Pellora {

class EffectManager;
class GameManager;
class Level;
class RewardPopup;

struct LevelServices {
  /// The game loop: vibration, the holder's lesson, the reward popup, the player's settings.
  kelvo::Ref<GameManager> gameManager;
  kelvo::Ref<EffectManager> effects;
  kelvo::Ref<Orvik::HyperCasual::SoundManager> sound;
  kelvo::Ref<Orvik::HyperCasual::SystemService> systemService;

  /// Plays the sound effect `name` (volume in dB, stopping a playing one of the same name);
  /// its channel, or SoundManager::NoChannel without a sound manager.
  int PlaySe(const std::string& name, float volume = 0.f, float pitch = 1.f) const;
  /// Stops the effect on `channel` at once.
  void StopSe(int channel) const;
  /// A weak or strong pulse, while the player's vibration switch is on.
  void Vibrate(bool strong) const;
  /// The finish burst at `position` (world units) scaled by `scale`.
  void PlayFinishEffect(const kelvo::Vector3& position, float scale) const;
  /// Whether the player has the colour symbols on.
  bool ColorPatterns() const;
  /// Whether a rewarded advertisement is loaded and may be shown.
  bool RewardedReady() const;
  /// The level being played, or nullptr.
  Level* CurrentLevel() const;
  /// The popup that offers a rewarded advertisement, or nullptr.
  Pellora::RewardPopup* RewardPopup() const;
};

}  // namespace Pellora
