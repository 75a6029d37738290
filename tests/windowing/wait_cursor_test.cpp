/*
 * Nests CWaitCursor objects on a headless screen and reads the back end's cursor: the hourglass
 * holds while one of them lives, and the arrow returns with the end of the outermost. The second
 * test ends the screen first and then checks that a new screen still gets its hourglass.
 */
#include "windowing/wait_cursor.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using Cursor = ScreenBackEnd::Cursor;

TEST(WaitCursorTest, HourglassLastsUntilTheOutermostCursorEnds) {
  testing::HeadlessScreen screen;
  {
    CWaitCursor login;
    EXPECT_EQ(screen.backEnd().cursor(), Cursor::kWait);
    {
      CWaitCursor snapshots;
      EXPECT_EQ(screen.backEnd().cursor(), Cursor::kWait);
    }
    EXPECT_EQ(screen.backEnd().cursor(), Cursor::kWait);
  }
  EXPECT_EQ(screen.backEnd().cursor(), Cursor::kArrow);
}

TEST(WaitCursorTest, OutlivingTheWindowSystemIsHarmless) {
  std::optional<testing::HeadlessScreen> screen(std::in_place);
  std::optional<CWaitCursor> waiting(std::in_place);
  EXPECT_EQ(screen->backEnd().cursor(), Cursor::kWait);
  // The screen goes before the cursor, so the cursor ends with no window system left.
  screen.reset();
  waiting.reset();
  testing::HeadlessScreen next;
  CWaitCursor again;
  EXPECT_EQ(next.backEnd().cursor(), Cursor::kWait);
}

}  // namespace
}  // namespace pocketeye
