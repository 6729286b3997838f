// pellora-levels: the level authoring tool (expand layouters, solve, check a table, preview).
// The logic lives in game/authoring; `pellora-levels --help` lists the commands.

#include <string>
#include <vector>

#include "game/authoring/LevelTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Pellora::Authoring::LevelTool::Run(args);
}
