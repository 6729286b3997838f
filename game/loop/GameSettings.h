#pragma once
// The game's tuning record, the data asset "GameSettings". Read only through the static
// properties; the first read anywhere loads the asset. A missing or unreadable asset is logged
// once and the built-in values below (those the game ships with) are used.

#include <memory>

#include "kelvo/core/LayerMask.h"

namespace kelvo {
class Engine;
}

namespace Pellora {

class GameSettings {
 public:
  static bool RecordMode() { return Instance().recordMode; }
  static bool HideUI() { return Instance().hideUI; }
  static bool HideAd() { return Instance().hideAd; }
  static bool StartAnimation() { return Instance().startAnimation; }
  static float LevelCompleteDelay() { return Instance().levelCompleteDelay; }
  /// Seconds the level-complete banner shows (the name starts in lower case, as authored).
  static float levelCompleteDuration() { return Instance()._levelCompleteDuration; }
  static float LevelFailedDuration() { return Instance().levelFailedDuration; }
  static float DefaultPeeledRatio() { return Instance().defaultPeeledRatio; }
  static bool Randomize() { return Instance().randomize; }
  static int MinColors() { return Instance().minColors; }
  static int MaxColors() { return Instance().maxColors; }
  static int TapeContainerCount() { return Instance().tapeContainerCount; }
  static int TemporaryTapeContainerCapacity() { return Instance().temporaryTapeContainerCapacity; }
  static float HintSeconds() { return Instance().hintSeconds; }
  static int ExtraContainerUnlockLevel() { return Instance().extraContainerUnlockLevel; }
  static int InterstitialUnlockLevel() { return Instance().interstitialUnlockLevel; }
  static kelvo::LayerMask OverlapLayerMask() { return Instance().overlapLayerMask; }

  /// Registers the record with the resources (done by the game's type registration).
  static void RegisterType();

  // The authored fields, in order ("指を表示", "UIを隠す", ... in the editor).
  bool recordMode = false;
  bool hideUI = false;
  bool hideAd = false;
  bool startAnimation = true;
  float levelCompleteDelay = 0.5f;
  float _levelCompleteDuration = 2.f;
  float levelFailedDuration = 2.f;
  float defaultPeeledRatio = 0.12f;
  bool randomize = true;
  int minColors = 3;
  int maxColors = 6;
  int tapeContainerCount = 3;
  int temporaryTapeContainerCapacity = 5;
  float hintSeconds = 6.f;
  int extraContainerUnlockLevel = 4;
  int interstitialUnlockLevel = 3;
  kelvo::LayerMask overlapLayerMask{1u << 6};  // "Stickable"

 private:
  static const GameSettings& Instance();
};

}  // namespace Pellora
