#include "game/presentation/EffectManager.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Transform.h"

namespace Pellora {

void EffectManager::Initialize() {
  kelvo::render::ParticleBurst* templ = finishEffectTemplate.Get();
  if (!templ)
    kelvo::Log::Warning("EffectManager.Initialize: no finish effect template");
  else
    templateScale = templ->transform().LocalScale();
  finishEffectPool = ObjectPool<kelvo::render::ParticleBurst>(
      finishEffectTemplate, kelvo::Ref<kelvo::Transform>(&transform()));
  initialized = true;
}

kelvo::render::ParticleBurst* EffectManager::PlayFinishEffect(const kelvo::Vector3& position,
                                                              float scale) {
  if (!initialized)
    return nullptr;
  kelvo::render::ParticleBurst* effect = finishEffectPool.Get();
  if (!effect)
    return nullptr;
  if (const kelvo::render::ParticleBurst* templ = finishEffectTemplate.Get())
    templateScale = templ->transform().LocalScale();
  effect->transform().SetPosition(position);
  effect->transform().SetLocalScale(templateScale * scale);
  // An instance is in use while active: a copy of an inactive template is woken here, and the
  // burst must free it when it ends, or every later effect would make a new object.
  effect->deactivateWhenDone = true;
  effect->gameObject().SetActive(true);
  effect->Play();
  if (!effect->IsPlaying())
    effect->gameObject().SetActive(false);  // an empty burst is over at once
  return effect;
}

void EffectManager::Restore(kelvo::Component* component) {
  if (!component)
    return;
  component->transform().SetParent(&transform());
  component->gameObject().SetActive(false);
}

void EffectManager::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<EffectManager>("EffectManager")
      .Field("finishEffectTemplate", &EffectManager::finishEffectTemplate);
}

}  // namespace Pellora
