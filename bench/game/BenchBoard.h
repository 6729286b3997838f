#pragma once
// A headless engine over the shipped assets and a throw-away data folder, and two kinds of level
// template: one built in code from the shipped tape and picture prefabs (`tapes` tapes strewn
// over a few overlapping pictures, 200 on a level's picture area, larger boards spread over a
// proportionally larger area; orders at random, so it is denser than any shipped level), and
// one made of the shipped levels themselves. Deterministic.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/board/Level.h"
#include "game/board/PolygonMesh.h"
#include "game/board/Stage.h"
#include "game/board/Tape.h"
#include "game/loop/LevelTable.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/ui/UITypes.h"
#include "sdk/StandIns.h"

namespace Pellora::bench {

class BenchBoard {
 public:
  BenchBoard() {
    root_ = std::filesystem::temp_directory_path() /
            ("pellora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
    std::filesystem::create_directories(root_ / "data");
    kelvo::physics::RegisterTypes();
    kelvo::render::RegisterTypes();
    kelvo::ui::RegisterTypes();
    RegisterGameTypes();
    kelvo::Log::SetPrintLevel(kelvo::LogLevel::Warning);  // start-up chatter would drown the table
    kelvo::EngineConfig c;
    c.seed = 7;
    c.assetsDir = KELVO_DEFAULT_ASSETS_DIR;
    c.dataDir = (root_ / "data").string();
    engine = std::make_unique<kelvo::Engine>(c);
    // As the program does: the SDK simulators behind the framework.
    sdk::SdkConfig sdkConfig = sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), {});
    sdkConfig.headless = c.headless;
    Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(sdkConfig));
  }
  ~BenchBoard() {
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  /// Tapes on the picture area of a level of the game.
  static constexpr int kGameDensityTapes = 200;

  /// An inactive level template under the scene root: `pictures` overlapping rectangles in the
  /// picture area and `tapes` tapes over them, each 1 to 3 units long at any angle, at the game's
  /// density. More than 200 tapes spread their origins over a proportionally larger box; as the
  /// tapes reach past it, that packs 1000 tapes about twice as densely as 200 (tapes per unit of
  /// the area they cover), unless `evenCover` spreads them by Spread, as densely as 200.
  kelvo::GameObject* MakeLevelTemplate(int tapes, int pictures, bool evenCover = false) {
    auto tapePrefab = kelvo::Resources::Load<kelvo::Prefab>("Prefabs/Tape");
    auto picturePrefab = kelvo::Resources::Load<kelvo::Prefab>("Prefabs/Picture");
    if (!tapePrefab || !picturePrefab)
      return nullptr;
    kelvo::GameObject* levelObject = kelvo::GameObject::Create("BenchLevel");
    levelObject->AddComponent<Level>();
    std::mt19937 rng(20261223u);
    const float spread = evenCover
                             ? Spread(tapes)
                             : std::sqrt(std::max(1.f, float(tapes) / float(kGameDensityTapes)));
    std::uniform_real_distribution<float> x(-1.6f * spread, 1.6f * spread),
        y(0.7f - 2.5f * spread, 0.7f + 2.5f * spread), turn(0.f, 360.f), length(1.f, 3.f);
    for (int i = 0; i < pictures; ++i) {
      kelvo::GameObject* g = kelvo::Instantiate(picturePrefab, &levelObject->transform());
      g->SetName("Picture" + std::to_string(i));
      g->transform().SetPosition({x(rng) * 0.5f, y(rng) * 0.5f + 1.f, 0.f});
      g->transform().SetRotation(kelvo::math::Euler(0.f, 0.f, turn(rng)));
      if (auto* shape = g->GetComponent<PolygonMesh>()) {
        shape->outline = {{-1.2f, -1.5f}, {1.2f, -1.5f}, {1.2f, 1.5f}, {-1.2f, 1.5f}};
        shape->Apply();
      }
    }
    for (int i = 0; i < tapes; ++i) {
      kelvo::GameObject* g = kelvo::Instantiate(tapePrefab, &levelObject->transform());
      g->SetName("TapeOrange");  // the level deals the colours
      g->transform().SetPosition({x(rng), y(rng), 0.f});
      g->transform().SetRotation(kelvo::math::Euler(0.f, 0.f, turn(rng)));
      if (auto* tape = g->GetComponent<Tape>())
        tape->length = length(rng);
    }
    levelObject->SetActive(false);
    return levelObject;
  }

  /// An inactive level template under the scene root made of the shipped levels themselves, at
  /// their own density: the pictures and tapes of the pack's levels, last level first, each
  /// level's content on a tile of its own (so covers stay within a level and the stacking orders
  /// of what overlaps stay close, as the level tool requires), until `tapes` tapes are laid; the
  /// last level's surplus tapes are left out; the first level's stage stays. nullptr when the
  /// pack does not have that many.
  kelvo::GameObject* MakeShippedLevelTemplate(int tapes) {
    std::shared_ptr<LevelTable> table = LevelTable::Load("Main");
    if (!table || table->Count() == 0)
      return nullptr;
    kelvo::GameObject* levelObject = kelvo::GameObject::Create("BenchLevel");
    levelObject->AddComponent<Level>();
    levelObject->SetActive(false);
    constexpr float kTileWidth = 6.f, kTileHeight = 9.f;
    constexpr int kColumns = 8;
    int laid = 0;
    for (int tile = 0; laid < tapes && tile < table->Count(); ++tile) {
      std::shared_ptr<kelvo::Prefab> level = table->LoadTemplate(table->Count() - 1 - tile);
      if (!level)
        return nullptr;
      const kelvo::Vector3 offset{float(tile % kColumns) * kTileWidth,
                                  float(tile / kColumns) * kTileHeight, 0.f};
      for (const auto& child : level->Root().Children()) {
        if (tile > 0 && child->GetComponent<Stage>())
          continue;  // one stage, the first level's
        kelvo::GameObject* copy = kelvo::Instantiate(*child, &levelObject->transform());
        copy->transform().SetLocalPosition(copy->transform().LocalPosition() + offset);
        for (Tape* tape : copy->GetComponentsInChildren<Tape>(true)) {
          if (laid < tapes)
            ++laid;
          else
            kelvo::DestroyImmediate(&tape->gameObject());
        }
      }
    }
    return laid == tapes ? levelObject : nullptr;
  }

  /// How far a board of `tapes` spreads the tapes' origins, as a multiple of the 200-tape
  /// board's 3.2 x 5: the area the tapes cover (the origins' box grown by a tape's reach, about
  /// 2.5 units, on every side) grows in proportion to the count, so that a tap meets as many
  /// tapes on every board.
  static float Spread(int tapes) {
    constexpr float kReach = 2.5f, kW = 3.2f, kH = 5.f;
    const float k = std::max(1.f, float(tapes) / float(kGameDensityTapes));
    // (kW s + 2 reach)(kH s + 2 reach) = k (kW + 2 reach)(kH + 2 reach), solved for s.
    const float a = kW * kH, b = 2.f * kReach * (kW + kH);
    const float c = 4.f * kReach * kReach - k * (kW + 2.f * kReach) * (kH + 2.f * kReach);
    return (-b + std::sqrt(b * b - 4.f * a * c)) / (2.f * a);
  }

  std::unique_ptr<kelvo::Engine> engine;

 private:
  std::filesystem::path root_;
  static inline int serial_ = 0;
};

}  // namespace Pellora::bench
