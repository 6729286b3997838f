// The stand-ins' in-memory history keeps the most recent records, oldest first.

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace sdk
