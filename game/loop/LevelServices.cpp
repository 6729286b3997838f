/*
 * Forwards what the board and the boxes ask for to the manager that does it. Each call fetches its
 * handle's object afresh and tests it before use, so callers need no null checks of their own.
 * Nothing is remembered between calls; the player's settings and the current level are read from
 * the game manager every time.
 */
#include "game/loop/LevelServices.h"

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/loop/GameManager.h"
#include "game/presentation/EffectManager.h"

namespace Pellora {

int LevelServices::PlaySe(const std::string& name, float volume, float pitch) const {
  Orvik::HyperCasual::SoundManager* manager = sound.Get();
  // The caller may keep this value and hand it to StopSe later: without a manager that call is
  // skipped too.
  if (!manager)
    return Orvik::HyperCasual::SoundManager::NoChannel;
  return manager->PlaySe(name, volume, false, true, pitch, 0.f, false);
}

void LevelServices::StopSe(int channel) const {
  if (Orvik::HyperCasual::SoundManager* manager = sound.Get())
    manager->StopSe(channel, 0.f);
}

void LevelServices::Vibrate(bool strong) const {
  if (const GameManager* manager = gameManager.Get())
    manager->Vibrate(strong);
}

void LevelServices::PlayFinishEffect(const kelvo::Vector3& position, float scale) const {
  if (EffectManager* manager = effects.Get())
    manager->PlayFinishEffect(position, scale);
}

bool LevelServices::ColorPatterns() const {
  const GameManager* manager = gameManager.Get();
  return manager && manager->Settings().colorPatterns;
}

bool LevelServices::RewardedReady() const {
  const Orvik::HyperCasual::SystemService* service = systemService.Get();
  return service && service->RewardedReady();
}

Level* LevelServices::CurrentLevel() const {
  const GameManager* manager = gameManager.Get();
  return manager ? manager->CurrentLevel() : nullptr;
}

Pellora::RewardPopup* LevelServices::RewardPopup() const {
  const GameManager* manager = gameManager.Get();
  return manager ? manager->RewardPopup() : nullptr;
}

}  // namespace Pellora
