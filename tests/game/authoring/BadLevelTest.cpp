// Damaged level files: the tools refuse each with exit 1 and a message naming the file, the
// object and the reason (they crashed on the geometry ones, and stalled on a level without
// tapes). The same check runs when the game loads a level (GameLoopTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/authoring/LevelTool.h"

namespace Pellora::Authoring {
namespace {

std::filesystem::path BadLevels() {
  return std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / ".." / "tests" / "data" / "BadLevels";
}

struct Case {
  const char* file;
  const char* object;
  const char* reason;
};

class BadLevel : public ::testing::TestWithParam<Case> {};

TEST_P(BadLevel, ToolsRefuseItNamingFileObjectAndReason) {
  const Case& c = GetParam();
  const std::string path = (BadLevels() / c.file).string();
  for (const char* command : {"solve", "preview"}) {
    std::vector<std::string> args = {command, path};
    if (std::string(command) == "preview")
      args.insert(args.end(),
                  {"--out", (std::filesystem::temp_directory_path() / "bad.png").string()});
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int code = LevelTool::Run(args);
    const std::string out =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << command << " " << c.file << "\n" << out;
    EXPECT_NE(out.find(c.file), std::string::npos) << out;
    EXPECT_NE(out.find(c.object), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadLevel,
    ::testing::Values(Case{"FlatOutline.prefab.json", "FlatOutline/Sliver", "encloses no area"},
                      Case{"ZeroScale.prefab.json", "ZeroScale/Flat", "scale is 0"},
                      Case{"FarAway.prefab.json", "/children/1/transform/position", "not finite"},
                      Case{"NoTapes.prefab.json", "NoTapes", "no tapes"}),
    [](const auto& test) {
      std::string name = test.param.file;
      return name.substr(0, name.find('.'));
    });

// Nesting beyond the limit is refused, not followed until the stack runs out.
TEST(BadLevelNesting, DeepObjectTreesAreRefused) {
  std::random_device rd;
  const auto file = std::filesystem::temp_directory_path() /
                    ("pellora-deep-" + std::to_string(rd()) + ".prefab.json");
  std::string text = R"({"name": "Deep", "components": [{"type": "Level"}], "children": [)";
  for (int i = 0; i < 5000; ++i)
    text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 5000; ++i)
    text += "]}";
  text += "]}";
  std::ofstream(file) << text;
  ::testing::internal::CaptureStderr();
  const int code = LevelTool::Run({"solve", file.string()});
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::filesystem::remove(file);
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("nested deeper than 64"), std::string::npos) << err;
}

}  // namespace
}  // namespace Pellora::Authoring
