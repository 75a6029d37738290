/*
 * Checks recordings made from the live view by what they leave behind: the mark's pixels on the
 * screen and the clip in a folder, which is probed for its streams and frames. The fixture points
 * the program at a folder of its own, the tests start with the record key, and each ends the
 * recording another way. The clip is looked for only after the dialog has returned. The last tests
 * need no page and check the mark's clock text and its outline directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integration/media_probe.h"
#include "live_view_fixture.h"
#include "pages/live_view_page.h"
#include "pages/recording_mark.h"

namespace pocketeye {
namespace {

using testing::kDoor;
using testing::kDoorId;
using Live = CLiveViewPage;
using namespace std::chrono_literals;

// The mark's red as the RGB565 picture gives it back.
constexpr Argb kShownRed = 0xFFE71010;

class LiveViewRecordingTest : public testing::LiveViewFixture {
 protected:
  // Runs after the base class is built, since folder() needs its pictures_. The variable belongs
  // to the whole process, so the destructor removes it before another test can pick it up.
  LiveViewRecordingTest() { setenv("POCKETEYE_RECORDING_FOLDER", folder().c_str(), 1); }
  ~LiveViewRecordingTest() override { unsetenv("POCKETEYE_RECORDING_FOLDER"); }

  std::filesystem::path folder() const { return pictures_.path() / "recordings"; }

  std::vector<std::filesystem::path> clips() const {
    std::vector<std::filesystem::path> files;
    // No folder counts as no clips; the iterator below would throw on a missing one.
    if (!std::filesystem::is_directory(folder())) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
      files.push_back(entry);
    return files;
  }

  // The mark's red pixels in the upper right corner of the area.
  int redIn(const Rect& area) {
    const CDibSection& pixels = screen_.system().screenPixels();
    int count = 0;
    // Looks at a corner 80 pixels wide and 24 high. The same function serves the page's video and
    // the whole screen.
    for (int y = area.top; y < area.top + 24; ++y) {
      for (int x = area.right - 80; x < area.right; ++x)
        count += pixels.pixel(x, y) == kShownRed ? 1 : 0;
    }
    return count;
  }

  void pressRecordKey() { screen_.key(FullScreenOwner::kRecordKey); }
};

// R starts a recording of the playing camera with its mark over the picture; it goes on through
// full screen, where R ends it, and the clip plays.
TEST_F(LiveViewRecordingTest, TheRecordKeyRecordsThroughFullScreenWithItsMark) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    const Rect video = page().videoWindow().windowRect();
    // The picture itself has none of this red in the corner, so whatever is counted later comes
    // from the mark.
    EXPECT_EQ(redIn(video), 0);
    pressRecordKey();
    ASSERT_TRUE(page().recording());
    EXPECT_TRUE(pumpUntil([&] { return redIn(video) > 20; }, 5s)) << "the mark shows";

    tap(Live::kFullScreenId);
    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    EXPECT_TRUE(page().recording()) << "full screen plays another profile; the clip goes on";
    const Rect screen{0, 0, screen_.system().screen().cx, screen_.system().screen().cy};
    EXPECT_TRUE(pumpUntil([&] { return redIn(screen) > 20; }, 5s)) << "in full screen too";
    pumpFor(2s);
    pressRecordKey();
    EXPECT_FALSE(page().recording());
    EXPECT_TRUE(pumpUntil([&] { return redIn(screen) == 0; }, 5s)) << "the mark goes";
  });
  const std::vector<std::filesystem::path> files = clips();
  ASSERT_EQ(files.size(), 1u);
  // Named as snapshots are: the camera, the time, then the clip's extension.
  const std::string name = files.front().filename().string();
  ASSERT_EQ(name.size(), std::string("Door20240301090507.mkv").size()) << name;
  EXPECT_TRUE(name.starts_with("Door20"));
  EXPECT_TRUE(name.ends_with(".mkv"));
  const auto probe = testing::probeClip(files.front().string());
  ASSERT_TRUE(probe) << "ffprobe reads the clip";
  // At 25 frames a second the two seconds pumped in full screen alone give 50 frames; the time
  // before them only adds more.
  EXPECT_GE(testing::readFrames(testing::streamOf(*probe, "video")), 2 * 25);
  EXPECT_FALSE(testing::streamOf(*probe, "audio").is_null()) << "the door camera has a microphone";
}

// The recording is never stopped by its key here, so a readable clip with frames shows that Back
// finished the file.
TEST_F(LiveViewRecordingTest, BackEndsTheRecording) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    pressRecordKey();
    ASSERT_TRUE(page().recording());
    pumpFor(1500ms);
    tap(Live::kBackId);
    EXPECT_FALSE(page().recording());
  });
  const std::vector<std::filesystem::path> files = clips();
  ASSERT_EQ(files.size(), 1u);
  const auto probe = testing::probeClip(files.front().string());
  ASSERT_TRUE(probe);
  EXPECT_GT(testing::readFrames(testing::streamOf(*probe, "video")), 0);
}

// Calls endSession directly, with the page still open and the camera still playing.
TEST_F(LiveViewRecordingTest, ALogoutEndsTheRecording) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    pressRecordKey();
    ASSERT_TRUE(page().recording());
    pumpFor(1500ms);
    page().endSession();
    EXPECT_FALSE(page().recording());
  });
  ASSERT_EQ(clips().size(), 1u);
  EXPECT_TRUE(testing::probeClip(clips().front().string()));
}

TEST(RecordingMarkTest, TheElapsedTimeReadsAsAClock) {
  const struct {
    int64_t seconds;
    // Minutes are padded only behind an hour: 754 is 12 * 60 + 34 and reads 12:34, while 3723 is
    // 3600 + 2 * 60 + 3 and reads 1:02:03.
    const char* text;
  } cases[] = {{0, "0:00"}, {7, "0:07"}, {754, "12:34"}, {3723, "1:02:03"}};
  for (const auto& c : cases)
    EXPECT_EQ(CRecordingMark::elapsedText(c.seconds), c.text);
}

// Whether a square of that side, all of one colour, lies at (x, y) inside a ring of another.
bool framedSquareAt(const CDibSection& pixels, int x, int y, int side, Argb inside, Argb ring) {
  // Runs from -1 to side, one pixel beyond the square each way, so the caller must keep x and y at
  // 1 or more.
  for (int row = -1; row <= side; ++row) {
    for (int column = -1; column <= side; ++column) {
      const bool onRing = row == -1 || column == -1 || row == side || column == side;
      if (pixels.pixel(x + column, y + row) != (onRing ? ring : inside)) return false;
    }
  }
  return true;
}

// On a picture of the mark's own red the mark still shows: it is framed in the outline's colour.
TEST(RecordingMarkTest, TheMarkShowsOnARedPicture) {
  const std::unique_ptr<CDibSection> picture =
      CDibSection::create(200, 100, CDibSection::Format::kArgb32);
  ASSERT_TRUE(picture);
  CDeviceContext dc(picture.get());
  const Rect whole{0, 0, 200, 100};
  dc.fillRect(whole, CRecordingMark::kRed);
  // Read back from the picture, so the comparison uses the colour as it is stored there.
  const Argb red = picture->pixel(0, 0);
  const Argb outline = 0xFF000000U | CRecordingMark::kOutline;
  const CFontService fonts;
  CRecordingMark mark(fonts);
  mark.draw(dc, whole, 7);
  const int side = CRecordingMark::kDotSide;
  bool found = false;
  // The mark's exact place is left open: any spot in the upper right will do. The bounds keep the
  // ring inside the 200 by 100 picture.
  for (int y = 1; y + side < 40 && !found; ++y) {
    for (int x = 100; x + side < 199 && !found; ++x)
      found = framedSquareAt(*picture, x, y, side, red, outline);
  }
  EXPECT_TRUE(found) << "the red mark melts into the red picture";
}

}  // namespace
}  // namespace pocketeye
