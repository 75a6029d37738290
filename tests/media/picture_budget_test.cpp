#include "media/picture_budget.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/case_name.h"

namespace pocketeye {
namespace {

constexpr PictureSize kD1{704, 576};
constexpr PictureSize kHuge{8192, 8192};

TEST(PictureBudgetTest, SharesTakeWhatIsLeftAndGiveItBackWhenTheyGo) {
  CPictureBudget budget(3 * CPictureBudget::bytesFor(kD1));
  CPictureBudget::Share a(budget);
  auto b = std::make_unique<CPictureBudget::Share>(budget);
  CPictureBudget::Share c(budget);
  CPictureBudget::Share d(budget);
  EXPECT_TRUE(a.resize(kD1));
  EXPECT_TRUE(b->resize(kD1));
  EXPECT_TRUE(c.resize(kD1));
  EXPECT_FALSE(d.resize(kD1)) << "the fourth does not fit";
  EXPECT_FALSE(d.size().has_value());
  EXPECT_FALSE(a.resize(kHuge));
  EXPECT_EQ(a.size(), kD1) << "a refused share keeps what it had";

  b.reset();
  EXPECT_TRUE(d.resize(kD1)) << "the place of one that went";
  budget.setBytes(CPictureBudget::bytesFor(kD1));
  EXPECT_TRUE(c.resize({352, 288})) << "shrinking fits even past a smaller budget";
  EXPECT_EQ(budget.taken(),
            2 * CPictureBudget::bytesFor(kD1) + CPictureBudget::bytesFor({352, 288}));
}

TEST(PictureBudgetTest, SixteenOfTheLargestPicturesDoNotAllFit) {
  const CPictureBudget budget;
  const std::size_t fitting = budget.bytes() / CPictureBudget::bytesFor(kHuge);
  EXPECT_GE(fitting, 1U);
  EXPECT_LT(fitting, 16U);
  EXPECT_GE(budget.bytes() / CPictureBudget::bytesFor({1920, 1080}), 16U) << "HD pictures all fit";
}

struct ShownCase {
  PictureSize decoded;
  PictureSize shown;
};

class ShownSizeTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownSizeTest, PicturesLargerThanAnyScreenKeepTheirProportionsWithinTheBound) {
  const PictureSize shown = shownPictureSize(GetParam().decoded);
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_LE(int64_t{shown.width} * shown.height, kMaxShownPixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShownSizeTest,
                         ::testing::Values(ShownCase{{352, 288}, {352, 288}},
                                           ShownCase{{1920, 1080}, {1920, 1080}},
                                           ShownCase{{3840, 2160}, {1920, 1080}},
                                           ShownCase{{8192, 8192}, {1440, 1440}},
                                           ShownCase{{8192, 16}, {8192, 16}}),
                         [](const auto& row) {
                           const PictureSize decoded = row.param.decoded;
                           return caseName(Size{decoded.width, decoded.height});
                         });

}  // namespace
}  // namespace pocketeye
