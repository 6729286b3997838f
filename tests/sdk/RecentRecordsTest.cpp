// The stand-ins' in-memory history keeps the most recent records, oldest first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/RecentLines.h"
#include "sdk/RecentRecords.h"

namespace sdk {
namespace {

TEST(RecentRecordsTest, KeepsTheMostRecentOldestFirst) {
  struct Case {
    std::size_t capacity;
    int added;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {3, 0, {}},        {3, 2, {0, 1}}, {3, 3, {0, 1, 2}}, {3, 4, {1, 2, 3}},
      {3, 8, {5, 6, 7}}, {1, 5, {4}},    {0, 2, {1}},  // no capacity still keeps the latest
  };
  for (const Case& c : cases) {
    RecentRecords<int> records(c.capacity);
    for (int i = 0; i < c.added; ++i)
      records.Add(i);
    EXPECT_EQ(records.Snapshot(), c.kept) << c.capacity << " / " << c.added;
  }
}

TEST(RecentLinesTest, KeepsTheMostRecentLinesThatFitOldestFirst) {
  struct Case {
    std::size_t bytes;
    std::vector<std::string> added;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {16, {}, {}},
      {16, {"ab", "cd"}, {"ab", "cd"}},
      {9, {"ab", "cd", "ef"}, {"ab", "cd", "ef"}},             // exactly full
      {9, {"ab", "cd", "ef", "g"}, {"cd", "ef", "g"}},         // wraps round the end
      {9, {"abcdefg", "h", "ij"}, {"h", "ij"}},                // a long line makes room for two
      {9, {"ab", "cdefghijk", "lm"}, {"ab", "lm"}},            // longer than the ring: not kept
      {9, {"abc", "", "defg", "", "hi"}, {"defg", "", "hi"}},  // empty lines count
  };
  for (const Case& c : cases) {
    RecentLines lines(c.bytes);
    for (const std::string& line : c.added)
      lines.Add(line);
    EXPECT_EQ(lines.Lines(), c.kept) << c.bytes << " / " << c.added.size();
    EXPECT_EQ(lines.Size(), c.kept.size());
  }
}

}  // namespace
}  // namespace sdk
