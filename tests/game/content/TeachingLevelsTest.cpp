// The teaching levels at the start of the pack: each starter level's data names the one idea it
// shows a new player (LevelIdea), and the shipped level, as dealt at its first pass, shows it
// while no level before it does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelIdea.h"
#include "game/authoring/LevelSession.h"
#include "game/board/Level.h"
#include "game/loop/LevelTable.h"

namespace Pellora::Authoring {
namespace {

constexpr int kTeachingLevels = 10;

/// The starter levels' ideas by table position (1-based), from their data files ("01-Sun.json").
std::map<int, std::string> StarterIdeas() {
  std::map<int, std::string> ideas;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(LEVEL_PACK_PICTURES_DIR) + "/starters")) {
    std::ifstream in(e.path());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("idea"))
      ideas[std::stoi(e.path().filename().string())] = j["idea"].get<std::string>();
  }
  return ideas;
}

TEST(TeachingLevelsTest, EachOfTheFirstTenShowsItsIdeaFirst) {
  const std::map<int, std::string> ideas = StarterIdeas();
  LevelSession session;
  std::string error;
  const std::shared_ptr<LevelTable> table = session.LoadTable("Main", error);
  ASSERT_NE(table, nullptr) << error;
  ASSERT_GE(table->Count(), kTeachingLevels);
  std::vector<BoardModel> models;
  for (int i = 0; i < kTeachingLevels; ++i) {
    Level* level = session.Open(table->LoadTemplate(i), i);
    ASSERT_NE(level, nullptr) << table->_levelMetaDataList[i].loadPath;
    models.push_back(BoardModel::FromLevel(*level, i, &error));
    ASSERT_TRUE(error.empty()) << error;
    session.Close();
  }
  for (int i = 0; i < kTeachingLevels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const auto it = ideas.find(i + 1);
    ASSERT_NE(it, ideas.end()) << "its starter data names no idea";
    const std::optional<LevelIdea::Idea> idea = LevelIdea::FromName(it->second);
    ASSERT_TRUE(idea.has_value()) << "\"" << it->second << "\" is no idea";
    std::string why;
    EXPECT_TRUE(LevelIdea::Shows(*idea, models[i], why)) << it->second << ": " << why;
    for (int before = 0; before < i; ++before)
      EXPECT_FALSE(LevelIdea::Shows(*idea, models[before], why))
          << it->second << " is shown already by level " << before + 1;
  }
}

}  // namespace
}  // namespace Pellora::Authoring
