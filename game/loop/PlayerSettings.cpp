/*
 * Stores the player's switches as unmasked JSON and reads them back. Unlike the play data there is
 * no backup copy, so Load has one file to try before it returns the defaults.
 */
#include "game/loop/PlayerSettings.h"

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace Pellora {

std::string PlayerSettings::FilePath() {
  return kelvo::Application::PersistentDataPath() + "/settings.json";
}

void PlayerSettings::Save() const {
  if (!kelvo::AtomicFile::Write(FilePath(), kelvo::JsonUtility::ToJson(*this)))
    kelvo::Log::Error("PlayerSettings: could not save " + FilePath());
}

PlayerSettings PlayerSettings::Load(bool* fromFile) {
  if (fromFile)
    *fromFile = false;
  const std::string path = FilePath();
  const std::optional<std::string> text =
      kelvo::AtomicFile::Exists(path) ? kelvo::AtomicFile::Read(path) : std::nullopt;
  if (!text) {
    kelvo::Log::Warning("PlayerSettings: no settings at " + path + "; using the defaults");
    return {};
  }
  PlayerSettings loaded;
  std::string error;
  // On failure a new default object is returned instead of `loaded`, so no partly overwritten
  // values can reach the caller.
  if (!kelvo::JsonUtility::FromJsonOverwrite(*text, loaded, &error)) {
    kelvo::Log::Warning("PlayerSettings: " + path + " is not a settings record (" + error +
                        "); using the defaults");
    return {};
  }
  // Reached only after a successful parse; the other exits leave the flag false.
  if (fromFile)
    *fromFile = true;
  return loaded;
}

}  // namespace Pellora
