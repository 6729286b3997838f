/*
 * Gets the scene a CpiTestKit by trying three sources in order: a kit already there, the prefab,
 * and one built in code. Each is tried only when the one before gave nothing, so a repeated call
 * finds the earlier kit. Without a current engine the result is null.
 */
#include "framework/hypercasual/attribution/CpiTestKitLauncher.h"

#include <filesystem>
#include "framework/hypercasual/attribution/CpiTestKit.h"

#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Scene.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {

CpiTestKit* CpiTestKitLauncher::EnsureKit() {
  kelvo::Engine* engine = kelvo::Engine::Current();
  if (!engine)
    return nullptr;
  kelvo::Scene& scene = engine->GetScene();
  if (auto* kit = scene.FindObjectOfType<CpiTestKit>(true))
    return kit;
  // The prefab needs the kit's types registered; without them (tests, tools) it is built here.
  std::error_code ec;
  // The error_code overload makes a file system error count as "not there" instead of throwing.
  const bool prefabThere =
      kelvo::TypeRegistry::Instance().Find("CpiTestKit") &&
      std::filesystem::exists(std::filesystem::path(kelvo::Application::DataPath()) /
                                  (std::string(kPrefabPath) + ".prefab.json"),
                              ec);
  if (prefabThere) {
    if (auto prefab = kelvo::Resources::Load<kelvo::Prefab>(kPrefabPath)) {
      if (kelvo::GameObject* copy = kelvo::Instantiate(prefab->Root(), nullptr)) {
        if (auto* kit = copy->GetComponentInChildren<CpiTestKit>(true))
          return kit;
        // A copy without a kit is removed so it does not linger beside the one built below.
        kelvo::Destroy(copy);
      }
    }
  }
  // A root object of the one scene: it lives for the whole run.
  kelvo::GameObject* object = scene.CreateObject("CpiTestKit");
  auto* wrapper = object->AddComponent<AdjustWrapper>();
  auto* kit = object->AddComponent<CpiTestKit>();
  // Built in code, the kit has no authored reference; without this line its forwarded calls would
  // do nothing.
  kit->adjust = wrapper;
  return kit;
}

void CpiTestKitLauncher::RegisterType() {
  kelvo::TypeRegistry::Instance().Register<CpiTestKitLauncher>("CpiTestKitLauncher");
}

}  // namespace Orvik::HyperCasual
