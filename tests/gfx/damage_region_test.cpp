/*
 * Checks which rectangles a damage region keeps as others are added: empty or already covered ones
 * are dropped, and a list that grows too long collapses into its bounds.
 */
#include "gfx/damage_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace pocketeye {
namespace {

std::vector<Rect> regionOf(const std::vector<Rect>& added) {
  CDamageRegion region;
  for (const Rect& rect : added)
    region.add(rect);
  // Copies the rectangles out, because the region ends with this function.
  return {region.rects().begin(), region.rects().end()};
}

// A rectangle that covers earlier ones replaces them and goes to the end of the list.
TEST(DamageRegionTest, KeepsApartWhatLiesApartAndDropsWhatAnotherHolds) {
  const struct {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> expected;
  } cases[] = {
      {"empty rectangles", {{}, {5, 5, 5, 9}}, {}},
      {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
      {"held by an earlier one", {{0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {"holding earlier ones",
       {{2, 2, 4, 4}, {6, 6, 8, 8}, {40, 0, 41, 1}, {0, 0, 10, 10}},
       {{40, 0, 41, 1}, {0, 0, 10, 10}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(regionOf(c.added), c.expected) << c.name;
}

TEST(DamageRegionTest, TooManyRectanglesBecomeTheirBounds) {
  CDamageRegion region;
  // The loop adds kMaxRects + 1 rectangles, one too many. They step diagonally with a gap column
  // between them, so none covers another and only the count can cause the merge.
  for (int i = 0; i <= static_cast<int>(CDamageRegion::kMaxRects); ++i)
    region.add({2 * i, i, 2 * i + 1, i + 1});
  const int last = static_cast<int>(CDamageRegion::kMaxRects);
  ASSERT_EQ(region.rects().size(), 1U);
  EXPECT_EQ(region.rects()[0], (Rect{0, 0, 2 * last + 1, last + 1}));
  region.clear();
  EXPECT_TRUE(region.empty());
  EXPECT_TRUE(region.bounds().empty());
}

}  // namespace
}  // namespace pocketeye
