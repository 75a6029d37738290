/*
 * Runs the live view page on a test screen against a simulated recorder and checks it from both
 * ends: the page's state, focus and pixels on one side, the requests the recorder logged on the
 * other. Most bodies start inside withMainDialog with play(), which opens a camera, and go on with
 * taps, keys and waits on the user-interface loop. Steps that belong to a menu or a box are handed
 * to script_.when before the tap or message that opens it. Checks on the recorder's log mostly
 * follow once the dialog has returned.
 */
#include "pages/live_view_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_view_fixture.h"
#include "ui/snapshot_dlg.h"
#include "windowing/program_messages.h"
#include "windowing/ui_trace.h"

namespace pocketeye {
namespace {

using testing::kDome;
using testing::kDomeId;
using testing::kDoor;
using testing::kDoorId;
using Live = CLiveViewPage;
using namespace std::chrono_literals;

// Index k here owns words 2k and 2k + 1 of the list below, so a key added, removed or moved needs
// the same change there. Left, at index 3, owns words 6 and 7: PanLeft and PanStop.
constexpr std::array<int, 11> kPtzKeys{Live::kUpLeftId,   Live::kUpId,     Live::kUpRightId,
                                       Live::kLeftId,     Live::kHomeId,   Live::kRightId,
                                       Live::kDownLeftId, Live::kDownId,   Live::kDownRightId,
                                       Live::kZoomInId,   Live::kZoomOutId};

// The press and release words of kPtzKeys in their order, as the recorder must hear them.
const std::vector<std::string> kWordsOfEveryKey{
    "UpLeft",   "TiltPanStop", "TiltUp",   "TiltStop", "UpRight",   "TiltPanStop",
    "PanLeft",  "PanStop",     "Home",     "Home",     "PanRight",  "PanStop",
    "DownLeft", "TiltPanStop", "TiltDown", "TiltStop", "DownRight", "TiltPanStop",
    "ZoomTele", "ZoomStop",    "ZoomWide", "ZoomStop"};

// Takes the fixture's defaults; the suites further down derive from the same base to pass a
// recorder or a monitor of their own.
class LiveViewPageTest : public testing::LiveViewFixture {};

// Each key is tapped once, which gives 22 words, and then held with Enter, which gives three more
// per key. ptzWords answers with the words from the start of the test, so the second expectation
// carries those of the taps in front: 22 + 11 * 3 = 55.
TEST_F(LiveViewPageTest, EveryPadKeySendsItsWordsByPenAndRepeatsItsPressWithAHeldEnter) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    EXPECT_EQ(page().currentCamera(), kDome);
    for (const int id : kPtzKeys)
      tap(id);
    EXPECT_EQ(ptzWords(kWordsOfEveryKey.size()), kWordsOfEveryKey);

    // Enter on a focused key presses with every key-down, the keyboard's repeat too, and
    // releases once as it comes up.
    std::vector<std::string> held = kWordsOfEveryKey;
    // Key 1, Up, owns words 2 and 3 and so adds TiltUp, TiltUp, TiltStop. Home has one word for
    // both press and release and adds it three times.
    for (std::size_t key = 0; key < kPtzKeys.size(); ++key) {
      focus(kPtzKeys[key]);
      screen_.keyDown(VK_RETURN);
      screen_.keyDown(VK_RETURN);
      screen_.keyUp(VK_RETURN);
      const std::string& press = kWordsOfEveryKey[2 * key];
      const std::string& release = kWordsOfEveryKey[2 * key + 1];
      held.insert(held.end(), {press, press, release});
    }
    EXPECT_EQ(ptzWords(held.size()), held);
  });
  // A control request carries the address of the profile being played, the same one the page's own
  // SETUP names when it plays outside full screen.
  const nlohmann::json first = requestsOf("PTZCONTROL").front();
  EXPECT_EQ(first["url"], "zasp://127.0.0.1/live#9_Minimum");
  EXPECT_EQ(first["version"], "ZASP/2.0");
}

