/*
 * Drives a CVideoWall through a RecordingPresenter, which supplies the window's placement and
 * keeps the painted surface, the presented frames and the warnings for the checks. Most tests
 * attach a window, choose a mode and a channel count, store solid pictures, and then read back
 * rectangles, channels, zoom and pan or single pixels after a paint. Cell geometry, paging,
 * selection and written sizes run as tables, with one row for each case. The expected numbers
 * follow from the window and picture sizes, so changing a size in a fixture means working them out
 * again.
 */
#include "media/video_wall.h"

#include <gtest/gtest.h>

#include <vector>

#include "recording_presenter.h"
#include "rgb565_pictures.h"
#include "support/case_name.h"

namespace pocketeye {
namespace {

constexpr WindowHandle kVideoWindow{3};
// Mode n is a square grid with n + 1 cells a side, so mode 3 has 16 cells. Cells are numbered row
// by row from the top left.
constexpr int kMode1x1 = 0;
constexpr int kMode2x2 = 1;
constexpr int kMode3x3 = 2;
constexpr int kMode4x4 = 3;

// The presenter is declared before the wall because the wall is built on it; members are destroyed
// in reverse order, so the wall also goes first.
class VideoWallTest : public ::testing::Test {
 protected:
  // The window sits 26 pixels down, yet the expected cell rectangles start at 0, 0: the wall's
  // coordinates are relative to the window, not to where it is placed.
  void attach(int width, int height) {
    presenter.placeWindow(kVideoWindow, {0, 26, width, 26 + height});
    wall.attachWindow(kVideoWindow, false);
  }

  // Stores a picture whether or not a cell shows the channel. The assertion returns from this
  // helper only, so after a refused picture the test is marked failed but its remaining lines
  // still run.
  void put(int channel, int width, int height, uint16_t colour = kRed565) {
    ASSERT_TRUE(wall.setPicture(channel, solidPicture(width, height, colour), width, height));
  }

  // A 2 x 2 wall of 240 x 320 with ten cameras.
  void tenCamerasIn2x2() {
    attach(240, 320);
    wall.setChannelCount(10);
    wall.setMode(kMode2x2);
  }

  // Reads as many cells as the current mode has, so the length of the result also checks the mode.
  // An empty cell reads as -1.
  std::vector<int> cellChannels() const {
    std::vector<int> channels;
    for (int cell = 0; cell < CVideoWall::cellCount(wall.mode()); ++cell)
      channels.push_back(wall.channelAtCell(cell));
    return channels;
  }

