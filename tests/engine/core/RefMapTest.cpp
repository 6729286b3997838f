#include <gtest/gtest.h>

#include <memory>

#include "kelvo/core/Component.h"
#include "kelvo/core/TypeRegistry.h"

namespace kelvo {
namespace {

struct Thing : Object {};

// A map finds exactly what was added to it: not what an earlier map held for the same slots,
// not what a map in use at the same time holds, not a later object in a freed original's slot.
TEST(RefMapTest, FindsOnlyItsOwnCopies) {
  Thing a, b, copyA, copyB, other;
  {
    RefMap first;
    first.Add(a.Id().Packed(), &copyA);
    {
      RefMap nested;  // while `first` is in use
      nested.Add(b.Id().Packed(), &copyB);
      EXPECT_EQ(nested.Find(b.Id().Packed()), &copyB);
      EXPECT_EQ(nested.Find(a.Id().Packed()), nullptr);
      EXPECT_EQ(first.Find(b.Id().Packed()), nullptr);
    }
    EXPECT_EQ(first.Find(a.Id().Packed()), &copyA);
    EXPECT_EQ(first.Find(other.Id().Packed()), nullptr);
    EXPECT_EQ(first.Size(), 1u);
  }
  RefMap later;
  EXPECT_EQ(later.Find(a.Id().Packed()), nullptr);

  auto gone = std::make_unique<Thing>();
  const std::uint64_t goneId = gone->Id().Packed();
  later.Add(goneId, &copyA);
  gone.reset();
  Thing reused;  // takes the freed slot, with a new generation
  EXPECT_EQ(reused.Id().index, static_cast<std::uint32_t>(goneId));
  EXPECT_EQ(later.Find(reused.Id().Packed()), nullptr);
  EXPECT_EQ(later.Find(goneId), &copyA);
}

}  // namespace
}  // namespace kelvo