// The door camera has no PTZ, so its pad is off until digital PTZ takes the keys over, and goes
// off again with it. The checks run off, on, off to catch a key left enabled by the second switch.
TEST_F(LiveViewPageTest, ACameraWithoutPtzHasNoPadAndNoPresetsInEitherMode) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    for (const int id : kPtzKeys)
      EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(Live::kGoId));
    for (const int id : {Live::kAudioId, Live::kSnapshotId, Live::kFullScreenId,
                         Live::kDigitalPtzId, Live::kBackId})
      EXPECT_TRUE(enabled(id)) << id;

    tap(Live::kDigitalPtzId);
    EXPECT_TRUE(page().digitalPtzOn());
    // Digital mode enables ten of the eleven keys: the expected value is true for each id but
    // Home's. Go stays off as well, since the presets belong to the recorder.
    for (const int id : kPtzKeys)
      EXPECT_EQ(enabled(id), id != Live::kHomeId) << id;
    EXPECT_FALSE(enabled(Live::kGoId));
    // The navigation passes over the disabled Home key: from up down to down.
    focus(Live::kUpId);
    screen_.key(VK_DOWN);
    EXPECT_EQ(CWnd::focus(), page().dlgItem(Live::kDownId));

    tap(Live::kDigitalPtzId);
    for (const int id : kPtzKeys)
      EXPECT_FALSE(enabled(id)) << id;
  });
  EXPECT_TRUE(requestsOf("PTZCONTROL").empty());
}

// Zoom and pan are read from the video wall, not from the page, so the test sees what the engine
// was told. It covers the pen's repeat, the keyboard's repeat and a sideways pan in turn, each
// starting from the picture the one before has left.
TEST_F(LiveViewPageTest, DigitalPtzMagnifiesAndPansThePictureLocally) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    tap(Live::kDigitalPtzId);
    EXPECT_FALSE(enabled(Live::kHomeId));
    CVideoWall& wall = engine_->videoWall();

    // A press without its release holds the key. The exact value of one step is checked before the
    // loop is pumped for longer, because the repeat soon takes the zoom past it.
    screen_.press(centreOf(Live::kZoomInId));
    EXPECT_FLOAT_EQ(wall.zoom(kDome), 1.001F) << "the first step comes at once";
    pumpUntil([&] { return wall.zoom(kDome) > 1.05F; }, 5s);
    screen_.release(centreOf(Live::kZoomInId));
    const float zoomed = wall.zoom(kDome);
    EXPECT_GT(zoomed, 1.05F);
    EXPECT_FALSE(page().digitalPtz().holding());
    // The zoom is compared exactly, so even a single late step of the repeat would show.
    pumpFor(150ms);
    EXPECT_EQ(wall.zoom(kDome), zoomed) << "the release stopped the repeat";

    // A held Enter presses again with the keyboard's repeat, and each press starts its factor
    // over.
    focus(Live::kZoomInId);
    screen_.keyDown(VK_RETURN);
    const float pressedOnce = wall.zoom(kDome);
    screen_.keyDown(VK_RETURN);
    // Dividing by the zoom after the first press takes out whatever was reached before. A factor
    // that went on growing from press to press would give more than 1.001 here.
    EXPECT_FLOAT_EQ(wall.zoom(kDome) / pressedOnce, 1.001F);
    screen_.keyUp(VK_RETURN);

    // Right may move the picture only sideways: x has to grow while y stays exactly as it was. The
    // picture is still magnified by the steps above.
    const Point before = wall.pan(kDome);
    focus(Live::kRightId);
    screen_.keyDown(VK_RETURN);
    pumpUntil([&] { return wall.pan(kDome).x > before.x + 3; }, 5s);
    screen_.keyUp(VK_RETURN);
    EXPECT_GT(wall.pan(kDome).x, before.x);
    EXPECT_EQ(wall.pan(kDome).y, before.y);
  });
  EXPECT_TRUE(requestsOf("PTZCONTROL").empty()) << "nothing went to the recorder";
}

