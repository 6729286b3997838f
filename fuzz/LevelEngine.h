#pragma once
// One headless engine over the tree's assets with the game's types, shared by the targets that
// build prefabs and levels (made on first use, kept for the process).

#include "game/authoring/LevelSession.h"

namespace pellora_fuzz {

inline Pellora::Authoring::LevelSession& Session() {
  static Pellora::Authoring::LevelSession session;
  return session;
}

}  // namespace pellora_fuzz
