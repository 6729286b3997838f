#pragma once
// One headless engine over the tree's assets with the game's types, shared by the targets that
// build prefabs and levels (made on first use, kept for the process and never destroyed).

#include "game/authoring/LevelSession.h"

namespace pellora_fuzz {

inline Pellora::Authoring::LevelSession& Session() {
  // Never destroyed: at exit its prefabs would outlive the engine's object table.
  static auto* session = new Pellora::Authoring::LevelSession();
  return *session;
}

}  // namespace pellora_fuzz