// The script must be in place before the tap, as the tap comes back only once the menu has closed.
// That is also why the focus can be checked at the end without a script of its own.
TEST_F(LiveViewPageTest, GoListsTheCamerasPresetsAndSendsTheChosenOne) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    // Gate, Preset 03, Yard: the third item is preset 3.
    script_.when([&] { return somethingOverMain(); },
                 [&] {
                   // The menu opens with no item chosen, so the first Down lands on the first item
                   // and the third Down on the third.
                   screen_.key(VK_DOWN);
                   screen_.key(VK_DOWN);
                   screen_.key(VK_DOWN);
                   screen_.key(VK_RETURN);
                 });
    tap(Live::kGoId);
    pumpUntil([&] { return !requestsOf("PTZCONTROL").empty(); }, 5s);
    EXPECT_EQ(page().presetMenu().presets().presetCount, 4);
    EXPECT_EQ(CWnd::focus(), page().dlgItem(Live::kGoId));
  });
  // One opening of the menu asks the recorder for its presets once, and the choice sends one word
  // with the preset's number.
  EXPECT_EQ(requestsOf("PTZGETPRESET").size(), 1U);
  EXPECT_EQ(ptzWords(1), (std::vector<std::string>{"PresetGo 3"}));
}

// The engine does not paint over the open menu: its ticks stand still and the stream's pictures
// wait (the newest four of them) until the menu has gone.
TEST_F(LiveViewPageTest, TheTicksPauseWhileThePresetMenuIsOpenAndThePicturesWait) {
  // Atomic, so that the observer may count from a thread other than the test's.
  std::atomic<int> shownPictures{0};
  // Pictures from other sources, such as a snapshot, are left out; otherwise the wait for a
  // playing stream could end before the stream has shown anything.
  engine_->setPictureObserver([&](int32_t, CChannelEngine::PictureSource source, uint32_t) {
    if (source == CChannelEngine::PictureSource::kStream) ++shownPictures;
  });
  // These live outside the dialog because they are checked after it. Their first values make a
  // script that never ran fail: 0 ticks is not above 0, and -1 pictures is not 0. Without the
  // first check, two untouched tick counts would pass as equal.
  uint32_t ticksAtTheMenu = 0;
  uint32_t ticksAfterAWhile = 0;
  int shownMeanwhile = -1;
  withMainDialog([&] {
    play(kDome, kDomeId);
    ASSERT_TRUE(pumpUntil([&] { return shownPictures > 0; })) << "the stream plays";
    script_.when([&] { return somethingOverMain(); },
                 [&] {
                   ticksAtTheMenu = engine_->tickCount();
                   const int shownAtTheMenu = shownPictures;
                   // The loop keeps running during this wait, so ticks that stand still were held
                   // back by the open menu and not by a sleeping thread.
                   pumpFor(400ms);  // ten frames of the camera's 25 a second
                   ticksAfterAWhile = engine_->tickCount();
                   shownMeanwhile = shownPictures - shownAtTheMenu;
                   screen_.key(VK_ESCAPE);
                 });
    tap(Live::kGoId);
    const int shownAtTheEnd = shownPictures;
    EXPECT_TRUE(pumpUntil([&] { return shownPictures > shownAtTheEnd; })) << "they come again";
  });
  // The observer holds a reference to a local of this test, while the engine belongs to the
  // fixture and lives longer, so it has to be taken out here. A failed ASSERT in the lambda leaves
  // only the lambda, and this line still runs.
  engine_->setPictureObserver({});
  EXPECT_GT(ticksAtTheMenu, 0U);
  EXPECT_EQ(ticksAfterAWhile, ticksAtTheMenu);
  EXPECT_EQ(shownMeanwhile, 0);
}

