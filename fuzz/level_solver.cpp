// A level file as the tools and the game load it: checked, copied, initialised (cover graph,
// colours), made into a board model and solved within a small search budget.
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "LevelEngine.h"
#include "game/authoring/BoardModel.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  Pellora::Authoring::LevelSession& session = pellora_fuzz::Session();
  const nlohmann::json j = nlohmann::json::parse(pellora_fuzz::Text(data, size), nullptr, false);
  if (j.is_discarded())
    return 0;
  std::string error;
  auto templ = session.TemplateFromJson(j, "fuzz.prefab.json", error);
  if (!templ)
    return 0;
  if (Pellora::Level* level = session.Open(templ, 0)) {
    const auto model = Pellora::Authoring::BoardModel::FromLevel(*level, 0, &error);
    if (error.empty()) {
      Pellora::Authoring::Solver::Options options;
      options.stateLimit = 2000;
      options.playouts = 2;
      options.difficulty = false;
      (void)Pellora::Authoring::Solver::Solve(model, options);
    }
  }
  session.Close();
  return 0;
}