  RecordingPresenter presenter;
  CVideoWall wall{presenter};
};

// No window is attached here: the mode, the cells and the zoom have usable defaults before the
// wall is ready to paint.
TEST_F(VideoWallTest, StartsIn4x4WithEveryCellEmpty) {
  EXPECT_EQ(wall.mode(), kMode4x4);
  EXPECT_EQ(cellChannels(), std::vector<int>(16, -1));
  EXPECT_EQ(wall.selectedCell(), -1);
  EXPECT_EQ(wall.zoom(0), 1.0F);
  EXPECT_FALSE(wall.isReady());
}

struct CellCase {
  int width;
  int height;
  int mode;
  int cell;
  Rect expected;
};

class CellRectTest : public VideoWallTest, public ::testing::WithParamInterface<CellCase> {};

// Edges are rounded, not widths, so neighbouring cells meet without a gap. In 3 x 3 at height 320
// the inner edges are 106.67 and 213.33, giving 107 and 213; the middle row is therefore 106 high
// and the outer ones 107. The 350 x 290 rows hit exact halves: 87.5 becomes 88, 72.5 becomes 73
// and 262.5 becomes 263.
TEST_P(CellRectTest, FollowsTheWindowSizeWithHalfUpRounding) {
  const CellCase& cellCase = GetParam();
  attach(cellCase.width, cellCase.height);
  EXPECT_EQ(wall.cellRect(cellCase.mode, cellCase.cell), cellCase.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CellRectTest,
                         ::testing::Values(CellCase{240, 320, kMode1x1, 0, {0, 0, 240, 320}},
                                           CellCase{240, 320, kMode2x2, 0, {0, 0, 120, 160}},
                                           CellCase{240, 320, kMode2x2, 3, {120, 160, 240, 320}},
                                           CellCase{240, 320, kMode3x3, 0, {0, 0, 80, 107}},
                                           CellCase{240, 320, kMode3x3, 4, {80, 107, 160, 213}},
                                           CellCase{240, 320, kMode3x3, 8, {160, 213, 240, 320}},
                                           CellCase{240, 320, kMode4x4, 5, {60, 80, 120, 160}},
                                           CellCase{240, 320, kMode4x4, 15, {180, 240, 240, 320}},
                                           CellCase{350, 290, kMode4x4, 5, {88, 73, 175, 145}},
                                           CellCase{350, 290, kMode4x4, 15, {263, 218, 350, 290}}),
                         [](const auto& row) {
                           return caseName(caseName(Size{row.param.width, row.param.height}) +
                                           " mode " + std::to_string(row.param.mode) + " cell " +
                                           std::to_string(row.param.cell));
                         });

TEST_F(VideoWallTest, AWindowWithoutAreaLeavesTheRectanglesAlone) {
  attach(240, 320);
  // A width of 0 must not collapse the cells, so the rectangles of the last usable size stay. The
  // later 320 x 240 shows that the wall still follows the window afterwards.
  presenter.placeWindow(kVideoWindow, {0, 0, 0, 320});
  wall.resized(kVideoWindow);
  EXPECT_EQ(wall.cellRect(kMode2x2, 3), (Rect{120, 160, 240, 320}));
  presenter.placeWindow(kVideoWindow, {0, 0, 320, 240});
  wall.resized(kVideoWindow);
  EXPECT_EQ(wall.cellRect(kMode2x2, 3), (Rect{160, 120, 320, 240}));
}

TEST_F(VideoWallTest, CellsOutsideTheModeHaveNoRectangleAndNoChannel) {
  attach(240, 320);
  wall.setMode(kMode2x2);
  // Cell 4 is one past the end of a 2 x 2 wall, whose cells run from 0 to 3.
  EXPECT_EQ(wall.cellRect(kMode2x2, 4), Rect{});
  EXPECT_EQ(wall.cellRect(kMode1x1, -1), Rect{});
  EXPECT_EQ(wall.channelAtCell(4), -1);
  EXPECT_EQ(wall.channelAtCell(-1), -1);
}

struct SelectionCase {
  int mode;
  int cell;
  Rect expected;
};

class SelectionTest : public VideoWallTest, public ::testing::WithParamInterface<SelectionCase> {};

// The cell grows around its centre and is then pushed back inside the window. The expected factors
// are 1.2 in 2 x 2, 1.3 in 3 x 3 and 1.5 in 4 x 4, while 1 x 1 already fills the window. Cell 0 of
// 2 x 2 grows from 120 to 144 wide, which would span -12 to 132, and is moved to 0 to 144. Cell 5
// of 4 x 4 has room on all sides and stays centred: 60 to 120 becomes 45 to 135.
TEST_P(SelectionTest, EnlargesTheSelectedCellInsideTheWindow) {
  const SelectionCase& selection = GetParam();
  attach(240, 320);
  wall.setMode(selection.mode);
  wall.select(selection.cell);
  EXPECT_EQ(wall.selectedCell(), selection.cell);
  EXPECT_EQ(wall.cellRect(selection.mode, selection.cell), selection.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SelectionTest,
                         ::testing::Values(SelectionCase{kMode1x1, 0, {0, 0, 240, 320}},
                                           SelectionCase{kMode2x2, 0, {0, 0, 144, 192}},
                                           SelectionCase{kMode2x2, 1, {96, 0, 240, 192}},
                                           SelectionCase{kMode2x2, 3, {96, 128, 240, 320}},
                                           SelectionCase{kMode3x3, 4, {68, 91, 172, 229}},
                                           SelectionCase{kMode4x4, 5, {45, 60, 135, 180}}),
                         [](const auto& row) {
                           return caseName("mode " + std::to_string(row.param.mode) + " cell " +
                                           std::to_string(row.param.cell));
                         });

TEST_F(VideoWallTest, SelectingAnotherCellGivesTheFirstItsSizeBack) {
  attach(240, 320);
  wall.setMode(kMode2x2);
  wall.select(0);
  wall.select(3);
  EXPECT_EQ(wall.cellRect(kMode2x2, 0), (Rect{0, 0, 120, 160}));
  // Selecting a cell the mode does not have clears the selection, and the cell selected before
  // shrinks back.
  wall.select(4);
  EXPECT_EQ(wall.selectedCell(), -1);
  EXPECT_EQ(wall.cellRect(kMode2x2, 3), (Rect{120, 160, 240, 320}));
}

struct PageCase {
  int nextPages;
  int page;
  bool hasNext;
  bool hasPrev;
  // The page number counts from 1 here, while page() counts from 0; the second value is the number
  // of pages.
  CVideoWall::PageInfo info;
  std::vector<int> channels;
};

class PagingTest : public VideoWallTest, public ::testing::WithParamInterface<PageCase> {};

// Ten channels at four a page need three pages, the last only half used. Its cells still report
// channels 10 and 11, which have no camera, so a channel number in a cell does not prove that a
// camera exists.
TEST_P(PagingTest, TenChannelsIn2x2MakeThreePages) {
  const PageCase& pageCase = GetParam();
  tenCamerasIn2x2();
  for (int page = 0; page < pageCase.page; ++page)
    wall.nextPage();
  EXPECT_EQ(wall.page(), pageCase.page);
  EXPECT_EQ(wall.hasNextPage(), pageCase.hasNext);
  EXPECT_EQ(wall.hasPrevPage(), pageCase.hasPrev);
  EXPECT_EQ(wall.pageInfo(), pageCase.info);
  EXPECT_EQ(cellChannels(), pageCase.channels);
}

INSTANTIATE_TEST_SUITE_P(Pages, PagingTest,
                         ::testing::Values(PageCase{0, 0, true, false, {1, 3}, {0, 1, 2, 3}},
                                           PageCase{1, 1, true, true, {2, 3}, {4, 5, 6, 7}},
                                           PageCase{2, 2, false, true, {3, 3}, {8, 9, 10, 11}},
                                           PageCase{3, 2, false, true, {3, 3}, {8, 9, 10, 11}}),
                         [](const auto& row) {
                           return caseName("after " + std::to_string(row.param.nextPages) +
                                           " next");
                         });

// The page stops at 0 instead of going negative, and a step forward and back restores the same
// channels.
TEST_F(VideoWallTest, PrevPageOnTheFirstPageChangesNothing) {
  tenCamerasIn2x2();
  wall.prevPage();
  EXPECT_EQ(wall.page(), 0);
  EXPECT_EQ(cellChannels(), (std::vector<int>{0, 1, 2, 3}));
  wall.nextPage();
  wall.prevPage();
  EXPECT_EQ(cellChannels(), (std::vector<int>{0, 1, 2, 3}));
}

// With no channels the page information is 0 of 0, not page 1 of 1.
TEST_F(VideoWallTest, WithoutChannelsThereIsNoPage) {
  attach(240, 320);
  EXPECT_EQ(wall.pageInfo(), (CVideoWall::PageInfo{0, 0}));
  EXPECT_FALSE(wall.hasNextPage());
}

// Removal marks the cell position, not just the channel. With cell 2 emptied, the next page leaves
// out channel 6, which would have stood there, and keeps 4, 5 and 7 in their places.
TEST_F(VideoWallTest, AnEmptyCellStaysEmptyAcrossPages) {
  tenCamerasIn2x2();
  wall.removeChannel(2);
  wall.nextPage();
  EXPECT_EQ(cellChannels(), (std::vector<int>{4, 5, -1, 7}));
  wall.prevPage();
  EXPECT_EQ(cellChannels(), (std::vector<int>{0, 1, -1, 3}));
}

// The selection belongs to the cell, so it survives a page change while that cell has a camera.
// Cell 3 shows channel 7 on page 1, below the count of ten, and stays enlarged; on page 2 it would
// be channel 11, so the selection goes and the cell returns to its plain size.
TEST_F(VideoWallTest, ASelectionBeyondTheChannelsIsDroppedWhenThePageChanges) {
  tenCamerasIn2x2();
  wall.select(3);
  wall.setPage(1);
  EXPECT_EQ(wall.selectedCell(), 3);
  EXPECT_EQ(wall.cellRect(kMode2x2, 3), (Rect{96, 128, 240, 320}));
  wall.setPage(2);
  EXPECT_EQ(cellChannels(), (std::vector<int>{8, 9, 10, 11}));
  EXPECT_EQ(wall.selectedCell(), -1);
  EXPECT_EQ(wall.cellRect(kMode2x2, 3), (Rect{120, 160, 240, 320}));
}

// The same channel may occupy several cells. Removing channel 5 empties only its first cell, so
// the lookup then finds the copy in cell 2 and two cells remain filled. Looking up -1 finds
// nothing, although empty cells read as -1.
TEST_F(VideoWallTest, ChannelsGoIntoEmptyCellsAndLeaveThemAgain) {
  attach(240, 320);
  wall.addChannel(5, true);
  wall.addChannel(9, true);
  wall.addChannel(5, true);
  EXPECT_EQ(cellChannels(),
            (std::vector<int>{5, 9, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(wall.cellOfChannel(9), 1);
  wall.removeChannel(5);
  EXPECT_EQ(wall.cellOfChannel(5), 2);
  EXPECT_EQ(wall.placedCount(), 2);
  EXPECT_EQ(wall.cellOfChannel(-1), -1);
}

// The single cell is not overwritten: channel 8 finds it taken by channel 4 and is not placed. The
// cells are cleared after the mode change so that channel 4 meets an empty one.
TEST_F(VideoWallTest, ModeZeroKeepsItsOnlyCellOnceFilled) {
  wall.addChannel(5, true);
  wall.addChannel(9, true);
  wall.setMode(kMode1x1);
  wall.clearCells();
  wall.addChannel(4, true);
  wall.addChannel(8, true);
  EXPECT_EQ(cellChannels(), (std::vector<int>{4}));
}

TEST_F(VideoWallTest, RemovingAChannelReleasesItsPicture) {
  attach(240, 320);
  put(4, 16, 16);
  EXPECT_EQ(wall.pictureWidth(4), 16);
  wall.removeChannel(4);
  EXPECT_EQ(wall.pictureWidth(4), -1);
}

// 400 cameras in 2 x 2: page 17 shows channels 68 to 71.
TEST_F(VideoWallTest, PicturesOfMoreChannelsThanItKeepsGiveWayOldestFirstButNotOnesShown) {
  attach(240, 320);
  wall.setChannelCount(400);
  wall.setMode(kMode2x2);
  put(68, 16, 16, kBlue565);
  for (const int channel : {69, 70, 71, 100})
    put(channel, 16, 16);
  wall.setPage(17);
  for (int channel = 200; channel < 300; ++channel)
    put(channel, 8, 8);
  for (const int channel : {68, 69, 70, 71})
    EXPECT_EQ(wall.pictureWidth(channel), 16) << "shown: kept, channel " << channel;
  EXPECT_EQ(wall.pictureWidth(100), -1) << "the oldest of those not shown went first";
  EXPECT_EQ(wall.pictureWidth(239), -1);
  EXPECT_EQ(wall.pictureWidth(240), 8) << "the newest 60 are kept beside the 4 shown";
  EXPECT_EQ(wall.pictureWidth(299), 8);
  wall.paint();
  ASSERT_TRUE(presenter.shown);
  EXPECT_EQ(pixel565(*presenter.shown, 10, 10), kBlue565) << "channel 68 in the first cell";
}

// The mode survives clearing, which is why four empty cells are expected and not sixteen.
TEST_F(VideoWallTest, ClearCellsEmptiesTheCellsAndForgetsTheChannelCount) {
  tenCamerasIn2x2();
  wall.clearCells();
  EXPECT_EQ(wall.channelCount(), 0);
  EXPECT_EQ(cellChannels(), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_EQ(wall.pageInfo(), (CVideoWall::PageInfo{0, 0}));
}

struct HitCase {
  int x;
  int y;
  int expected;
};

class SelectAtTest : public VideoWallTest, public ::testing::WithParamInterface<HitCase> {};

// 2 x 2 in 240 x 320 with cell 0 selected (0, 0, 144, 192); cell 3 shows channel 3, beyond the
// three cameras.
TEST_P(SelectAtTest, HitsTheSelectedCellFirstAndOnlyCellsWithACamera) {
  const HitCase& hit = GetParam();
  attach(240, 320);
  wall.setMode(kMode2x2);
  wall.setChannelCount(3);
  wall.select(0);
  wall.selectAt(hit.x, hit.y);
  EXPECT_EQ(wall.selectedCell(), hit.expected);
}

// At 130, 100 the plain grid would give cell 1, which starts at 120, but the enlarged cell 0
// reaches to 144 and wins; 150 lies past it. At 10, 200 the point is below the enlarged height of
// 192, so cell 2 is hit. The right edge is exclusive, so 240 misses, and a miss clears the
// selection.
INSTANTIATE_TEST_SUITE_P(Points, SelectAtTest,
                         ::testing::Values(HitCase{130, 100, 0}, HitCase{150, 100, 1},
                                           HitCase{10, 200, 2}, HitCase{200, 300, -1},
                                           HitCase{240, 10, -1}, HitCase{-1, 10, -1}),
                         [](const auto& row) {
                           return caseName("at " + std::to_string(row.param.x) + " " +
                                           std::to_string(row.param.y));
                         });

TEST_F(VideoWallTest, RefreshSelectionDropsACellWhoseChannelWentAway) {
  tenCamerasIn2x2();
  wall.select(1);
  wall.removeChannel(1);
  wall.refreshSelection();
  EXPECT_EQ(wall.selectedCell(), -1);
  EXPECT_EQ(wall.cellRect(kMode2x2, 1), (Rect{120, 0, 240, 160}));
}

// At 2x a 352 x 288 picture shows a part of 176 x 144, centred at 88, 72. A further factor of 8
// would make 16x but stops at 8x, where the part is 44 x 36 around the same centre. Zooming out by
// 100 stops at 1x and shows the whole picture.
TEST_F(VideoWallTest, ZoomKeepsTheCentreAndStopsAtEight) {
  attach(240, 320);
  put(0, 352, 288);
  wall.zoomIn(0, 2.0F);
  EXPECT_EQ(wall.zoom(0), 2.0F);
  EXPECT_EQ(wall.pan(0), (Point{88, 72}));
  EXPECT_EQ(wall.shownPart(0), (Rect{88, 72, 264, 216}));
  wall.zoomIn(0, 8.0F);
  EXPECT_EQ(wall.zoom(0), 8.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{154, 126, 198, 162}));
  // Half-up rounding of a negative move lands one pixel short of the way back.
  wall.zoomOut(0, 4.0F);
  EXPECT_EQ(wall.zoom(0), 2.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{89, 73, 265, 217}));
  wall.zoomOut(0, 100.0F);
  EXPECT_EQ(wall.zoom(0), 1.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{0, 0, 352, 288}));
}

// The picture's point under the pointer stays under it; the zoom keeps within 1x and 8x.
TEST_F(VideoWallTest, ZoomAroundAPointKeepsThePictureThereUnderIt) {
  attach(352, 288);
  wall.setMode(kMode1x1);
  wall.addChannel(0, true);
  put(0, 352, 288);
  wall.zoomAround(0, 2.0F, {88, 72});
  EXPECT_EQ(wall.zoom(0), 2.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{44, 36, 220, 180})) << "88, 72 a quarter in, as before";
  wall.zoomAround(0, 100.0F, {352, 288});
  EXPECT_EQ(wall.zoom(0), 8.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{176, 144, 220, 180})) << "the corner kept";
  wall.zoomAround(0, 0.01F, {0, 0});
  EXPECT_EQ(wall.zoom(0), 1.0F);
  EXPECT_EQ(wall.shownPart(0), (Rect{0, 0, 352, 288}));
  wall.zoomAround(1, 2.0F, {10, 10});
  EXPECT_EQ(wall.zoom(1), 1.0F) << "a channel in no cell";
}

// A picture is written at the size of the cell that shows it (in the back buffer's pixels)
// where the paint would otherwise stretch it: in the grids and in full screen, not in the one
// cell of the live view's page, not while magnified, not for a channel off the page.
struct WrittenCase {
  const char* name;
  int mode;
  bool fullScreen;
  int scale;
  float zoom;
  int channel;
  Size written;
};

class WrittenSizeTest : public VideoWallTest, public ::testing::WithParamInterface<WrittenCase> {};

// In a 640 x 480 window a 4 x 4 cell is 160 x 120. A 2 x 2 cell is 320 x 240, doubled by the
// presenter's scale of 2 to 640 x 480. Full screen uses the whole window whatever the mode.
// Channel 17 is off the first page, which ends at 15, so its picture keeps its own size, as do the
// magnified one and the single cell's.
TEST_P(WrittenSizeTest, IsTheCellsWhereOnlyAStretchWouldShowThePicture) {
  const WrittenCase& row = GetParam();
  presenter.scale = row.scale;
  presenter.placeWindow(kVideoWindow, {0, 0, 640, 480});
  wall.attachWindow(kVideoWindow, row.fullScreen);
  wall.setChannelCount(20);
  for (int channel = 0; channel < 20; ++channel)
    wall.addChannel(channel, true);
  wall.setMode(row.mode);
  put(row.channel, 352, 288);
  if (row.zoom > 1.0F) wall.zoomIn(row.channel, row.zoom);
  EXPECT_EQ(wall.writtenSize(row.channel, {352, 288}), row.written);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, WrittenSizeTest,
    ::testing::Values(WrittenCase{"AGridsCell", kMode4x4, false, 1, 1.0F, 5, {160, 120}},
                      WrittenCase{"AtTwiceTheResolution", kMode2x2, false, 2, 1.0F, 1, {640, 480}},
                      WrittenCase{"FullScreen", kMode1x1, true, 1, 1.0F, 0, {640, 480}},
                      WrittenCase{"FullScreenInAnyMode", kMode4x4, true, 1, 1.0F, 0, {640, 480}},
                      WrittenCase{"ThePagesOneCell", kMode1x1, false, 1, 1.0F, 0, {352, 288}},
                      WrittenCase{"Magnified", kMode4x4, false, 1, 2.0F, 5, {352, 288}},
                      WrittenCase{"OffThePage", kMode4x4, false, 1, 1.0F, 17, {352, 288}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Both calls take a factor above 1: 1 or less is ignored, not read as a zoom the other way.
// Zooming out at 1x has no effect either, and a channel without a picture or below 0 leaves
// channel 0 untouched.
TEST_F(VideoWallTest, ZoomRequestsOutsideTheirRangeAreIgnored) {
  attach(240, 320);
  put(0, 352, 288);
  wall.zoomOut(0, 2.0F);
  wall.zoomIn(0, 1.0F);
  wall.zoomIn(0, 0.5F);
  EXPECT_EQ(wall.zoom(0), 1.0F);
  wall.zoomIn(0, 2.0F);
  wall.zoomOut(0, 1.0F);
  wall.zoomIn(64, 2.0F);
  wall.zoomIn(-1, 2.0F);
  EXPECT_EQ(wall.zoom(0), 2.0F);
  EXPECT_EQ(wall.zoom(64), 1.0F);
}

// Leaving live mode only suspends the zoom; going live again brings back the same part without
// another zoom call.
TEST_F(VideoWallTest, AStatusPictureIsShownWholeWhileZoomed) {
  attach(240, 320);
  put(0, 352, 288);
  wall.zoomIn(0, 2.0F);
  wall.setLive(0, false);
  EXPECT_EQ(wall.shownPart(0), (Rect{0, 0, 352, 288}));
  wall.setLive(0, true);
  EXPECT_EQ(wall.shownPart(0), (Rect{88, 72, 264, 216}));
}

// The pan is kept in picture pixels, so it has to grow with the picture: when 176 x 144 becomes
// 352 x 288, 44, 36 becomes 88, 72. The second paint checks that the scaling happens once for a
// change of size and not on every paint.
TEST_F(VideoWallTest, APictureGrowingWhileZoomedKeepsShowingTheSamePart) {
  attach(240, 320);
  wall.addChannel(0, true);
  put(0, 176, 144);
  wall.zoomIn(0, 2.0F);
  EXPECT_EQ(wall.pan(0), (Point{44, 36}));
  put(0, 352, 288);
  wall.paint();
  EXPECT_EQ(wall.pan(0), (Point{88, 72}));
  EXPECT_EQ(wall.shownPart(0), (Rect{88, 72, 264, 216}));
  wall.paint();
  EXPECT_EQ(wall.pan(0), (Point{88, 72}));
}

// The channel gets its cell only after the zoom, so no paint has seen its size before.
TEST_F(VideoWallTest, AZoomedPictureWithoutAnEarlierSizeKeepsItsPan) {
  attach(240, 320);
  put(0, 352, 288);
  wall.zoomIn(0, 2.0F);
  wall.addChannel(0, true);
  wall.paint();
  EXPECT_EQ(wall.pan(0), (Point{88, 72}));
}

// One cell the picture's size, zoomed by 2: a drag of 2 screen pixels moves the pan by 1.
class PanTest : public VideoWallTest {
 protected:
  void SetUp() override {
    attach(352, 288);
    wall.setMode(kMode1x1);
    wall.setChannelCount(1);
    put(0, 352, 288);
    wall.zoomIn(0, 2.0F);
    // Stores the pan, 88, 72 here, as the start that later panBy calls count from.
    wall.savePan(0);
  }
};

// Each panBy takes the whole distance since savePan, not a step since the last call, so repeating
// it changes nothing. A drag of 40, 20 at 2x adds 20, 10 to the saved 88, 72; only after the next
// savePan does it count from 108, 82.
TEST_F(PanTest, ADragMovesFromWhereItStarted) {
  wall.panBy(0, 40, 20);
  EXPECT_EQ(wall.pan(0), (Point{108, 82}));
  wall.panBy(0, 40, 20);
  EXPECT_EQ(wall.pan(0), (Point{108, 82}));
  wall.savePan(0);
  wall.panBy(0, 40, 20);
  EXPECT_EQ(wall.pan(0), (Point{128, 92}));
}

// At 2x the visible part is 176 x 144, so the pan can reach at most 352 - 176 = 176 and 288 - 144
// = 144. The drags at the limits of int must end at the same bounds and not wrap round.
TEST_F(PanTest, ThePanStaysInsideThePicture) {
  wall.panBy(0, 100000, 100000);
  EXPECT_EQ(wall.pan(0), (Point{176, 144}));
  wall.panBy(0, -100000, -100000);
  EXPECT_EQ(wall.pan(0), (Point{0, 0}));
  wall.panBy(0, 2147483647, -2147483647);
  EXPECT_EQ(wall.pan(0), (Point{176, 0}));
}

TEST_F(PanTest, AChannelWithoutCellIsNotPanned) {
  // Turning the page takes channel 0 out of the only cell. The drag would otherwise have moved the
  // pan to 108, 82.
  wall.setPage(1);
  wall.panBy(0, 40, 20);
  EXPECT_EQ(wall.pan(0), (Point{88, 72}));
}

// resetZoom puts back zoom and pan for one channel; releaseAll also drops the picture and leaves
// the wall not ready.
TEST_F(PanTest, ResetZoomAndReleaseAllGoBackToTheWholePicture) {
  wall.panBy(0, 40, 20);
  wall.resetZoom(0);
  EXPECT_EQ(wall.zoom(0), 1.0F);
  EXPECT_EQ(wall.pan(0), (Point{0, 0}));
  wall.zoomIn(0, 2.0F);
  wall.releaseAll();
  EXPECT_EQ(wall.zoom(0), 1.0F);
  EXPECT_EQ(wall.pan(0), (Point{0, 0}));
  EXPECT_FALSE(wall.isReady());
  EXPECT_EQ(wall.pictureWidth(0), -1);
}

TEST_F(PanTest, ThePaintShowsThePannedPartOverTheWholeCell) {
  std::vector<uint8_t> marked = solidPicture(352, 288, kBlue565);
  // The white pixel is the top left of the panned part. At 2x it covers screen pixels 0 and 1 in
  // both directions, so 2, 2 already shows the blue neighbour at 89, 73.
  setPixel565(marked, 352, 88, 72, kWhite565);
  ASSERT_TRUE(wall.setPicture(0, marked, 352, 288));
  wall.paint();
  ASSERT_TRUE(presenter.shown);
  const CDibSection& shown = *presenter.shown;
  EXPECT_EQ(pixel565(shown, 0, 0), kWhite565);
  EXPECT_EQ(pixel565(shown, 1, 1), kWhite565);
  EXPECT_EQ(pixel565(shown, 2, 2), kBlue565);
}

TEST_F(VideoWallTest, TheSelectedCellIsPaintedEnlargedOnTop) {
  attach(240, 320);
  wall.setMode(kMode2x2);
  wall.setChannelCount(4);
  const uint16_t colours[] = {kRed565, kGreen565, kBlue565, kWhite565};
  for (int channel = 0; channel < 4; ++channel)
    put(channel, 8, 8, colours[channel]);
  wall.select(3);
  wall.paint();
  ASSERT_TRUE(presenter.shown);
  const CDibSection& shown = *presenter.shown;
  // Cell 3 is enlarged to 96, 128, 240, 320 and covers part of its neighbours. The point 100, 140
  // belongs to cell 0 in the plain grid but shows white; 90 is left of the enlarged cell and stays
  // red, and 200, 100 lies above it in cell 1.
  EXPECT_EQ(pixel565(shown, 100, 140), kWhite565);
  EXPECT_EQ(pixel565(shown, 90, 140), kRed565);
  EXPECT_EQ(pixel565(shown, 200, 100), kGreen565);
}

// A picture whose bytes do not match the stated size, or whose size is 0, is refused before
// anything is replaced, so the earlier 16 x 16 picture remains in use.
TEST_F(VideoWallTest, AWrongPictureLeavesSizeAndSurfaceAlone) {
  attach(240, 320);
  put(1, 16, 16);
  EXPECT_FALSE(wall.setPicture(1, solidPicture(16, 16, kRed565), 32, 32));
  EXPECT_FALSE(wall.setPicture(1, solidPicture(1, 1, kRed565), 0, 0));
  EXPECT_EQ(wall.pictureWidth(1), 16);
  EXPECT_EQ(wall.shownPart(1), (Rect{0, 0, 16, 16}));
}

// The hook runs under the wall's lock, which is not taken twice: it draws from what it is
// given.
TEST_F(VideoWallTest, TheOverlayHookIsGivenThePaintsCellsAndSelection) {
  attach(240, 320);
  wall.setMode(kMode2x2);
  wall.setChannelCount(4);
  put(1, 16, 16);
  wall.zoomIn(1, 2.0F);
  wall.select(2);
  std::vector<int> channels;
  std::vector<Rect> rects;
  std::vector<Rect> sources;
  // Neither a cell nor the -1 for no selection, so the value shows whether the hook ran at all.
  int selected = -2;
  wall.setOverlayHooks(
      [&](CDeviceContext&, const WallLayout& layout) {
        channels.assign(layout.channels.begin(), layout.channels.end());
        rects.assign(layout.rects.begin(), layout.rects.end());
        sources.assign(layout.sources.begin(), layout.sources.end());
        selected = layout.selected;
      },
      nullptr);
  wall.paint();
  EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(selected, 2);
  ASSERT_EQ(rects.size(), 4U);
  for (int cell = 0; cell < 4; ++cell)
    EXPECT_EQ(rects[static_cast<std::size_t>(cell)], wall.cellRect(kMode2x2, cell)) << cell;
  ASSERT_EQ(sources.size(), 4U);
  EXPECT_EQ(sources[1], wall.shownPart(1)) << "the zoomed part";
  EXPECT_EQ(sources[1], (Rect{4, 4, 12, 12}));
}

TEST_F(VideoWallTest, AttachingAgainResetsTheRendererAndTellsTheReleaseHook) {
  attach(240, 320);
  int releases = 0;
  // The hook is set after the first attach, so the single release counted comes from the second
  // one. That attach also drops the stored pictures, and they have to be supplied again.
  wall.setOverlayHooks(nullptr, [&releases] { ++releases; });
  put(0, 8, 8);
  wall.attachWindow(kVideoWindow, false);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(wall.isReady());
  EXPECT_EQ(wall.pictureWidth(0), -1);
}

TEST_F(VideoWallTest, AttachingAWindowThatIsGoneWarnsAndPaintsNothing) {
  // The presenter was never told of window 42. The failure shows as one warning, and a later paint
  // is harmless and presents nothing.
  wall.attachWindow(WindowHandle{42}, false);
  ASSERT_EQ(presenter.warnings.size(), 1U);
  EXPECT_EQ(presenter.warnings[0].text, "DirectDrawCreate ERROR");
  wall.paint();
  EXPECT_TRUE(presenter.presented.empty());
}

}  // namespace
}  // namespace pocketeye