// Audio survives a change of tab but not the Back key, which ends the view altogether. The page's
// flags are checked next to the engine's audio channel, since the two could come apart.
TEST_F(LiveViewPageTest, AudioIsAskedForAndBackClearsAudioAndDigitalPtz) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    tap(Live::kAudioId);
    EXPECT_TRUE(page().audioOn());
    // The flag is set at once, but the engine's channel follows through the session's posted
    // tasks, so they have to finish before it is read.
    testing::waitForPostedTasks(*session_);
    EXPECT_EQ(engine_->audioChannel(), kDoor);
    tap(Live::kDigitalPtzId);
    // Leaving the page by another tab keeps the audio on.
    EXPECT_TRUE(page().saveDialogData());
    EXPECT_TRUE(page().audioOn());

    tap(Live::kBackId);
    screen_.settle();
    testing::waitForPostedTasks(*session_);
    EXPECT_FALSE(page().audioOn());
    EXPECT_FALSE(page().digitalPtzOn());
    EXPECT_EQ(page().currentCamera(), -1);
    EXPECT_EQ(engine_->audioChannel(), CChannelEngine::kNoAudioChannel);
    EXPECT_EQ(engine_->channelStatus(kDoor), CChannelEngine::kStatusNone);
    EXPECT_EQ(main_->tabSet(), CMobileDlg::TabSet::kList);

    // The next camera plays without audio.
    play(kDome, kDomeId);
    EXPECT_FALSE(page().audioOn());
  });
  // Exactly one switch was sent, the one that turned audio on. Back adds no request with a 0.
  const std::vector<nlohmann::json> switches = requestsOf("ENABLEAUDIOVIDEO");
  ASSERT_EQ(switches.size(), 1U) << "the channel is closed before the audio is switched off";
  EXPECT_EQ(switches.front()["headers"]["EnableAudio"], "1");
  // This covers the door's SETUP and the dome's: a stream opens silent, audio is switched on while
  // it runs, and the door's choice does not carry over to the next camera.
  for (const nlohmann::json& setup : requestsOf("SETUP"))
    EXPECT_EQ(setup["headers"]["EnableAudio"], "0") << setup["url"];
}

}  // namespace
}  // namespace pocketeye

namespace pocketeye {
namespace {

// Goes in and out of full screen twice, once by the window's own back key and once by losing the
// focus. The profile follows the view: Minimum in the page, Low in full screen, Minimum again
// after it.
TEST_F(LiveViewPageTest, FullScreenPlaysLowInLandscapeWithThePadAndComesBackToMinimum) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    tap(Live::kFullScreenId);
    EXPECT_TRUE(page().fullScreen());
    EXPECT_EQ(screen_.system().screen(), (Size{640, 480})) << "the display turned";
    EXPECT_FALSE(page().isWindowVisible());
    CFullScreenWnd& window = page().fullScreenWindow();
    EXPECT_TRUE(window.isWindowVisible());
    EXPECT_EQ(CWnd::focus(), &window);
    // Full screen opens a stream of its own, and the controls are enabled when it plays. Only then
    // is the last SETUP in the log the one for Low.
    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    EXPECT_EQ(requestsOf("SETUP").back()["url"], "zasp://127.0.0.1/live#9_Low");

    // The user turns the device: full screen stays landscape.
    screen_.system().rotate();
    screen_.settle();
    EXPECT_EQ(screen_.system().screen(), (Size{640, 480}));

    // A tap on the bare picture brings up the overlay, which must be visible before its keys can
    // be pressed.
    screen_.tap({100, 100});
    ASSERT_TRUE(window.overlayVisible());
    const Rect up = window.key(Live::kUpId).rect();
    screen_.press({up.left + 10, up.top + 10});
    screen_.release({up.left + 10, up.top + 10});
    EXPECT_EQ(ptzWords(2), (std::vector<std::string>{"TiltUp", "TiltStop"}));

