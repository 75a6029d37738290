#include "pages/camera_list_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pages/page_host.h"
#include "support/case_name.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::PageHost;
using Page = CCameraListPage;

constexpr int kGrid2x2 = 1;
constexpr int kGrid3x3 = 2;

struct FitCase {
  Rect placeholder;
  Rect list;
};

class FourByThreeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FourByThreeTest, TheListWindowIsTheLargestCentredFourByThree) {
  EXPECT_EQ(Page::fitFourByThree(GetParam().placeholder), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Placeholders, FourByThreeTest,
    ::testing::Values(FitCase{{0, 0, 228, 200}, {0, 14, 228, 186}},     // too tall
                      FitCase{{0, 0, 300, 171}, {36, 0, 264, 171}},     // too wide
                      FitCase{{10, 20, 250, 200}, {10, 20, 250, 200}},  // 4:3 already
                      FitCase{{0, 0, 228, 174}, {0, 1, 228, 173}}),
    [](const auto& row) {
      return caseName(Size{row.param.placeholder.width(), row.param.placeholder.height()});
    });  // odd: a pixel more

// The camera list page over the recorder's cameras, as the main dialog shows it: the list window
// has the focus when the list set comes.
class CameraListPageTest : public ::testing::Test {
 protected:
  // gridKey: a grid chosen before the list set is first shown.
  void start(int cameras, bool liveGrid = false, int gridKey = 0, Size screen = {480, 640}) {
    host_ = std::make_unique<PageHost>(screen, testing::camerasRecorder(cameras));
    host_->logIn();
    page_ = std::make_unique<Page>(host_->session(), host_->engine(), liveGrid);
    host_->create(*page_, true);
    if (gridKey != 0) click(gridKey);
    page_->listWindow().setFocus();
    page_->activateList();
    host_->screen().settle();
  }

  void TearDown() override {
    page_.reset();
    host_.reset();
  }

  CVideoWall& wall() { return host_->engine().videoWall(); }
  CWnd& control(int id) { return *page_->dlgItem(id); }
  std::string text(int id) { return control(id).windowText(); }
  int selected() { return wall().selectedCell(); }

