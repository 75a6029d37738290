/*
 * CVideoRenderer is run against a RecordingPresenter, which plays the window system and keeps what
 * was presented, the warnings and the picture on the screen. A test places the window, sets up the
 * renderer, puts pictures into channels and paints cells, each naming a channel, a place in the
 * window and a part of the picture. Pixels are then read back from the presented section. Two
 * kinds of state matter throughout: each channel's current and waiting picture, and the back
 * buffer, of which a paint redraws no more than it has to.
 */
#include "media/video_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "media/picture_writer.h"
#include "recording_presenter.h"
#include "rgb565_pictures.h"

namespace pocketeye {
namespace {

constexpr WindowHandle kVideoWindow{7};
constexpr Rect kVideoOnScreen{10, 40, 250, 360};  // 240 x 320 client area

class VideoRendererTest : public ::testing::Test {
 protected:
  // Window and screen have to be known before the renderer is set up, which fails without them.
  // The setup itself is left to the tests, so that they can change the presenter first or try the
  // renderer without it.
  void SetUp() override {
    presenter.placeWindow(kVideoWindow, kVideoOnScreen);
    presenter.setScreenSize({480, 640});
  }

  void setUpRenderer(bool fullScreen = false) {
    ASSERT_TRUE(renderer.setUp(kVideoWindow, fullScreen));
  }

  // A full-screen video window over the whole screen.
  void setUpFullScreen(Size screen) {
    presenter.placeWindow(kVideoWindow, {0, 0, screen.cx, screen.cy});
    presenter.setScreenSize(screen);
    setUpRenderer(true);
  }

  // The pixels are packed RGB565, width * height * 2 bytes. A refused picture fails the test, so
  // refusals are tested with putPicture itself.
  void put(int channel, int width, int height, uint16_t colour) {
    ASSERT_TRUE(renderer.putPicture(channel, solidPicture(width, height, colour), width, height));
  }

  // Two cells side by side, red (channel 0) and green (channel 1), painted once.
  void paintRedAndGreen() {
    put(0, 8, 8, kRed565);
    put(1, 8, 8, kGreen565);
    paintTwoCells(-1);
  }

  // The cells meet at x = 100, which belongs to the second one, as right and bottom edges are
  // exclusive. A selection of -1 means no cell.
  const CDibSection& paintTwoCells(int selected) {
    return paintCells({0, 1}, {{0, 0, 100, 100}, {100, 0, 200, 100}}, {{0, 0, 8, 8}, {0, 0, 8, 8}},
                      selected);
  }

  // Paints the cells and gives the picture on the screen: what the presents said had changed.
  const CDibSection& paintCells(const std::vector<int>& channels, const std::vector<Rect>& cells,
                                const std::vector<Rect>& sources, int selected) {
    renderer.paint(channels, cells, sources, selected);
    // A function that returns a value cannot use ASSERT, so a missing present is reported and the
    // 1 x 1 section returned instead. The result refers to the presenter's own section and is no
    // copy: read it before painting again.
    EXPECT_TRUE(presenter.shown) << "nothing presented yet";
    return presenter.shown ? *presenter.shown : *nothingShown_;
  }