    const Rect back = window.key(CFullScreenWnd::kBackKeyId).rect();
    screen_.tap({back.left + 10, back.top + 10});
    EXPECT_FALSE(page().fullScreen());
    EXPECT_FALSE(window.isWindowVisible());
    EXPECT_TRUE(page().isWindowVisible());
    EXPECT_EQ(screen_.system().screen(), (Size{480, 640}));
    // The focus lands on Back and not on the key that opened full screen. The play controls are
    // waited for next, as the page starts its stream anew.
    EXPECT_EQ(CWnd::focus(), page().dlgItem(Live::kBackId));
    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    EXPECT_EQ(requestsOf("SETUP").back()["url"], "zasp://127.0.0.1/live#9_Minimum");

    // Another program coming to the front leaves full screen too.
    tap(Live::kFullScreenId);
    InputEvent away;
    away.kind = InputEvent::Kind::kFocusLost;
    screen_.system().handleInput(away);
    screen_.settle();
    EXPECT_FALSE(page().fullScreen());
    EXPECT_EQ(screen_.system().screen(), (Size{480, 640}));
  });
}

// On a desktop full screen is the window's own on its monitor: the screen takes the monitor's
// shape instead of turning, the picture is written at the monitor's size, and the window gets its
// own size back whichever way the view ends (its back key, or the window leaving full screen);
// a window the user had put full screen stays so.
class LiveViewOnAMonitorTest : public testing::LiveViewFixture {
 protected:
  // The first size is the window's and the last the monitor's. They differ in shape as well as in
  // size, so a screen that was merely turned, 640 by 480, cannot pass for the monitor.
  LiveViewOnAMonitorTest() : LiveViewFixture({480, 640}, testing::pageRecorder(), {1280, 720}) {}
};

// Three rounds in one dialog: the view ends by its back key, then by the window system, then by
// its back key again with the window already in full screen. The wait for the play controls
// between rounds is needed because the Full screen key is one of them.
TEST_F(LiveViewOnAMonitorTest, FullScreenFillsTheMonitorAndGivesTheWindowBack) {
  withMainDialog([&] {
    CWindowSystem& windows = screen_.system();
    play(kDome, kDomeId);
    tap(Live::kFullScreenId);
    screen_.settle();
    EXPECT_TRUE(windows.fullScreen());
    EXPECT_EQ(windows.screen(), (Size{1280, 720})) << "the monitor's, not turned";
    CFullScreenWnd& window = page().fullScreenWindow();
    EXPECT_EQ(window.windowRect(), (Rect{0, 0, 1280, 720}));
    ASSERT_TRUE(pumpUntil([&] { return engine_->pictureWidth(kDome) == 1280; }))
        << "written at the monitor's size";
    EXPECT_EQ(engine_->pictureHeight(kDome), 720);

    screen_.tap({100, 100});
    const Rect back = window.key(CFullScreenWnd::kBackKeyId).rect();
    screen_.tap({back.left + 10, back.top + 10});
    screen_.settle();
    EXPECT_FALSE(page().fullScreen());
    EXPECT_FALSE(windows.fullScreen());
    EXPECT_EQ(windows.screen(), (Size{480, 640}));

    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    tap(Live::kFullScreenId);
    screen_.settle();
    ASSERT_TRUE(page().fullScreen());
    // The change is made behind the page's back, so the page has to notice it and close its own
    // view.
    windows.setFullScreen(false);  // F11, or the window manager
    screen_.settle();
    EXPECT_FALSE(page().fullScreen()) << "the view ends with the window's full screen";
    EXPECT_EQ(windows.screen(), (Size{480, 640}));

    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    // The window is put in full screen before the page asks for it. The page must therefore tell a
    // full screen it made from one it found, and undo only its own.
    windows.setFullScreen(true);
    screen_.settle();
    tap(Live::kFullScreenId);
    screen_.settle();
    ASSERT_TRUE(page().fullScreen());
    // Calls the key's release directly, so no tap has to bring up the overlay first.
    page().fullScreenWindow().keyReleased(CFullScreenWnd::kBackKeyId);
    screen_.settle();
    EXPECT_FALSE(page().fullScreen());
    EXPECT_TRUE(windows.fullScreen()) << "the user's full screen stays";
  });
}