  // A tap, a press or a key as the user gives it.
  void click(int id) {
    const Rect place = control(id).windowRect();
    host_->screen().tap({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  }
  Point cellCentre(int cell) {
    const Rect rect = wall().cellRect(wall().mode(), cell);
    return page_->listWindow().clientToScreen(
        Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  void tapCell(int cell) { host_->screen().tap(cellCentre(cell)); }
  void key(int virtualKey) { host_->screen().key(virtualKey); }

  std::unique_ptr<PageHost> host_;
  std::unique_ptr<Page> page_;
};

TEST_F(CameraListPageTest, TheListWindowFillsItsPlaceholderAtFourByThree) {
  start(1);
  const Rect placeholder = page_->screenToClient(control(Page::kPlaceholderId).windowRect());
  const Rect list = page_->screenToClient(page_->listWindow().windowRect());
  EXPECT_EQ(list, Page::fitFourByThree(placeholder));
  EXPECT_LE(std::abs(list.width() * 3 / 4 - list.height()), 1);
  EXPECT_EQ(text(Page::kPageIndicatorId), "1/1");
  EXPECT_EQ(text(Page::kNameId), "Camera 1") << "the focused grid selects its first cell";
}

TEST_F(CameraListPageTest, TurningTheScreenKeepsTheSelectionEnlarged) {
  start(4);
  tapCell(1);
  host_->screen().system().rotate();
  host_->screen().settle();
  page_->moveWindow(host_->pageArea());
  const Rect selected = wall().cellRect(wall().mode(), 1);
  const Rect other = wall().cellRect(wall().mode(), 6);
  EXPECT_GT(selected.width(), other.width());
  EXPECT_EQ(text(Page::kNameId), "Camera 2");
}

TEST_F(CameraListPageTest, TheSelectionFrameIsRedWhileTheGridHasTheFocusAndGreenOtherwise) {
  start(10);
  tapCell(5);
  const Rect cell = wall().cellRect(wall().mode(), 5);
  const Point edge =
      page_->listWindow().clientToScreen(Point{(cell.left + cell.right) / 2, cell.top});
  const auto frameIs = [&](ColorRef colour) {
    return host_->pumpUntil(
        [&] {
          const Argb pixel = host_->screen().system().screenPixels().pixel(edge.x, edge.y);
          return std::abs(argbRed(pixel) - redOf(colour)) < 8 &&
                 std::abs(argbGreen(pixel) - greenOf(colour)) < 8 &&
                 std::abs(argbBlue(pixel) - blueOf(colour)) < 8;
        },
        3s);
  };
  EXPECT_TRUE(frameIs(CCameraListWnd::kFocusedFrame));
  control(Page::kRefreshId).setFocus();
  EXPECT_TRUE(frameIs(CCameraListWnd::kUnfocusedFrame));
  page_->listWindow().setFocus();
  EXPECT_TRUE(frameIs(CCameraListWnd::kFocusedFrame));
}

struct NavigationCase {
  Size screen;
  int lastFocus;
  // From the control, the key leads to the control (0: the tab bar).
  std::vector<std::array<int, 3>> moves;
};

class CameraListNavigationTest : public CameraListPageTest,
                                 public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(CameraListNavigationTest, TheKeysFollowTheOrientationsTable) {
  const NavigationCase& c = GetParam();
  start(10, false, Page::kGrid2x2Id, c.screen);
  click(Page::kNextPageId);  // the second of three pages: both paging keys work
  EXPECT_EQ(page_->firstFocusControl(), &page_->listWindow());
  EXPECT_EQ(page_->lastFocusControl(), &control(c.lastFocus));
  for (const auto& [from, key, to] : c.moves) {
    CWnd& start = from == Page::kListId ? page_->listWindow() : control(from);
    start.setFocus();
    host_->screen().keyDown(key);
    CWnd* expected = to == 0               ? &host_->tabBar()
                     : to == Page::kListId ? &page_->listWindow()
                                           : &control(to);
    EXPECT_EQ(CWnd::focus(), expected) << from << " key " << key;
    host_->screen().keyUp(key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, CameraListNavigationTest,
    ::testing::Values(NavigationCase{{480, 640},
                                     Page::kPlayId,
                                     {{Page::kGrid2x2Id, VK_LEFT, Page::kRefreshId},
                                      {Page::kRefreshId, VK_RIGHT, Page::kGrid2x2Id},
                                      {Page::kNextPageId, VK_DOWN, Page::kPlayId},
                                      {Page::kGrid4x4Id, VK_UP, Page::kListId},
                                      {Page::kPlayId, VK_LEFT, Page::kPlayId},
                                      {Page::kPlayId, VK_UP, Page::kGrid2x2Id},
                                      {Page::kPlayId, VK_DOWN, 0},
                                      {Page::kListId, VK_RIGHT, Page::kListId},
                                      {Page::kListId, VK_DOWN, Page::kGrid2x2Id},
                                      {Page::kListId, VK_UP, 0}}},
                      NavigationCase{{640, 480},
                                     Page::kGrid2x2Id,
                                     {{Page::kGrid2x2Id, VK_LEFT, Page::kPlayId},
                                      {Page::kPlayId, VK_LEFT, Page::kRefreshId},
                                      {Page::kRefreshId, VK_RIGHT, Page::kPlayId},
                                      {Page::kPlayId, VK_RIGHT, Page::kGrid2x2Id},
                                      {Page::kPreviousPageId, VK_DOWN, 0},
                                      {Page::kPlayId, VK_UP, Page::kListId},
                                      {Page::kListId, VK_LEFT, Page::kListId},
                                      {Page::kListId, VK_DOWN, Page::kGrid2x2Id}}}),
    [](const auto& row) { return caseName(row.param.screen); });

TEST_F(CameraListPageTest, CellsWithoutACameraCannotBeSelected) {
  start(10);
  tapCell(9);
  EXPECT_EQ(selected(), 9);
  EXPECT_EQ(text(Page::kNameId), "Camera 10");
  EXPECT_TRUE(page_->listWindow().handleListKey(VK_RIGHT)) << "Right onto no camera is consumed";
  EXPECT_EQ(selected(), 9);
  EXPECT_FALSE(page_->listWindow().handleListKey(VK_LEFT));
  EXPECT_EQ(selected(), 8);
  EXPECT_EQ(text(Page::kNameId), "Camera 9");

  tapCell(12);
  EXPECT_EQ(selected(), CVideoWall::kNoCell);
  EXPECT_EQ(text(Page::kNameId), "");
  for (const int sideways : {VK_RIGHT, VK_LEFT}) {
    EXPECT_FALSE(page_->listWindow().handleListKey(sideways));
    EXPECT_EQ(selected(), CVideoWall::kNoCell) << "nothing selected: the keys move nothing";
  }

  // A drag moves the selection with the stylus.
  host_->screen().press(cellCentre(0));
  host_->screen().drag(cellCentre(5));
  EXPECT_EQ(selected(), 5);
  host_->screen().release(cellCentre(5));
}

TEST_F(CameraListPageTest, RightAndLeftAtTheEndsOfAPageTurnIt) {
  start(10);
  click(Page::kGrid2x2Id);
  EXPECT_EQ(text(Page::kPageIndicatorId), "1/3");
  tapCell(3);
  key(VK_RIGHT);
  EXPECT_EQ(text(Page::kPageIndicatorId), "2/3");
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(text(Page::kNameId), "Camera 5");

  key(VK_LEFT);
  EXPECT_EQ(text(Page::kPageIndicatorId), "1/3");
  EXPECT_EQ(selected(), 3);
  EXPECT_EQ(text(Page::kNameId), "Camera 4");

  click(Page::kNextPageId);
  click(Page::kNextPageId);
  EXPECT_EQ(text(Page::kPageIndicatorId), "3/3");
  tapCell(1);
  EXPECT_EQ(text(Page::kNameId), "Camera 10");
  key(VK_RIGHT);
  EXPECT_EQ(text(Page::kPageIndicatorId), "3/3") << "the last page has no next";
  EXPECT_EQ(selected(), 1);
}

TEST_F(CameraListPageTest, ThePagingKeysFollowThePagesAndHandOnTheFocus) {
  start(10);
  click(Page::kGrid2x2Id);
  EXPECT_FALSE(control(Page::kPreviousPageId).isWindowEnabled());
  EXPECT_TRUE(control(Page::kNextPageId).isWindowEnabled());
  control(Page::kNextPageId).setFocus();
  key(VK_RETURN);
  EXPECT_EQ(text(Page::kPageIndicatorId), "2/3");
  EXPECT_TRUE(control(Page::kPreviousPageId).isWindowEnabled());
  key(VK_RETURN);
  EXPECT_EQ(text(Page::kPageIndicatorId), "3/3");
  EXPECT_FALSE(control(Page::kNextPageId).isWindowEnabled());
  EXPECT_EQ(CWnd::focus(), &control(Page::kPreviousPageId));
  key(VK_RIGHT);
  EXPECT_EQ(CWnd::focus(), &control(Page::kRefreshId)) << "the dull key is passed over";
}

TEST_F(CameraListPageTest, TheGridKeysAreARadioGroupAndTheChosenOneChangesNothing) {
  start(10);
  click(Page::kGrid3x3Id);
  EXPECT_EQ(page_->layoutChoice(), Page::kLayout3x3);
  EXPECT_EQ(wall().mode(), kGrid3x3);
  click(Page::kNextPageId);
  tapCell(0);
  ASSERT_EQ(text(Page::kPageIndicatorId), "2/2");
  click(Page::kGrid3x3Id);
  EXPECT_EQ(text(Page::kPageIndicatorId), "2/2") << "choosing the grid again keeps the page";
  EXPECT_EQ(selected(), 0);
  const auto checked = [this](int id) { return static_cast<CImageButton&>(control(id)).checked(); };
  EXPECT_FALSE(checked(Page::kGrid2x2Id));
  EXPECT_TRUE(checked(Page::kGrid3x3Id));
  EXPECT_FALSE(checked(Page::kGrid4x4Id));
  click(Page::kGrid2x2Id);
  EXPECT_NEAR(wall().cellRect(kGrid2x2, 0).width(), wall().cellRect(kGrid2x2, 1).width() * 1.2, 1)
      << "the selection is drawn enlarged in the new grid";
  EXPECT_TRUE(checked(Page::kGrid2x2Id));
  EXPECT_FALSE(checked(Page::kGrid3x3Id));
  EXPECT_EQ(text(Page::kPageIndicatorId), "1/3");
}

TEST_F(CameraListPageTest, WithoutCamerasThereIsNoPageAndTheKeysAreIgnored) {
  start(0);
  EXPECT_EQ(text(Page::kPageIndicatorId), "0/0");
  EXPECT_FALSE(control(Page::kPreviousPageId).isWindowEnabled());
  EXPECT_FALSE(control(Page::kNextPageId).isWindowEnabled());
  EXPECT_FALSE(page_->listWindow().handleListKey(VK_RETURN));
  EXPECT_EQ(text(Page::kNameId), "");
}

TEST_F(CameraListPageTest, PlayAsksForTheLiveViewAndTheListComesBackAsItWasLeft) {
  start(10);
  click(Page::kGrid2x2Id);
  click(Page::kNextPageId);
  tapCell(1);
  click(Page::kPlayId);
  host_->screen().settle();
  ASSERT_EQ(host_->mainDialog().played.size(), 1U);
  EXPECT_EQ(host_->mainDialog().played[0].cameraIndex, 5U);
  EXPECT_EQ(host_->mainDialog().played[0].cameraId, testing::kFirstCameraId + 5);

  // What the live view does with the wall, then Back.
  host_->engine().setGridMode(0);
  wall().setPage(5);
  page_->activateList();
  EXPECT_EQ(wall().mode(), kGrid2x2);
  EXPECT_EQ(text(Page::kPageIndicatorId), "2/3");
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(text(Page::kNameId), "Camera 6");
}

// More cameras than the wall keeps pictures of: the page's cells show their snapshots all the
// same, and play.
TEST_F(CameraListPageTest, APagePastTheSixtyFourthCameraShowsItsSnapshotsAndPlaysThem) {
  start(100);
  for (int turn = 0; turn < 4; ++turn)
    click(Page::kNextPageId);
  ASSERT_EQ(text(Page::kPageIndicatorId), "5/7");
  for (int cell = 0; cell < 16; ++cell) {
    const int camera = wall().channelAtCell(cell);
    EXPECT_EQ(camera, 64 + cell);
    EXPECT_EQ(host_->engine().pictureWidth(camera), 306) << "camera " << camera;
  }
  tapCell(6);
  EXPECT_EQ(text(Page::kNameId), "Camera 71");
  click(Page::kPlayId);
  ASSERT_EQ(host_->mainDialog().played.size(), 1U);
  EXPECT_EQ(host_->mainDialog().played[0].cameraIndex, 70U);
}

// The fetches run beside the page, which stores each snapshot as it comes.
TEST_F(CameraListPageTest, RefreshFetchesEverySnapshotAgain) {
  start(3);
  const std::size_t before = host_->requests("GETSNAPSHOT").size();
  ASSERT_EQ(before, 3U);
  CCamera& camera = *host_->session().camera(1);
  camera.setSnapshot({});
  click(Page::kRefreshId);
  EXPECT_TRUE(host_->pumpUntil([&] { return !camera.snapshot().empty(); }));
  EXPECT_EQ(host_->requests("GETSNAPSHOT").size(), 6U);
}

// The live grid: the cells of the page play their cameras.

class LiveGridTest : public CameraListPageTest {
 protected:
  bool allHaveStatus(const std::vector<int32_t>& channels, int32_t status) {
    return std::ranges::all_of(channels, [&](int32_t channel) {
      return host_->engine().channelStatus(channel) == status;
    });
  }
  bool waitForLive(const std::vector<int32_t>& channels) {
    return host_->pumpUntil([&] { return allHaveStatus(channels, CChannelEngine::kStatusLive); });
  }
  std::size_t setUps(int camera) { return host_->requests("SETUP", camera).size(); }
  // Amber pixels of the stale badge on the screen inside the cell.
  int badgePixels(int cell) {
    const Point centre = cellCentre(cell);
    const Rect rect = wall().cellRect(wall().mode(), cell);
    const Point topLeft{centre.x - rect.width() / 2, centre.y - rect.height() / 2};
    const CDibSection& pixels = host_->screen().system().screenPixels();
    int amber = 0;
    for (int y = topLeft.y; y < topLeft.y + rect.height(); ++y) {
      for (int x = topLeft.x; x < topLeft.x + rect.width(); ++x) {
        const Argb pixel = pixels.pixel(x, y);
        if (argbRed(pixel) > 240 && argbGreen(pixel) > 160 && argbGreen(pixel) < 192 &&
            argbBlue(pixel) < 24)
          ++amber;
      }
    }
    return amber;
  }
};

TEST_F(LiveGridTest, PagingOpensAndClosesExactlyTheChannelsThatMoved) {
  start(10, true, Page::kGrid2x2Id);
  ASSERT_TRUE(waitForLive({0, 1, 2, 3}));
  click(Page::kNextPageId);
  ASSERT_TRUE(waitForLive({4, 5, 6, 7}));
  EXPECT_TRUE(allHaveStatus({0, 1, 2, 3}, CChannelEngine::kStatusNone));
  EXPECT_EQ(wall().channelAtCell(0), 4) << "closing kept the cells";

  click(Page::kGrid3x3Id);  // the first page of nine: 0 to 8
  ASSERT_TRUE(waitForLive({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int camera = 0; camera < 10; ++camera) {
    const std::size_t expected = camera < 4 ? 2 : camera < 9 ? 1 : 0;
    EXPECT_EQ(setUps(camera), expected) << "camera " << camera;
  }
  EXPECT_EQ(host_->requests("SETUP").size(), 4U + 4U + 5U);
  for (const nlohmann::json& setUp : host_->requests("SETUP"))
    EXPECT_TRUE(setUp["url"].get<std::string>().ends_with("_Minimum")) << setUp["url"];
}

TEST_F(LiveGridTest, CellsPastTheSixtyFourthCameraPlay) {
  start(70, true, Page::kGrid2x2Id);
  ASSERT_TRUE(waitForLive({0, 1, 2, 3}));
  wall().setPage(16);  // cameras 64 to 67
  page_->pageChanged();
  ASSERT_TRUE(waitForLive({64, 65, 66, 67}));
  EXPECT_TRUE(allHaveStatus({0, 1, 2, 3}, CChannelEngine::kStatusNone));
  EXPECT_EQ(setUps(66), 1U);
}

TEST_F(LiveGridTest, AFrozenStreamIsMarkedStaleUntilItsPicturesComeBack) {
  start(2, true, Page::kGrid2x2Id);
  ASSERT_TRUE(waitForLive({0, 1}));
  host_->pumpFor(300ms);
  EXPECT_EQ(badgePixels(1), 0);

  host_->switchSim("Media-Stall: on");
  ASSERT_TRUE(host_->pumpUntil([&] { return host_->engine().isStale(1); }));
  EXPECT_TRUE(host_->pumpUntil([&] { return badgePixels(1) > 0; }, 3s));
  EXPECT_EQ(host_->engine().channelStatus(1), CChannelEngine::kStatusLive)
      << "the connection stays open meanwhile";

  host_->switchSim("Media-Stall: off");
  ASSERT_TRUE(host_->pumpUntil([&] { return !host_->engine().isStale(1); }));
  EXPECT_TRUE(host_->pumpUntil([&] { return badgePixels(1) == 0; }, 3s));
}

TEST_F(LiveGridTest, PlayHandsItsChannelToTheLiveViewAndBackOpensTheGridAgain) {
  start(4, true, Page::kGrid2x2Id);
  ASSERT_TRUE(waitForLive({0, 1, 2, 3}));
  tapCell(2);
  click(Page::kPlayId);
  ASSERT_TRUE(host_->pumpUntil([&] {
    return allHaveStatus({0, 1, 3}, CChannelEngine::kStatusNone);
  }));
  EXPECT_EQ(host_->engine().channelStatus(2), CChannelEngine::kStatusLive);

  // The live view plays camera 2 on the channel it found open, then Back closes it.
  CSessionController& session = host_->session();
  host_->engine().setGridMode(0);
  wall().setPage(2);
  host_->engine().requestOpenChannel(session.sessionNumber(), 2, session.camera(2)->streamUrl(),
                                     session.port(), true, false, true);
  host_->pumpFor(1200ms);
  EXPECT_EQ(setUps(2), 1U) << "the played camera's stream is shared, not asked for again";
  host_->engine().requestCloseChannel(2);

  page_->activateList();
  ASSERT_TRUE(waitForLive({0, 1, 2, 3}));
  for (int camera = 0; camera < 4; ++camera)
    EXPECT_EQ(setUps(camera), 2U) << "camera " << camera;
}

TEST_F(LiveGridTest, PlayBeforeTheCellCameLiveStillOpensItsChannelForTheLiveView) {
  start(10, true);
  tapCell(9);
  click(Page::kPlayId);
  ASSERT_TRUE(waitForLive({9}));
  host_->pumpFor(600ms);
  EXPECT_TRUE(allHaveStatus({0, 1, 2, 3, 4, 5, 6, 7, 8}, CChannelEngine::kStatusNone));
  EXPECT_EQ(setUps(9), 1U);
}

TEST_F(LiveGridTest, ALostChannelComesBackInItsCellAndOneOffThePageStaysClosed) {
  start(6, true, Page::kGrid2x2Id);
  ASSERT_TRUE(waitForLive({0, 1, 2, 3}));
  host_->switchSim("Media-Outage: on");
  ASSERT_TRUE(host_->pumpUntil([&] {
    return allHaveStatus({0, 1, 2, 3}, CChannelEngine::kStatusNone);
  }));
  host_->switchSim("Media-Outage: off");

  EXPECT_TRUE(page_->reopenLiveChannel(1));
  EXPECT_TRUE(page_->reopenLiveChannel(5)) << "a channel off the page is done with at once";
  ASSERT_TRUE(waitForLive({1}));
  EXPECT_EQ(wall().mode(), kGrid2x2);
  EXPECT_EQ(text(Page::kPageIndicatorId), "1/2");
  EXPECT_EQ(setUps(1), 2U);
  EXPECT_EQ(setUps(5), 0U);
  EXPECT_EQ(host_->engine().channelStatus(0), CChannelEngine::kStatusNone) << "not reopened yet";
}

}  // namespace
}  // namespace pocketeye
