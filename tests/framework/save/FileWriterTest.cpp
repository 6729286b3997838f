/*
 * Checks the asynchronous file writer on files in a temporary directory: queued writes finish in
 * order, a failed write does not hold up the next, and a binary load reports bytes or an error.
 * Completions are delivered during engine frames, so the tests queue their calls, pump frames with
 * StepUntil and then look at what the callbacks recorded.
 */
#include "framework/hypercasual/save/FileWriter.h"

#include <gtest/gtest.h>

#include "kelvo/storage/AtomicFile.h"
#include "support/TempDataEngine.h"

namespace Orvik::HyperCasual {
namespace {

class FileWriterTest : public ::testing::Test {
 protected:
  // Frames until `done` holds (each frame drains what the workers handed back).
  void StepUntil(const std::function<bool()>& done) {
    // The limit of 200 frames lets a completion that never comes fail the later checks instead of
    // looping for ever.
    for (int i = 0; i < 200 && !done(); ++i) {
      env.Engine().Workers().WaitIdle();
      env.Engine().Step(1.f / 60.f);
    }
  }
  std::string Path(const char* name) { return (env.Dir() / name).string(); }

  testing_support::TempDataEngine env;
};

TEST_F(FileWriterTest, WritesInOrderOneAtATime) {
  FileWriter writer;
  std::vector<std::string> events;
  const std::string path = Path("w.txt");
  writer.SaveAsync(path, std::string("first"), [&](const std::optional<std::string>& error) {
    EXPECT_FALSE(error);
    // Reading inside the callback takes a snapshot: had the second write already replaced the
    // file, the event would say file=second.
    events.push_back("first done, file=" + kelvo::AtomicFile::Read(path).value_or("?"));
  });
  writer.SaveAsync(path, std::string("second"), [&](const std::optional<std::string>& error) {
    EXPECT_FALSE(error);
    events.push_back("second done");
  });
  EXPECT_EQ(writer.Pending(), 2u);
  StepUntil([&] { return writer.Pending() == 0; });
  // The second write had not started when the first completion ran.
  EXPECT_EQ(events, (std::vector<std::string>{"first done, file=first", "second done"}));
  EXPECT_EQ(kelvo::AtomicFile::Read(path), "second");
}

TEST_F(FileWriterTest, AFailedWriteIsReportedAndTheQueueMovesOn) {
  FileWriter writer;
  // A plain file stands where the first write needs a folder, so that write cannot succeed.
  const std::string blocker = Path("blocker");
  ASSERT_TRUE(kelvo::AtomicFile::Write(blocker, "a file, not a folder"));
  std::optional<std::string> firstError;
  bool secondDone = false;
  // Three outcomes stay distinct: no value means the callback never ran, an empty string means
  // success, and text is the error.
  writer.SaveAsync(blocker + "/inside.txt", std::string("x"),
                   [&](const std::optional<std::string>& e) { firstError = e.value_or(""); });
  writer.SaveAsync(Path("ok.txt"), std::string("ok"),
                   [&](const std::optional<std::string>& e) { secondDone = !e; });
  StepUntil([&] { return writer.Pending() == 0; });
  ASSERT_TRUE(firstError);
  EXPECT_FALSE(firstError->empty());
  EXPECT_TRUE(secondDone);
}

TEST_F(FileWriterTest, LoadsBinary) {
  // The explicit length keeps the zero byte; without it the string would end after the first byte.
  ASSERT_TRUE(kelvo::AtomicFile::Write(Path("b.bin"), std::string("\x01\x00\x02", 3)));
  std::optional<std::vector<std::uint8_t>> got;
  FileWriter::LoadBinaryAsync(
      Path("b.bin"), [&](std::vector<std::uint8_t> bytes, const std::optional<std::string>& error) {
        EXPECT_FALSE(error);
        got = std::move(bytes);
      });
  bool missingFailed = false;
  FileWriter::LoadBinaryAsync(
      Path("none.bin"), [&](std::vector<std::uint8_t>, const std::optional<std::string>& error) {
        missingFailed = error.has_value();
      });
  StepUntil([&] { return got && missingFailed; });
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 0, 2}));
  EXPECT_TRUE(missingFailed);
}

}  // namespace
}  // namespace Orvik::HyperCasual