// The name offered in the dialog is kept and compared with the file on disk, so the test shows
// that the two agree as well as that a file was written.
TEST_F(LiveViewPageTest, ASnapshotIsSavedAsAJpegOfThePicture) {
  std::string shownName;
  withMainDialog([&] {
    play(kDoor, kDoorId);
    script_.when([&] { return somethingOverMain(); },
                 [&] {
                   // The focused control is the Save button, so its parent is the dialog. The name
                   // is read before Enter, which closes the dialog.
                   shownName =
                       CWnd::focus()->parent()->dlgItem(CSnapshotDlg::kNameId)->windowText();
                   screen_.key(VK_RETURN);  // Save has the focus
                 });
    tap(Live::kSnapshotId);
    EXPECT_EQ(CWnd::focus(), page().dlgItem(Live::kSnapshotId));
  });
  const std::filesystem::path folder = pictures_.path() / "snapshots";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "made when missing";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry);
  ASSERT_EQ(files.size(), 1U);
  const std::string name = files.front().filename().string();
  EXPECT_EQ(name, shownName + ".jpg");
  // Door, then year, month, day, hours, minutes and seconds.
  ASSERT_EQ(name.size(), std::string("Door20240301090507.jpg").size());
  EXPECT_TRUE(name.starts_with("Door20"));
  // Counting from index 4, just past Door, the first character that is no digit must be the dot.
  // In a name of 4 + 14 + 4 = 22 characters that is index 18.
  EXPECT_EQ(name.find_first_not_of("0123456789", 4), name.size() - 4);
  EXPECT_GT(std::filesystem::file_size(files.front()), 1000U);
}

// Calls snapshotName without a page or a screen, which lets the time be fixed and the camera name
// be hostile or far too long.
TEST(LiveViewSnapshotNameTest, TheTimeHasMonthAndDayAndTheCameraNameCannotLeaveTheFolder) {
  std::tm local{};
  // The years of std::tm count from 1900 and its months from 0, so month 2 is March and appears as
  // 03.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  // A negative value lets mktime work out daylight saving time itself, so 9:05:07 stays that local
  // time in whatever zone the test runs.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  EXPECT_EQ(Live::snapshotName("Front door", when), "Front door20240301090507");
  // The leading dot and both slashes become underscores while the other dots stay, which turns
  // ../../x into _._.._x.
  EXPECT_EQ(Live::snapshotName("../../x", when), "_._.._x20240301090507");
  // The cut falls on the camera's name and never on the time. With 4 characters kept for the
  // extension and 14 for the time, at most 255 - 4 - 14 = 237 of the 400 letters remain.
  const std::string longest = Live::snapshotName(std::string(400, 'c'), when);
  EXPECT_LE(longest.size() + 4, 255U);
  EXPECT_TRUE(longest.ends_with("20240301090507"));
}

}  // namespace
}  // namespace pocketeye

