/*
 * Checks that a recording's header reads back as it was written, that Load refuses bad file names,
 * a missing header and malformed arguments, and that DataFiles lists only the files that belong in
 * a recording. Each test gets a temporary folder named after the process id, removed at the end;
 * Write puts text into one file there and gives its path to Load.
 */
#include "pellora/Recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("recording_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& text) {
    const fs::path path = dir / "session.txt";
    // The temporary stream closes at the end of this statement, so the text is written before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(RecordingTest, TheHeaderReadsBackAsWritten) {
  pellora_app::Recording r;
  r.build = "12";
  r.window = true;
  r.args = {"--seed", "7", "--attribution-referrer", "a \"quoted\" text"};
  // The length 3 is given because the bytes include a zero, where a plain C string would end.
  r.files = {{"pzplaydata", std::string("\x01\x00\xff", 3)}, {"prefs.json", "{}"}};
  std::string error;
  // The frame count is not part of r; it is read from the closing line added here.
  const auto back = pellora_app::Recording::Load(
      Write(r.HeaderText() + "at frame 3: quit\n# frames: 40\n"), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->build, "12");
  EXPECT_TRUE(back->window);
  EXPECT_EQ(back->args, r.args);
  EXPECT_EQ(back->files, r.files);
  EXPECT_EQ(back->frames, 40);
}

TEST_F(RecordingTest, ARecordingNeverNamesAFileOutsideTheDataFolder) {
  for (const char* name : {"../prefs.json", "/etc/passwd", "sub/file", "..", "a\\b"}) {
    std::string error;
    EXPECT_FALSE(pellora_app::Recording::Load(
        Write(std::string(pellora_app::Recording::kMagic) + "\n# file " + name + ": 00\n"), error))
        << name;
    // Checking the message shows that the name was the reason for the refusal.
    EXPECT_NE(error.find("plain file name"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(pellora_app::Recording::Load(Write("at frame 1: quit\n"), error));
  EXPECT_NE(error.find("not a recording"), std::string::npos) << error;
  EXPECT_FALSE(pellora_app::Recording::Load(
      Write(std::string(pellora_app::Recording::kMagic) + "\n# args: [1, 2]\n"), error));
}

TEST_F(RecordingTest, TheDataFilesLeaveOutTheLogsAndFolders) {
  std::ofstream(dir / "pzplaydata") << "x";
  std::ofstream(dir / "analytics.jsonl") << "{}";
  std::ofstream(dir / "crashes.log") << "-";
  std::ofstream(dir / ".prefs.json.1-1.tmp") << "-";
  fs::create_directories(dir / "recordings");
  const auto files = pellora_app::Recording::DataFiles(dir.string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "pzplaydata");
}

}  // namespace
