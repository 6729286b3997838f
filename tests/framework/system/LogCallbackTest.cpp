/*
 * Checks how engine log lines reach the system service. An exception becomes an analytics event
 * with its stack trace split into parameters, plus a crash report, while an error only updates the
 * last error text. An exception logged on the main thread is recorded at once; one from a worker
 * waits until the next frame hands it to the analytics queue.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/system/ServiceFixture.h"
#include "sdk/analytics/CrashReporterSim.h"

namespace Orvik::HyperCasual::test {
namespace {

std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i)
    out += "at Frame" + std::to_string(i) + "()\n";
  return out;
}

TEST(StackTraceSplit, AtMostEightPiecesWithoutEmptyOnes) {
  struct Case {
    std::string trace;
    std::vector<std::string> pieces;
  };
  std::string rest = Lines(8, 20);
  // The eighth piece takes all remaining text, newlines included, so of twenty lines the last
  // thirteen stay together. Empty pieces at the start, middle and end are dropped.
  const Case cases[] = {
      {"", {}},
      {"\n\n", {}},
      {"one", {"one"}},
      {"\na\n\nb\n", {"a", "b"}},
      {Lines(1, 8),
       {"at Frame1()", "at Frame2()", "at Frame3()", "at Frame4()", "at Frame5()", "at Frame6()",
        "at Frame7()", "at Frame8()\n"}},
      {Lines(1, 20),
       {"at Frame1()", "at Frame2()", "at Frame3()", "at Frame4()", "at Frame5()", "at Frame6()",
        "at Frame7()", rest}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SystemService::SplitStackTrace(c.trace), c.pieces) << c.trace;
}

class LogCallbackTest : public ServiceFixture {
 protected:
  LogCallbackTest() {
    Start();
    // Borrowed from the fixture's recorder, so it holds only until a Restart or another Record.
    rec = &Record();
  }
  RecordingWrapper* rec = nullptr;
};

TEST_F(LogCallbackTest, ExceptionBecomesAnEventAndACrashReport) {
  kelvo::Log::Exception("NullReference", Lines(1, 20));
  const auto events = rec->Named("ov_exception");
  ASSERT_EQ(events.size(), 1u);
  const Event& e = *events[0];
  // One message and eight trace pieces.
  ASSERT_EQ(e.Parameters.size(), 9u);
  EXPECT_EQ(e.Parameters[0].CustomName, "message");
  EXPECT_EQ(e.Parameters[0].StringValue, "NullReference");
  EXPECT_EQ(e.Parameters[1].CustomName, "trace1");
  EXPECT_EQ(e.Parameters[8].CustomName, "trace8");
  EXPECT_EQ(e.Parameters[8].StringValue, Lines(8, 20).substr(0, 99));
  EXPECT_EQ(Service().LastError(), "NullReference");
  auto crashes = std::dynamic_pointer_cast<sdk::CrashReporterSim>(set.crashReporter);
  ASSERT_EQ(crashes->Reports().size(), 1u);
  // A match at position 0 means the report begins with the message, followed by the trace on the
  // next line.
  EXPECT_EQ(crashes->Reports()[0].rfind("NullReference\nat Frame1()", 0), 0u);

  // No trace: the message alone.
  kelvo::Log::Exception("Bare");
  ASSERT_EQ(rec->Named("ov_exception").size(), 2u);
  EXPECT_EQ(rec->Named("ov_exception")[1]->Parameters.size(), 1u);
}

TEST_F(LogCallbackTest, ErrorsAreKeptButNotSent) {
  kelvo::Log::Warning("just a warning");
  kelvo::Log::Error("disk full");
  EXPECT_EQ(Service().LastError(), "disk full");
  EXPECT_TRUE(rec->Named("ov_exception").empty());
}

// Run under the thread sanitizer: the worker's report must reach the queue without a race.
TEST_F(LogCallbackTest, ExceptionOnAWorkerReachesTheQueueOnTheMainThread) {
  std::thread worker([] {
    kelvo::Log::Error("worker error");
    kelvo::Log::Exception("worker exception", "at Worker()\nat Thread()");
  });
  // The main thread keeps reading meanwhile.
  for (int i = 0; i < 100; ++i)
    (void)Service().LastError();
  worker.join();
  // The last error is set on the worker's own thread, so it is visible before any frame runs.
  EXPECT_EQ(Service().LastError(), "worker exception");
  EXPECT_TRUE(rec->Named("ov_exception").empty());  // not before the next frame
  Frames(1);
  const auto events = rec->Named("ov_exception");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->Parameters[0].StringValue, "worker exception");
  // The message and two trace lines.
  EXPECT_EQ(events[0]->Parameters.size(), 3u);
}

TEST_F(LogCallbackTest, ManyWorkersAtOnce) {
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < 25; ++i)
        kelvo::Log::Exception("w" + std::to_string(t), "at X()");
    });
  }
  // Frames run while the workers log, so reports are taken out as others are added.
  for (int i = 0; i < 50; ++i)
    Frames(1);
  for (auto& w : workers)
    w.join();
  // After the joins no report can be added, so one frame must collect whatever is left of the 4 ×
  // 25.
  Frames(1);
  EXPECT_EQ(rec->Named("ov_exception").size(), 100u);
}

TEST_F(LogCallbackTest, NoReportOnceTheServiceIsGone) {
  // The fixture shares ownership of the recorder, so rec stays readable after the service is
  // destroyed.
  kelvo::Destroy(&Service().gameObject());
  Frames(1);
  std::thread worker([] { kelvo::Log::Exception("late", "at Late()"); });
  worker.join();
  Frames(1);
  EXPECT_TRUE(rec->Named("ov_exception").empty());
}

}  // namespace
}  // namespace Orvik::HyperCasual::test