namespace pocketeye {
namespace {

// Red is the lowest byte here but the highest colour byte in the constant below. Green 128 becomes
// 32 in the six bits of RGB565 and widens back to 130, hence 82 instead of 80.
constexpr uint32_t kOrange = 0x000080FF;  // COLORREF of red 255, green 128
// As the RGB565 picture gives it back.
constexpr Argb kShownOrange = 0xFFFF8200;

// The page's usual recorder with a timed script of text added. The style comes first so that the
// texts after it are drawn in orange.
nlohmann::json pointOfSaleRecorder() {
  nlohmann::json config = testing::pageRecorder();
  const nlohmann::json style = {{"atMs", 0},
                                {"message", "TEXTOSDINFO"},
                                {"fontName", "DejaVu Sans"},
                                {"fontSize", 10},
                                {"bold", 1},
                                {"italic", 0},
                                {"edge", 0},
                                {"fontColor", kOrange},
                                {"bgColor", 0},
                                {"bgOpacity", 255}};
  const nlohmann::json first = {{"atMs", 2500},        {"message", "TEXTTRANSACTION"},
                                {"cameraId", kDoorId}, {"complete", 1},
                                {"useDefaultRect", 1}, {"text", "TOTAL 4.30\r\nCASH"}};
  // This text brings its own rectangle, near the top, and a display time of one second. The 2.5
  // seconds since the first text leave room to see that one alone.
  const nlohmann::json second = {{"atMs", 5000},        {"message", "TEXTTRANSACTION"},
                                 {"cameraId", kDoorId}, {"complete", 1},
                                 {"displayTimeout", 1}, {"useDefaultRect", 0},
                                 {"left", 4},           {"top", 4},
                                 {"right", 60},         {"bottom", 30},
                                 {"text", "PAID"}};
  config["textSession"] = {{"script", {style, first, second}}};
  return config;
}

class PointOfSaleTextTest : public testing::LiveViewFixture {
 protected:
  PointOfSaleTextTest() : LiveViewFixture({480, 640}, pointOfSaleRecorder()) {}

  // The orange pixels on the screen in the top and the bottom half of the video.
  std::pair<int, int> orangeInHalves() {
    const Rect video = page().videoWindow().windowRect();
    const CDibSection& pixels = screen_.system().screenPixels();
    std::pair<int, int> counts;
    for (int y = video.top; y < video.bottom; ++y) {
      for (int x = video.left; x < video.right; ++x) {
        // Only the exact colour counts. Blended shades are passed over, so the thresholds in the
        // test are well below the area of the letters.
        if (pixels.pixel(x, y) != kShownOrange) continue;
        (y < (video.top + video.bottom) / 2 ? counts.first : counts.second) += 1;
      }
    }
    return counts;
  }
};

// The waits follow the script's order, and each must catch its text while it is still shown: the
// first until the second arrives, the second for about a second.
TEST_F(PointOfSaleTextTest, TheCamerasTextIsDrawnMovedByItsRectangleAndGoneWhenItExpires) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    EXPECT_TRUE(pumpUntil([&] { return orangeInHalves().second > 30; }))
        << "the first text sits in the lower left corner";
    EXPECT_EQ(orangeInHalves().first, 0);
    EXPECT_TRUE(pumpUntil([&] { return orangeInHalves().first > 30; }))
        << "the second replaces it at its rectangle, near the top";
    EXPECT_EQ(orangeInHalves().second, 0);
    // No orange at all is also what the screen shows before the first text, so this wait means
    // something only after the two above.
    EXPECT_TRUE(pumpUntil([&] {
      return orangeInHalves() == std::pair<int, int>{0, 0};
    })) << "its second of display time runs out";
  });
}

}  // namespace
}  // namespace pocketeye

