#include <gtest/gtest.h>

#include <vector>

#include "game/board/StickableIndex.h"

namespace Pellora {
namespace {

class Piece : public Stickable {
  KELVO_COMPONENT(Piece, Stickable)
  bool Removed() const override { return false; }
  void SetOverStickables(std::vector<kelvo::physics::Collider*>&) override {}
};

// Whether found by order or by search, every list answers the first position of what it holds
// and -1 for anything else.
TEST(StickableIndexTest, FindsTheFirstPositionWhateverTheOrders) {
  Piece p[5];
  struct Case {
    const char* name;
    std::vector<int> orders;  // of p[0..4]
    std::vector<int> list;    // indices into p, -1 for a null entry
  };
  const Case cases[] = {
      {"orders as listed", {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
      {"a subset, with nulls", {0, 7, 2, 9, 4}, {3, -1, 1, 4, -1}},
      {"orders not set", {0, 0, 0, 0, 0}, {2, 0, 1}},
      {"listed twice", {0, 1, 2, 3, 4}, {1, 2, 1, 0}},
      {"an order far beyond the list", {100000, 1, 2, 3, 4}, {0, 1, 2}},
      {"a negative order", {-1, 1, 2, 3, 4}, {0, 1, 2}},
      {"nothing", {0, 1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const Stickable*> items;
    for (int i = 0; i < 5; ++i)
      p[i].InitializeOrder(c.orders[static_cast<std::size_t>(i)]);
    for (int i : c.list)
      items.push_back(i < 0 ? nullptr : &p[i]);
    const StickableIndex indexOf(items);
    for (int i = 0; i < 5; ++i) {
      int first = -1;
      for (std::size_t k = 0; k < items.size() && first < 0; ++k) {
        if (items[k] == &p[i])
          first = static_cast<int>(k);
      }
      EXPECT_EQ(indexOf(&p[i]), first) << "piece " << i;
    }
    EXPECT_EQ(indexOf(nullptr), -1);
  }
}

}  // namespace
}  // namespace Pellora