  RecordingPresenter presenter;
  std::unique_ptr<CDibSection> nothingShown_ =
      CDibSection::create(1, 1, CDibSection::Format::kRgb565);
  // Declared after the presenter it refers to, and so destroyed before it.
  CVideoRenderer renderer{presenter};
};

TEST_F(VideoRendererTest, SetUpMakesABackBufferOfTheClientSize) {
  setUpRenderer();
  EXPECT_TRUE(renderer.isReady());
  // Even without any cell the first paint presents the back buffer, which makes its size visible
  // here.
  const CDibSection& shown = paintCells({}, {}, {}, -1);
  EXPECT_EQ(shown.width(), 240);
  EXPECT_EQ(shown.height(), 320);
  EXPECT_EQ(shown.format(), CDibSection::Format::kRgb565);
  EXPECT_EQ(presenter.presented.back().window, kVideoWindow);
  EXPECT_TRUE(presenter.warnings.empty());
}

TEST_F(VideoRendererTest, ANewPictureSizeGetsANewSurfaceWithTheNewPicture) {
  setUpRenderer();
  put(2, 352, 288, kRed565);
  EXPECT_EQ(renderer.pictureWidth(2), 352);
  EXPECT_EQ(renderer.pictureHeight(2), 288);

  std::vector<uint8_t> larger = solidPicture(704, 576, kGreen565);
  // The last pixel differs from the rest, so a copy that ends early or uses the old row length
  // cannot pass as complete.
  setPixel565(larger, 704, 703, 575, kBlue565);
  ASSERT_TRUE(renderer.putPicture(2, larger, 704, 576));
  EXPECT_EQ(renderer.pictureWidth(2), 704);
  EXPECT_EQ(renderer.pictureHeight(2), 576);

  std::vector<uint8_t> copy(larger.size());
  // The new picture can be read without a paint in between: one of another size does not wait
  // behind the old one.
  ASSERT_TRUE(renderer.readPicture(2, copy));
  EXPECT_EQ(copy, larger);
}

// Pictures put between paints, and the colour each following paint shows in the cell.
struct HeldBackCase {
  const char* name;
  std::vector<std::pair<Size, uint16_t>> pictures;
  std::vector<uint16_t> paints;
};

class HeldBackPictureTest : public VideoRendererTest,
                            public ::testing::WithParamInterface<HeldBackCase> {};

TEST_P(HeldBackPictureTest, EachPaintShowsTheOldestPictureNotShownYet) {
  setUpRenderer();
  // Gives the channel a picture that has already been shown. Otherwise the white one would still
  // be due and the case's first picture would have to wait behind it.
  put(0, 8, 8, kWhite565);
  paintCells({0}, {{0, 0, 8, 8}}, {{0, 0, 8, 8}}, -1);
  for (const auto& [size, colour] : GetParam().pictures)
    put(0, size.cx, size.cy, colour);
  // Where the list ends with a repeated colour, the extra paint shows that the last picture stays
  // once nothing is waiting.
  for (const uint16_t expected : GetParam().paints) {
    const CDibSection& shown = paintCells({0}, {{0, 0, 8, 8}}, {{0, 0, 8, 8}}, -1);
    EXPECT_EQ(pixel565(shown, 0, 0), expected);
  }
  EXPECT_FALSE(renderer.hasUnpaintedPicture());
}

// A channel holds one picture to show and one waiting. With red, green and blue, red is the one to
// show, green waits, and blue takes green's place, so the paints give red and then blue. In the
// last case green has another size and replaces red at once, so red is never seen.
INSTANTIATE_TEST_SUITE_P(
    PicturesBetweenPaints, HeldBackPictureTest,
    ::testing::Values(HeldBackCase{"One", {{{8, 8}, kRed565}}, {kRed565, kRed565}},
                      HeldBackCase{"TwoAreShownInTurn",
                                   {{{8, 8}, kRed565}, {{8, 8}, kGreen565}},
                                   {kRed565, kGreen565, kGreen565}},
                      HeldBackCase{"AThirdReplacesTheWaitingOne",
                                   {{{8, 8}, kRed565}, {{8, 8}, kGreen565}, {{8, 8}, kBlue565}},
                                   {kRed565, kBlue565}},
                      HeldBackCase{"ANewSizeIsTakenAtOnce",
                                   {{{8, 8}, kRed565}, {{16, 16}, kGreen565}},
                                   {kGreen565, kGreen565}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VideoRendererTest, ATakenSurfaceIsWrittenBesideAPaintAndShownByTheNextOne) {
  setUpRenderer();
  put(0, 33, 5, kWhite565);
  paintCells({0}, {{0, 0, 33, 5}}, {{0, 0, 33, 5}}, -1);

  // The first size is the picture's, the second the one it is written at; here they are equal. A
  // packed row of 33 pixels takes 66 bytes, and the surface's rows are padded beyond that, so the
  // writer has to step by the stride.
  PictureSurface surface = renderer.takeSurface(0, {33, 5}, {33, 5});
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface.pixels->stride() % kPictureRowAlignment, 0U);
  std::vector<uint8_t> picture = solidPicture(33, 5, kRed565);
  setPixel565(picture, 33, 32, 4, kBlue565);
  copyPackedIntoRows(picture, 33, 5, surface.pixels->bits(), surface.pixels->stride());
  // The surface is still in the test's hands, so the paint must go on showing the last picture and
  // none of the red already written.
  EXPECT_EQ(pixel565(paintCells({0}, {{0, 0, 33, 5}}, {{0, 0, 33, 5}}, -1), 0, 0), kWhite565)
      << "not yet handed back";

  // The surface passes to the renderer here and must not be written to afterwards.
  ASSERT_TRUE(renderer.putSurface(0, std::move(surface)));
  const CDibSection& shown = paintCells({0}, {{0, 0, 33, 5}}, {{0, 0, 33, 5}}, -1);
  EXPECT_EQ(pixel565(shown, 0, 0), kRed565);
  EXPECT_EQ(pixel565(shown, 32, 4), kBlue565);
  std::vector<uint8_t> copy(picture.size());
  ASSERT_TRUE(renderer.readPicture(0, copy));
  EXPECT_EQ(copy, picture) << "the padded rows read back packed";

  // Neither size may have an empty side, channels end at 63, and a surface without pixels cannot
  // be handed in.
  EXPECT_FALSE(renderer.takeSurface(0, {0, 5}, {8, 8}));
  EXPECT_FALSE(renderer.takeSurface(0, {8, 8}, {8, 0}));
  EXPECT_FALSE(renderer.takeSurface(64, {8, 8}, {8, 8}));
  EXPECT_FALSE(renderer.putSurface(0, PictureSurface{}));
}

// A picture written at its cell's size reaches the back buffer pixel for pixel; one of the
// picture's own size is stretched onto the cell.
TEST_F(VideoRendererTest, APictureWrittenAtItsCellsSizeIsCopiedAsItIs) {
  setUpRenderer();
  // The picture counts as 352 x 288 but is written at 100 x 80, exactly the size of the cell from
  // (20, 10) to (120, 90). The source rectangle below is nevertheless given in the picture's own
  // 352 x 288 coordinates.
  PictureSurface written = renderer.takeSurface(0, {352, 288}, {100, 80});
  ASSERT_TRUE(written);
  // Neighbouring pixels get different values, so a shift by one pixel or a needless rescaling
  // shows up. The largest value is 99 * 31 + 79 * 7 = 3622, well within 16 bits.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      written.pixels->setPixel(x, y, fromRgb565(static_cast<uint16_t>(x * 31 + y * 7)));
  // Copied now, because putSurface takes the written surface away.
  const CDibSection expected = *written.pixels;
  ASSERT_TRUE(renderer.putSurface(0, std::move(written)));
  const CDibSection& shown = paintCells({0}, {{20, 10, 120, 90}}, {{0, 0, 352, 288}}, -1);
  // Counted and checked once, so that a fault gives one message instead of up to 8,000.
  int different = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      different += shown.pixel(20 + x, 10 + y) != expected.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(different, 0);
  EXPECT_EQ(renderer.pictureWidth(0), 100) << "the surface's own";

  put(0, 2, 1, kRed565);
  const CDibSection& stretched = paintCells({0}, {{20, 10, 120, 90}}, {{0, 0, 2, 1}}, -1);
  EXPECT_EQ(pixel565(stretched, 20, 10), kRed565);
  EXPECT_EQ(pixel565(stretched, 119, 89), kRed565) << "two pixels over the whole cell";
}

// At a pixel scale of 2 the back buffer has twice the window's pixels and the cells, given in
// the window's coordinates, cover twice as many.
TEST_F(VideoRendererTest, AtAPixelScaleTheBackBufferAndTheCellsHaveItsPixels) {
  // Set before the setup, which is where the back buffer gets its size.
  presenter.scale = 2;
  setUpRenderer();
  put(0, 8, 8, kRed565);
  const CDibSection& shown = paintCells({0}, {{0, 0, 100, 100}}, {{0, 0, 8, 8}}, -1);
  EXPECT_EQ(shown.width(), 480);
  EXPECT_EQ(shown.scale(), 2);
  // The cell's 100 units become 200 pixels, so 199 is the last one inside and 200 the first
  // outside.
  EXPECT_EQ(pixel565(shown, 199, 199), kRed565);
  EXPECT_NE(pixel565(shown, 200, 200), kRed565);
}

TEST_F(VideoRendererTest, APaintDrawsAndPresentsOnlyTheCellsWithANewPicture) {
  setUpRenderer();
  paintRedAndGreen();
  // The first paint presents the whole client area, not just the two cells.
  EXPECT_EQ(presenter.presented.back().changed, (std::vector<Rect>{{0, 0, 240, 320}}));

  // Only channel 1 gets a new picture, so only its cell may be drawn and reported. The red cell
  // has to survive from the earlier paint.
  put(1, 8, 8, kBlue565);
  const CDibSection& shown = paintTwoCells(-1);
  EXPECT_EQ(presenter.presented.back().changed, (std::vector<Rect>{{100, 0, 200, 100}}));
  EXPECT_EQ(pixel565(shown, 150, 50), kBlue565);
  EXPECT_EQ(pixel565(shown, 50, 50), kRed565);

  // Kept for comparison, because a paint without any change must not reach the presenter at all.
  const std::size_t presents = presenter.presented.size();
  paintTwoCells(-1);
  EXPECT_EQ(presenter.presented.size(), presents) << "nothing changed, nothing presented";

  paintTwoCells(1);
  EXPECT_EQ(presenter.presented.back().changed, (std::vector<Rect>{{0, 0, 240, 320}}))
      << "another selection is another layout";
}

// A window system that swaps buffers gives back an older one for a picture that changed all over:
// the next paint must not take its pixels for the last paint's.
TEST_F(VideoRendererTest, ABackBufferGivenBackForOneHandedOverIsDrawnWhole) {
  // From here on the presenter keeps a buffer that is presented whole and returns another. The
  // first paint is such a present, so the second must redraw everything although only channel 1
  // has changed.
  presenter.takesWholePictures = true;
  setUpRenderer();
  paintRedAndGreen();
  put(1, 8, 8, kBlue565);
  const CDibSection& shown = paintTwoCells(-1);
  EXPECT_EQ(presenter.presented.back().changed, (std::vector<Rect>{{0, 0, 240, 320}}));
  EXPECT_EQ(pixel565(shown, 50, 50), kRed565);
  EXPECT_EQ(pixel565(shown, 150, 50), kBlue565);
  // A point outside both cells: the returned buffer has to be cleared there too, not just covered
  // by the cells.
  EXPECT_EQ(pixel565(shown, 230, 300), kBlack565);

  put(1, 8, 8, kWhite565);
  paintTwoCells(-1);
  EXPECT_EQ(presenter.presented.back().changed, (std::vector<Rect>{{100, 0, 200, 100}}))
      << "a buffer drawn whole only because it was given back is kept, not handed over again";
  EXPECT_EQ(pixel565(*presenter.shown, 150, 50), kWhite565);
}

// The overlay draws afresh at every paint, blending too: what it left must be undone first, and
// where it no longer draws the picture must show again.
TEST_F(VideoRendererTest, TheOverlayIsUndoneWhereItDrewBeforeItDrawsAgain) {
  setUpRenderer();
  put(0, 8, 8, kRed565);
  auto white = CDibSection::create(1, 1, CDibSection::Format::kArgb32);
  white->setPixel(0, 0, argb(0xFF, 0xFF, 0xFF, 0xFF));
  Rect box{10, 10, 30, 30};
  // The box is captured by reference, so the test can move the overlay later without setting a new
  // hook.
  renderer.setDrawHook([&box, &white](CDeviceContext& dc) {
    dc.alphaBlend(box, CDeviceContext(white.get()), {0, 0, 1, 1}, BlendFunction{128, false});
  });
  const std::vector<Rect> cells{{0, 0, 100, 100}};
  const std::vector<Rect> sources{{0, 0, 8, 8}};
  const uint16_t blended = pixel565(paintCells({0}, cells, sources, -1), 20, 20);
  EXPECT_NE(blended, kRed565);
  // No new picture arrives, yet the hook draws again each time. If it blended over its own earlier
  // result, the pixel would move closer to white with every paint.
  for (int paint = 0; paint < 3; ++paint)
    EXPECT_EQ(pixel565(paintCells({0}, cells, sources, -1), 20, 20), blended);

  // After the move, the old place must show the plain picture again, the new place the same blend
  // as before, and a point that neither box covers stays red.
  box = {50, 50, 70, 70};
  const CDibSection& shown = paintCells({0}, cells, sources, -1);
  EXPECT_EQ(pixel565(shown, 20, 20), kRed565);
  EXPECT_EQ(pixel565(shown, 60, 60), blended);
  EXPECT_EQ(pixel565(shown, 80, 80), kRed565);
}

TEST_F(VideoRendererTest, AWaitingPictureIsReadOnlyOnceItIsTheChannelsPicture) {
  setUpRenderer();
  // Nothing is painted between the two puts, so red becomes the channel's picture and green waits
  // behind it.
  put(0, 4, 4, kRed565);
  put(0, 4, 4, kGreen565);
  std::vector<uint8_t> copy(4 * 4 * 2);
  ASSERT_TRUE(renderer.readPicture(0, copy));
  EXPECT_EQ(copy, solidPicture(4, 4, kRed565));
  EXPECT_TRUE(renderer.hasUnpaintedPicture());
  // This paint shows red, and green then moves up to be the channel's picture. It can be read from
  // now on but has not been painted, which is why a picture is still reported as unpainted.
  paintCells({0}, {{0, 0, 4, 4}}, {{0, 0, 4, 4}}, -1);
  ASSERT_TRUE(renderer.readPicture(0, copy));
  EXPECT_EQ(copy, solidPicture(4, 4, kGreen565));
  EXPECT_TRUE(renderer.hasUnpaintedPicture());
}

TEST_F(VideoRendererTest, ReadPictureRefusesADestinationTooSmallOrAChannelWithoutPicture) {
  setUpRenderer();
  put(0, 16, 8, kWhite565);
  // 255 bytes where 256 are needed. The fill value shows that a refused read leaves the
  // destination untouched rather than partly written.
  std::vector<uint8_t> tooSmall(16 * 8 * 2 - 1, 0xAA);
  EXPECT_FALSE(renderer.readPicture(0, tooSmall));
  EXPECT_EQ(tooSmall, std::vector<uint8_t>(16 * 8 * 2 - 1, 0xAA));
  std::vector<uint8_t> enough(16 * 8 * 2);
  EXPECT_FALSE(renderer.readPicture(1, enough));
  EXPECT_FALSE(renderer.readPicture(64, enough));
  // A missing picture and a channel out of range both answer -1, which no real picture size can
  // be.
  EXPECT_EQ(renderer.pictureWidth(1), -1);
  EXPECT_EQ(renderer.pictureHeight(64), -1);
}

struct RefusedPicture {
  const char* name;
  int channel;
  int width;
  int height;
  // Size of the buffer handed over, kept apart from width and height so that a case can give too
  // few bytes.
  std::size_t bytes;
};

class RefusedPictureTest : public VideoRendererTest,
                           public ::testing::WithParamInterface<RefusedPicture> {};

TEST_P(RefusedPictureTest, IsDroppedAndTheLastPictureStays) {
  setUpRenderer();
  const RefusedPicture& refused = GetParam();
  // A valid channel is checked on itself, since that is where a half-accepted picture would do
  // damage. For -1 and 64, which have no surface of their own, channel 0 is watched instead.
  const int keptChannel = refused.channel >= 0 && refused.channel < 64 ? refused.channel : 0;
  put(keptChannel, 4, 4, kRed565);
  const std::vector<uint8_t> pixels(refused.bytes, 0x11);
  EXPECT_FALSE(renderer.putPicture(refused.channel, pixels, refused.width, refused.height));
  EXPECT_EQ(renderer.pictureWidth(keptChannel), 4);
  std::vector<uint8_t> kept(4 * 4 * 2);
  ASSERT_TRUE(renderer.readPicture(keptChannel, kept));
  EXPECT_EQ(kept, solidPicture(4, 4, kRed565));
}

// Apart from the fault it is named for, a case is kept acceptable where possible. The row of 8193
// pixels has all its 16,386 bytes, the two bad channels come with the full 32 bytes for 4 x 4, and
// the short buffer lacks a single byte of 200.
INSTANTIATE_TEST_SUITE_P(
    SizesAndChannels, RefusedPictureTest,
    ::testing::Values(RefusedPicture{"ZeroWidth", 1, 0, 10, 100},
                      RefusedPicture{"NegativeHeight", 1, 10, -2, 100},
                      RefusedPicture{"WiderThanAnyStream", 1, 8193, 1, 8193 * 2},
                      RefusedPicture{"FewerBytesThanPixels", 1, 10, 10, 10 * 10 * 2 - 1},
                      RefusedPicture{"ChannelBelowZero", -1, 4, 4, 32},
                      RefusedPicture{"Channel64", 64, 4, 4, 32}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VideoRendererTest, NothingIsTakenOrPaintedBeforeSetUp) {
  EXPECT_FALSE(renderer.putPicture(0, solidPicture(4, 4, kRed565), 4, 4));
  // Called directly, because paintCells reports an error when nothing has been presented.
  renderer.paint(std::vector<int>{0}, std::vector<Rect>{{0, 0, 4, 4}},
                 std::vector<Rect>{{0, 0, 4, 4}}, -1);
  EXPECT_TRUE(presenter.presented.empty());
}

// Two overlapping cells: red (channel 0) at 0..20, green (channel 1) at 10..30.
class OverlappingCellsTest : public VideoRendererTest {
 protected:
  void SetUp() override {
    // The base class places the window and sets the screen size, which the setup after it depends
    // on.
    VideoRendererTest::SetUp();
    setUpRenderer();
    put(0, 8, 8, kRed565);
    put(1, 8, 8, kGreen565);
  }

  const CDibSection& paintWithSelected(int selected) {
    // The third cell covers the whole window but has channel -1, so it must draw nothing. If it
    // drew or cleared anything, the two cells beneath it would be lost.
    return paintCells({0, 1, -1}, {{0, 0, 20, 20}, {10, 10, 30, 30}, {0, 0, 240, 320}},
                      {{0, 0, 8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}}, selected);
  }
};

TEST_F(OverlappingCellsTest, WithoutSelectionCellsAreDrawnInOrder) {
  const CDibSection& shown = paintWithSelected(-1);
  EXPECT_EQ(pixel565(shown, 5, 5), kRed565);
  EXPECT_EQ(pixel565(shown, 15, 15), kGreen565);
  // The green cell ends at 30, exclusive: 29 is its last pixel and 30 already shows the
  // background.
  EXPECT_EQ(pixel565(shown, 29, 29), kGreen565);
  EXPECT_EQ(pixel565(shown, 30, 30), kBlack565);
  EXPECT_EQ(pixel565(shown, 239, 319), kBlack565);
}

TEST_F(OverlappingCellsTest, TheSelectedCellIsDrawnLastOnTop) {
  const CDibSection& shown = paintWithSelected(0);
  // (15, 15) lies in both cells, so its colour tells which was drawn last. (25, 25) lies only in
  // the green one, which must still be drawn.
  EXPECT_EQ(pixel565(shown, 15, 15), kRed565);
  EXPECT_EQ(pixel565(shown, 25, 25), kGreen565);
}

TEST_F(OverlappingCellsTest, AReleasedChannelDrawsNothingAndTheBackBufferStartsBlack) {
  // Brings green into the back buffer first, so that the second paint has something stale to clear
  // away.
  paintWithSelected(-1);
  renderer.releaseChannel(1);
  const CDibSection& shown = paintWithSelected(-1);
  EXPECT_EQ(pixel565(shown, 5, 5), kRed565);
  EXPECT_EQ(pixel565(shown, 25, 25), kBlack565);
}

TEST_F(VideoRendererTest, TheSourceRectangleIsStretchedOverTheCell) {
  setUpRenderer();
  // Four single pixels of different colours. Over a cell of 10 x 20 each covers 5 x 10, so the
  // cell's four corners show whether both axes are stretched the right way round.
  std::vector<uint8_t> quarters = solidPicture(2, 2, kRed565);
  setPixel565(quarters, 2, 1, 0, kGreen565);
  setPixel565(quarters, 2, 0, 1, kBlue565);
  setPixel565(quarters, 2, 1, 1, kWhite565);
  ASSERT_TRUE(renderer.putPicture(3, quarters, 2, 2));

  const CDibSection& whole = paintCells({3}, {{100, 100, 110, 120}}, {{0, 0, 2, 2}}, -1);
  EXPECT_EQ(pixel565(whole, 100, 100), kRed565);
  EXPECT_EQ(pixel565(whole, 109, 100), kGreen565);
  EXPECT_EQ(pixel565(whole, 100, 119), kBlue565);
  EXPECT_EQ(pixel565(whole, 109, 119), kWhite565);
  EXPECT_EQ(pixel565(whole, 110, 119), kBlack565);

  // No new picture is put: the changed source rectangle alone must cause a redraw. It covers just
  // the white pixel, which then fills the whole cell.
  const CDibSection& part = paintCells({3}, {{100, 100, 110, 120}}, {{1, 1, 2, 2}}, -1);
  EXPECT_EQ(pixel565(part, 100, 100), kWhite565);
  EXPECT_EQ(pixel565(part, 109, 119), kWhite565);
}

struct StretchCase {
  const char* name;
  Rect cell;
  Rect source;
};

class StretchTest : public VideoRendererTest, public ::testing::WithParamInterface<StretchCase> {};

// The renderer's own scaler must give exactly StretchBlt's pixels.
TEST_P(StretchTest, GivesTheSamePixelsAsStretchBlt) {
  setUpRenderer();
  constexpr int kWidth = 37;
  constexpr int kHeight = 23;
  std::vector<uint8_t> pattern = solidPicture(kWidth, kHeight, kBlack565);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      setPixel565(pattern, kWidth, x, y, static_cast<uint16_t>(x * 2111 + y * 7919 + 1));
  }
  ASSERT_TRUE(renderer.putPicture(0, pattern, kWidth, kHeight));
  const StretchCase& stretch = GetParam();
  const CDibSection& shown = paintCells({0}, {stretch.cell}, {stretch.source}, -1);

  auto picture = CDibSection::create(kWidth, kHeight, CDibSection::Format::kRgb565);
  // The copy takes the section's rows to be packed, 74 bytes for 37 pixels.
  std::copy(pattern.begin(), pattern.end(), picture->bits().begin());
  auto expected = CDibSection::create(240, 320, CDibSection::Format::kRgb565);
  CDeviceContext target(expected.get());
  ASSERT_TRUE(target.stretchBlt(stretch.cell, CDeviceContext(picture.get()), stretch.source));
  // The whole 240 x 320 buffer is compared, so a pixel drawn outside the cell fails the test as
  // well.
  EXPECT_TRUE(std::equal(shown.bits().begin(), shown.bits().end(), expected->bits().begin(),
                         expected->bits().end()));
}

// The reduced cell squeezes 37 x 23 pixels into 17 x 7, while the one-to-one cell measures exactly
// 37 x 23. The last two reach past the window's 240 x 320: one is cut at the right and bottom, the
// other starts at x = 240, the first column outside, and may draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cells, StretchTest,
    ::testing::Values(StretchCase{"Enlarged", {0, 0, 100, 61}, {0, 0, 37, 23}},
                      StretchCase{"Reduced", {3, 5, 20, 12}, {0, 0, 37, 23}},
                      StretchCase{"PartEnlarged", {50, 70, 213, 171}, {5, 3, 30, 20}},
                      StretchCase{"OneToOne", {7, 9, 44, 32}, {0, 0, 37, 23}},
                      StretchCase{"PartlyOutsideTheWindow", {200, 300, 260, 340}, {1, 2, 36, 22}},
                      StretchCase{"OutsideTheWindow", {240, 0, 300, 40}, {0, 0, 37, 23}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VideoRendererTest, ASourceRectangleBeyondThePictureReadsOnlyThePicture) {
  setUpRenderer();
  put(0, 4, 4, kGreen565);
  // The source spans 500 x 500 around a picture of 4 x 4. Both corners of the cell must still be
  // green, so the source is limited to the picture and does not shrink it into the middle of the
  // cell.
  const CDibSection& shown = paintCells({0}, {{0, 0, 40, 40}}, {{-100, -100, 400, 400}}, -1);
  EXPECT_EQ(pixel565(shown, 0, 0), kGreen565);
  EXPECT_EQ(pixel565(shown, 39, 39), kGreen565);
  EXPECT_EQ(pixel565(shown, 40, 40), kBlack565);
}

TEST_F(VideoRendererTest, TheDrawHookPaintsOverTheCellsBeforePresenting) {
  setUpRenderer();
  put(0, 4, 4, kGreen565);
  int calls = 0;
  renderer.setDrawHook([&calls](CDeviceContext& context) {
    ++calls;
    context.fillRect({0, 0, 5, 5}, kWhite);
  });
  const CDibSection& shown = paintCells({0}, {{0, 0, 10, 10}}, {{0, 0, 4, 4}}, -1);
  EXPECT_EQ(calls, 1);
  // The filled box ends at 5, exclusive, so (4, 4) has the hook's white and (5, 5) still the
  // picture.
  EXPECT_EQ(pixel565(shown, 4, 4), kWhite565);
  EXPECT_EQ(pixel565(shown, 5, 5), kGreen565);
}

TEST_F(VideoRendererTest, FullScreenStretchesEveryCellOverTheWholeBackBuffer) {
  setUpFullScreen({640, 480});
  put(0, 8, 8, kRed565);
  put(1, 8, 8, kGreen565);
  const CDibSection& shown =
      paintCells({0, 1}, {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 8, 8}, {0, 0, 8, 8}}, 0);
  // The given cells are ignored and both pictures fill the screen, so the one drawn last covers
  // the other. Channel 0 is selected, but here that does not bring it to the top.
  EXPECT_EQ(pixel565(shown, 0, 0), kGreen565);
  EXPECT_EQ(pixel565(shown, 639, 479), kGreen565);
}

TEST_F(VideoRendererTest, FullScreenPresentsNothingUntilTheScreenIsTurnedToLandscape) {
  // The screen is higher than wide, so it does not count as turned yet.
  setUpFullScreen({480, 640});
  put(0, 8, 8, kRed565);
  int overlays = 0;
  renderer.setDrawHook([&overlays](CDeviceContext&) { ++overlays; });
  renderer.paint(std::vector<int>{0}, std::vector<Rect>{{0, 0, 10, 10}},
                 std::vector<Rect>{{0, 0, 8, 8}}, -1);
  EXPECT_TRUE(presenter.presented.empty());
  // The hook has run although nothing was presented: only the last step of the paint is left out.
  EXPECT_EQ(overlays, 1);

  presenter.setScreenSize({640, 480});
  renderer.paint(std::vector<int>{0}, std::vector<Rect>{{0, 0, 10, 10}},
                 std::vector<Rect>{{0, 0, 8, 8}}, -1);
  ASSERT_EQ(presenter.presented.size(), 1U);
  // Only the screen was turned and resize was not called, so the back buffer still has the 480 x
  // 640 it was set up with. Its last pixel is therefore (479, 639).
  EXPECT_EQ(pixel565(*presenter.shown, 479, 639), kRed565);
}

TEST_F(VideoRendererTest, AWindowGoneMeanwhileIsNotPresentedTo) {
  setUpRenderer();
  // The window disappears between setup and paint, so the renderer has to ask about it at each
  // paint and cannot rely on what it learnt at the setup.
  presenter.closeWindow(kVideoWindow);
  renderer.paint(std::vector<int>{}, std::vector<Rect>{}, std::vector<Rect>{}, -1);
  EXPECT_TRUE(presenter.presented.empty());
}

TEST_F(VideoRendererTest, ResizeMakesTheBackBufferOfTheNewClientSize) {
  setUpRenderer();
  presenter.placeWindow(kVideoWindow, {0, 0, 320, 240});
  // A resize for a window other than the renderer's own must be ignored, although the video window
  // has already changed its size.
  renderer.resize(WindowHandle{99});
  EXPECT_EQ(paintCells({}, {}, {}, -1).width(), 240);
  renderer.resize(kVideoWindow);
  const CDibSection& shown = paintCells({}, {}, {}, -1);
  EXPECT_EQ(shown.width(), 320);
  EXPECT_EQ(shown.height(), 240);
}

TEST_F(VideoRendererTest, ResetAndReleaseAllDropEverySurfaceAndTellTheReleaseHook) {
  setUpRenderer();
  int releases = 0;
  renderer.setReleaseHook([&releases] { ++releases; });
  put(5, 4, 4, kRed565);
  // A reset drops all pictures but sets the renderer up again on the window, so it ends ready,
  // whereas releaseAll leaves it unusable.
  renderer.reset(kVideoWindow, false);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(renderer.isReady());
  EXPECT_EQ(renderer.pictureWidth(5), -1);

  put(5, 4, 4, kRed565);
  renderer.releaseAll();
  EXPECT_EQ(releases, 2);
  EXPECT_FALSE(renderer.isReady());
  EXPECT_EQ(renderer.pictureWidth(5), -1);
  // With nothing left to release the hook must stay silent, so a second call does no harm.
  renderer.releaseAll();
  EXPECT_EQ(releases, 2);
}

struct SetUpFailure {
  const char* name;
  WindowHandle window;
  // Where the presenter places kVideoWindow, whichever window the case then asks the renderer to
  // use.
  Rect clientOnScreen;
  Size screen;
  const char* message;
};

// Not derived from VideoRendererTest, whose SetUp would already give the presenter a valid window
// and screen.
class SetUpFailureTest : public ::testing::TestWithParam<SetUpFailure> {};

TEST_P(SetUpFailureTest, WarnsOnceAndLeavesTheRendererNotReady) {
  const SetUpFailure& failure = GetParam();
  RecordingPresenter presenter;
  presenter.placeWindow(kVideoWindow, failure.clientOnScreen);
  presenter.setScreenSize(failure.screen);
  CVideoRenderer renderer(presenter);
  EXPECT_FALSE(renderer.setUp(failure.window, false));
  EXPECT_FALSE(renderer.isReady());
  const std::vector<RecordingPresenter::Warning> expected = {
      {failure.message, "Direct Draw Error"}};
  EXPECT_EQ(presenter.warnings, expected);
  EXPECT_FALSE(renderer.putPicture(0, solidPicture(4, 4, kRed565), 4, 4));
}

// Each case spoils one thing and leaves the rest in order, so the message shows which step failed:
// finding the window, reading the screen's size or making the back buffer. The area from 10 to 10
// has no width, and the last case is one pixel wider than a section may be.
INSTANTIATE_TEST_SUITE_P(
    Messages, SetUpFailureTest,
    ::testing::Values(
        SetUpFailure{
            "NoWindow", WindowHandle{}, kVideoOnScreen, {480, 640}, "DirectDrawCreate ERROR"},
        SetUpFailure{
            "UnknownWindow", WindowHandle{8}, kVideoOnScreen, {480, 640}, "DirectDrawCreate ERROR"},
        SetUpFailure{"ScreenWithoutSize",
                     kVideoWindow,
                     kVideoOnScreen,
                     {0, 640},
                     "Failed to get surface description of render target."},
        SetUpFailure{"EmptyClientArea",
                     kVideoWindow,
                     {10, 10, 10, 300},
                     {480, 640},
                     "Failed to create backbuffer surface."},
        SetUpFailure{"ClientAreaLargerThanAnySurface",
                     kVideoWindow,
                     {0, 0, CDibSection::kMaxSide + 1, 10},
                     {480, 640},
                     "Failed to create backbuffer surface."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VideoRendererTest, AFailedSetUpIsTriedAgainOnTheNextAttach) {
  EXPECT_FALSE(renderer.setUp(WindowHandle{}, false));
  EXPECT_TRUE(renderer.setUp(kVideoWindow, false));
  // The single warning comes from the first attempt: the one that succeeds adds none, and the
  // earlier failure does not block it.
  EXPECT_EQ(presenter.warnings.size(), 1U);
}

TEST_F(VideoRendererTest, ResizeOfAWindowThatIsGoneWarnsAndStopsPresenting) {
  setUpRenderer();
  presenter.closeWindow(kVideoWindow);
  renderer.resize(kVideoWindow);
  const std::vector<RecordingPresenter::Warning> expected = {
      {"Failed to set window on clipper.", "Direct Draw Error"}};
  EXPECT_EQ(presenter.warnings, expected);
  // The window is back under the same handle, but the failed resize has already detached the
  // renderer from it, so the paint must still present nothing.
  presenter.placeWindow(kVideoWindow, kVideoOnScreen);
  renderer.paint(std::vector<int>{}, std::vector<Rect>{}, std::vector<Rect>{}, -1);
  EXPECT_TRUE(presenter.presented.empty());
}

TEST_F(VideoRendererTest, ResizeToAnEmptyClientAreaWarnsAboutTheBackBuffer) {
  setUpRenderer();
  // The window still exists, so this fails later than a missing one would: at the back buffer,
  // which cannot be made with empty sides.
  presenter.placeWindow(kVideoWindow, {0, 0, 0, 0});
  renderer.resize(kVideoWindow);
  const std::vector<RecordingPresenter::Warning> expected = {
      {"Failed to create backbuffer surface.", "Direct Draw Error"}};
  EXPECT_EQ(presenter.warnings, expected);
}

}  // namespace
}  // namespace pocketeye