namespace pocketeye {
namespace {

// Each row sets its own starting focus, so a wrong move fails alone and does not upset the next.
// The dome is played because the navigation passes over disabled keys, and this camera enables the
// whole pad.
TEST_F(LiveViewPageTest, TheNavigationTableOfEachOrientationLeadsTheFocus) {
  struct Move {
    int from;
    int key;
    int to;
  };
  const Move portrait[] = {{Live::kBackId, VK_RIGHT, Live::kLeftId},
                           {Live::kBackId, VK_UP, Live::kDigitalPtzId},
                           {Live::kZoomOutId, VK_DOWN, Live::kSnapshotId},
                           {Live::kDownLeftId, VK_LEFT, Live::kBackId},
                           {Live::kDigitalPtzId, VK_RIGHT, Live::kUpLeftId}};
  // The same key can lead elsewhere once the screen is turned: Up from Back goes to Digital PTZ in
  // portrait but to Snapshot here.
  const Move landscape[] = {{Live::kBackId, VK_UP, Live::kSnapshotId},
                            {Live::kZoomOutId, VK_UP, Live::kDownLeftId},
                            {Live::kDownRightId, VK_DOWN, Live::kZoomInId},
                            {Live::kAudioId, VK_LEFT, Live::kBackId}};
  withMainDialog([&] {
    play(kDome, kDomeId);
    const auto check = [&](const Move& move) {
      focus(move.from);
      screen_.key(move.key);
      EXPECT_EQ(CWnd::focus(), page().dlgItem(move.to)) << move.from << " " << move.key;
    };
    for (const Move& move : portrait)
      check(move);
    screen_.system().rotate();
    screen_.settle();
    for (const Move& move : landscape)
      check(move);
    // Down from Back leaves the page for the tab bar.
    focus(Live::kBackId);
    screen_.key(VK_DOWN);
    EXPECT_EQ(CWnd::focus(), &main_->tabBar());
  });
}

// The focus starts on Up, a key about to be disabled, so it has to move. Back is the one control
// here that stays enabled, and it takes the focus.
TEST_F(LiveViewPageTest, ABrokenStreamDisablesThePlayControlsAndPutsTheFocusOnBack) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    focus(Live::kUpId);
    switchSim("Media-Outage: on");
    ASSERT_TRUE(pumpUntil([&] { return !page().playControlsEnabled(); }));
    EXPECT_EQ(CWnd::focus(), page().dlgItem(Live::kBackId));
    for (const int id : {Live::kUpId, Live::kGoId, Live::kAudioId, Live::kSnapshotId,
                         Live::kFullScreenId, Live::kDigitalPtzId})
      EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(Live::kBackId));
  });
}

}  // namespace
}  // namespace pocketeye

namespace pocketeye {
namespace {

// The order of events is taken from the trace, because by the time the dialog returns both the
// full screen and the box are gone.
TEST_F(LiveViewPageTest, AKickInFullScreenLeavesFullScreenBeforeItTells) {
  const std::filesystem::path trace = pictures_.path() / "trace.jsonl";
  CUiTrace::open(trace);
  withMainDialog([&] {
    play(kDome, kDomeId);
    tap(Live::kFullScreenId);
    ASSERT_TRUE(page().fullScreen());
    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); }));
    script_.when([&] { return messageBoxShown(); },
                 [&] {
                   // Long enough for the connect worker to open what would be opened.
                   pumpFor(1500ms);
                   // Enter answers the box wherever the focus went meanwhile.
                   if (CWnd* box = CWnd::fromHandle(messageBox())) box->setFocus();
                   screen_.key(VK_RETURN);
                 });
    // Posted and not called, so that the loop handles it and the script can answer the box. The
    // wait then ends when the main dialog does.
    main_->postMessage(UM_KICKED, 0, 2);
    pumpUntil([&] { return main_->ended(); }, 10s);
  });
  // The trace is closed before it is read, so the file is complete.
  CUiTrace::close();
  std::vector<std::string> order;
  std::ifstream events(trace);
  // The trace holds one JSON object per line. Other events are skipped, which leaves just the two
  // changes of full screen and the box in the order they happened.
  for (std::string line; std::getline(events, line);) {
    const nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "messageBox") order.push_back("told");
    if (event["event"] == "state" && event["name"] == "fullScreen")
      order.push_back(event["on"] ? "full screen" : "left");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"full screen", "left", "told"}));
  EXPECT_EQ(screen_.system().screen(), (Size{480, 640})) << "the display was turned back";
  // The page's "Minimum", then full screen's "Low"; leaving for the notice opens nothing under
  // the ended session.
  const std::vector<nlohmann::json> setUps = requestsOf("SETUP");
  ASSERT_EQ(setUps.size(), 2U);
  EXPECT_EQ(setUps.back()["url"], "zasp://127.0.0.1/live#9_Low");
}

}  // namespace
}  // namespace pocketeye
