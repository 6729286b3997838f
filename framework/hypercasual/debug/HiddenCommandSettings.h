#pragma once
// The tap code that opens the debug menu, kept as a setting (data asset
// "Orvik/HiddenCommandSettings") rather than in code, so a build can change it without a
// recompile. A code is a run of presses, each a grid digit '1' to '9'.

#include <string>

namespace Orvik::HyperCasual {

struct HiddenCommandSettings {
  static constexpr const char* kAssetPath = "Orvik/HiddenCommandSettings";

  /// Grid digits, read like a numeric keypad over the screen (1 bottom left, 9 top right).
  std::string password;

  static void RegisterType();
  /// True when `code` is non-empty and made only of the digits '1' to '9'.
  static bool IsValid(const std::string& code);
  /// The password of the shipped setting; empty (the menu cannot be opened) with one logged
  /// error when the asset is missing or its code is not made of grid digits.
  static std::string LoadPassword();
};

}  // namespace Orvik::HyperCasual
