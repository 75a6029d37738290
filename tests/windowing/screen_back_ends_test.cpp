/*
 * Opens screen back ends by one name and by an ordered list, and checks what ScreenStart carries
 * in each outcome. A start that worked has a back end and the name that won. One that did not has
 * a null back end and a failure whose description gives the name tried and the reason.
 */
#include "windowing/screen_back_ends.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace pocketeye {
namespace {

const ScreenRequest kRequest{{240, 320}, "test"};

TEST(ScreenBackEndsTest, TheListEndsWithTheHeadlessBackEndWhichAlwaysStarts) {
  ASSERT_EQ(CScreenBackEnds::kNames.back(), "headless");
  const ScreenStart start = CScreenBackEnds::open("headless", kRequest);
  ASSERT_NE(start.backEnd, nullptr);
  EXPECT_EQ(start.name, "headless");
  EXPECT_TRUE(start.failure.empty());
}

TEST(ScreenBackEndsTest, AnUnknownNameSaysWhichNamesThereAre) {
  const ScreenStart start = CScreenBackEnds::open("x11", kRequest);
  EXPECT_EQ(start.backEnd, nullptr);
  EXPECT_EQ(start.failure.describe(),
            "open the screen: x11: no such screen back end (there are sdl, headless)");
}

// A video driver SDL does not have stands for a machine on which SDL cannot start.
TEST(ScreenBackEndsTest, ABackEndThatCannotStartGivesWayToTheNextAndSaysWhyWhenNoneStarts) {
  // The variable belongs to the whole process and has to stay set until the second open below has
  // run, as that one also expects sdl to fail.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const std::array<std::string_view, 2> sdlThenHeadless{"sdl", "headless"};
  const ScreenStart fallen = CScreenBackEnds::open(sdlThenHeadless, kRequest);
  ASSERT_NE(fallen.backEnd, nullptr);
  EXPECT_EQ(fallen.name, "headless");

  const ScreenStart none = CScreenBackEnds::open("sdl", kRequest);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(none.backEnd, nullptr);
  // rfind from position 0 is a test for a prefix, since SDL's own error text follows it.
  EXPECT_EQ(none.failure.describe().rfind("open the screen: sdl: start SDL's video: ", 0), 0u)
      << none.failure.describe();
}

}  // namespace
}  // namespace pocketeye
