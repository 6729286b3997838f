#pragma once
// The pooled finish effect (a particle burst) played where a tape finishes and where a box
// takes a tape. Instances are free again once their objects are inactive: a burst deactivates
// its object when its last particle dies.

#include "game/presentation/ObjectPool.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/ParticleBurst.h"

namespace Pellora {

class EffectManager : public kelvo::Component {
  KELVO_COMPONENT(EffectManager, kelvo::Component)

  EffectManager() = default;

  /// Makes the pool of finish effects under this object; called once at start-up.
  void Initialize();
  /// Plays a finish effect at the world `position`, at `scale` times the template's local scale.
  /// Returns the instance (nullptr before Initialize or without a template).
  kelvo::render::ParticleBurst* PlayFinishEffect(const kelvo::Vector3& position, float scale);
  /// Puts an effect instance back under this object, inactive.
  void Restore(kelvo::Component* component);

  const ObjectPool<kelvo::render::ParticleBurst>& FinishEffectPool() const {
    return finishEffectPool;
  }

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::render::ParticleBurst> finishEffectTemplate;

 private:
  ObjectPool<kelvo::render::ParticleBurst> finishEffectPool;
  kelvo::Vector3 templateScale{1.f};
  bool initialized = false;
};

}  // namespace Pellora
