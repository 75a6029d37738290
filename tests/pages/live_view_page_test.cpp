#include "pages/live_view_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_view_fixture.h"

namespace pocketeye {
namespace {

using testing::kDome;
using testing::kDomeId;
using testing::kDoor;
using testing::kDoorId;
using Live = CLiveViewPage;
using namespace std::chrono_literals;

constexpr std::array<int, 11> kPtzKeys{Live::kUpLeftId,   Live::kUpId,     Live::kUpRightId,
                                       Live::kLeftId,     Live::kHomeId,   Live::kRightId,
                                       Live::kDownLeftId, Live::kDownId,   Live::kDownRightId,
                                       Live::kZoomInId,   Live::kZoomOutId};

std::vector<std::string> wordsOfEveryKey() {
  std::vector<std::string> words;
  for (const int id : kPtzKeys) {
    words.push_back(Live::ptzWords(id)->press);
    words.push_back(Live::ptzWords(id)->release);
  }
  return words;
}

class LiveViewPageTest : public testing::LiveViewFixture {};

TEST_F(LiveViewPageTest, EveryPadKeySendsItsPressAndReleaseWordsOnceByPenAndByEnter) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    EXPECT_EQ(page().currentCamera(), kDome);
    for (const int id : kPtzKeys)
      tap(id);
    const std::vector<std::string> expected = wordsOfEveryKey();
    EXPECT_EQ(ptzWords(expected.size()), expected);
    EXPECT_EQ(expected[1], "TiltPanStop");
    EXPECT_EQ(expected[8], "Home");
    EXPECT_EQ(expected[9], "Home");

    // Enter on a focused key is a tap for the page as well as a key for the button, and the
    // key repeats while held: the recorder still hears one press and one release.
    for (const int id : kPtzKeys) {
      focus(id);
      screen_.keyDown(VK_RETURN);
      screen_.keyDown(VK_RETURN);
      screen_.keyUp(VK_RETURN);
    }
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(ptzWords(twice.size()), twice);
  });
  const nlohmann::json first = requestsOf("PTZCONTROL").front();
  EXPECT_EQ(first["url"], "zasp://127.0.0.1/live#9_Minimum");
  EXPECT_EQ(first["version"], "ZASP/2.0");
}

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

TEST_F(LiveViewPageTest, DigitalPtzMagnifiesAndPansThePictureLocally) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    tap(Live::kDigitalPtzId);
    EXPECT_FALSE(enabled(Live::kHomeId));
    CVideoWall& wall = engine_->videoWall();

    screen_.press(centreOf(Live::kZoomInId));
    EXPECT_FLOAT_EQ(wall.zoom(kDome), 1.001F) << "the first step comes at once";
    pumpUntil([&] { return wall.zoom(kDome) > 1.05F; }, 5s);
    screen_.release(centreOf(Live::kZoomInId));
    const float zoomed = wall.zoom(kDome);
    EXPECT_GT(zoomed, 1.05F);
    EXPECT_FALSE(page().digitalPtz().holding());
    pumpFor(150ms);
    EXPECT_EQ(wall.zoom(kDome), zoomed) << "the release stopped the repeat";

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

TEST_F(LiveViewPageTest, GoListsTheCamerasPresetsAndSendsTheChosenOne) {
  withMainDialog([&] {
    play(kDome, kDomeId);
    // Gate, Preset 03, Yard: the third item is preset 3.
    steps_.when([&] { return somethingOverMain(); },
                [&] {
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
  EXPECT_EQ(requestsOf("PTZGETPRESET").size(), 1U);
  EXPECT_EQ(ptzWords(1), (std::vector<std::string>{"PresetGo 3"}));
}

TEST_F(LiveViewPageTest, AudioIsAskedForAndBackClearsAudioAndDigitalPtz) {
  withMainDialog([&] {
    play(kDoor, kDoorId);
    tap(Live::kAudioId);
    EXPECT_TRUE(page().audioOn());
    EXPECT_EQ(engine_->audioChannel(), kDoor);
    tap(Live::kDigitalPtzId);
    // Leaving the page by another tab keeps the audio on.
    EXPECT_TRUE(page().saveDialogData());
    EXPECT_TRUE(page().audioOn());

    tap(Live::kBackId);
    screen_.settle();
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
  const std::vector<nlohmann::json> switches = requestsOf("ENABLEAUDIOVIDEO");
  ASSERT_EQ(switches.size(), 1U) << "the channel is closed before the audio is switched off";
  EXPECT_EQ(switches.front()["headers"]["EnableAudio"], "1");
  for (const nlohmann::json& setup : requestsOf("SETUP"))
    EXPECT_EQ(setup["headers"]["EnableAudio"], "0") << setup["url"];
}

}  // namespace
}  // namespace pocketeye
