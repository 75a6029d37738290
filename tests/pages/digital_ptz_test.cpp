#include "pages/digital_ptz.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/recording_presenter.h"
#include "media/video_wall.h"

namespace pocketeye {
namespace {

using Step = CDigitalPtz::Step;

std::vector<int> panSteps(const std::string& word, int count) {
  CDigitalPtz digital;
  digital.hold(word);
  std::vector<int> steps;
  for (int i = 0; i < count; ++i) {
    const Step step = digital.step();
    steps.push_back(step.dx != 0 ? step.dx : step.dy);
    digital.advance();
  }
  return steps;
}

TEST(DigitalPtzTest, AHeldPanKeyMovesTenPixelsThenEveryRepeatATenthFaster) {
  EXPECT_EQ(panSteps("PanRight", 7), (std::vector<int>{10, 11, 12, 13, 14, 16, 17}));
  EXPECT_EQ(panSteps("TiltUp", 3), (std::vector<int>{-10, -11, -12}));
}

TEST(DigitalPtzTest, AHeldZoomKeyGrowsItsFactorByAHundredthARepeat) {
  CDigitalPtz digital;
  digital.hold("ZoomTele");
  EXPECT_EQ(digital.step(), (Step{Step::Kind::kZoomIn, 1.001F, 0, 0}));
  EXPECT_EQ(digital.factor(), 1.001F);
  digital.advance();
  EXPECT_FLOAT_EQ(digital.factor(), 1.011F);
  digital.advance();
  EXPECT_FLOAT_EQ(digital.factor(), 1.021F);
  digital.hold("ZoomWide");
  EXPECT_EQ(digital.step().kind, Step::Kind::kZoomOut);
  EXPECT_EQ(digital.factor(), 1.001F);
}

TEST(DigitalPtzTest, EachDirectionHasItsSignsAndOtherWordsDoNothing) {
  struct Case {
    const char* word;
    int dx;
    int dy;
  };
  const Case cases[] = {{"TiltUp", 0, -10},    {"UpRight", 10, -10}, {"PanRight", 10, 0},
                        {"DownRight", 10, 10}, {"TiltDown", 0, 10},  {"DownLeft", -10, 10},
                        {"PanLeft", -10, 0},   {"UpLeft", -10, -10}};
  for (const Case& row : cases) {
    EXPECT_EQ(CDigitalPtz::stepFor(row.word, CDigitalPtz::kFirstFactor),
              (Step{Step::Kind::kPan, CDigitalPtz::kFirstFactor, row.dx, row.dy}))
        << row.word;
  }
  EXPECT_EQ(CDigitalPtz::stepFor("Home", 1.5F).kind, Step::Kind::kNone);
  EXPECT_EQ(CDigitalPtz::stepFor("PresetGo 3", 1.5F).kind, Step::Kind::kNone);
}

// A 352 x 288 picture in a window of the same size, magnified twice: a pan of 10 screen pixels
// is 5 of the picture's.
TEST(DigitalPtzTest, StepsMoveAndMagnifyTheChannelsViewOnTheWall) {
  RecordingPresenter presenter;
  const WindowHandle window{1};
  presenter.placeWindow(window, {0, 0, 352, 288});
  CVideoWall wall(presenter);
  wall.attachWindow(window, false);
  wall.setMode(0);
  wall.setChannelCount(1);
  const std::vector<uint8_t> pixels(352 * 288 * 2);
  wall.setPicture(0, pixels, 352, 288);
  wall.zoomIn(0, 2.0F);
  const Point centre = wall.pan(0);

  CDigitalPtz digital;
  digital.hold("PanRight");
  digital.apply(wall, 0);
  EXPECT_EQ(wall.pan(0), (Point{centre.x + 5, centre.y}));
  digital.hold("ZoomTele");
  digital.apply(wall, 0);
  EXPECT_FLOAT_EQ(wall.zoom(0), 2.0F * 1.001F);
}

}  // namespace
}  // namespace pocketeye
