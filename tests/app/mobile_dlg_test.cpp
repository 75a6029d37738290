#include "app/mobile_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "media/channel_engine.h"
#include "pages/play_request.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/modal_script.h"
#include "support/temporary_folder.h"
#include "textsession/text_session.h"
#include "windowing/ui_trace.h"

namespace pocketeye {
namespace {

using testing::CModalScript;
using testing::HeadlessScreen;
using testing::TemporaryFolder;

constexpr int kPlay = 1014;
constexpr int kGridOfFour = 1015;

// The events the UI trace wrote, oldest first.
std::vector<nlohmann::json> traceEvents(const std::filesystem::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream input(file);
  for (std::string line; std::getline(input, line);)
    events.push_back(nlohmann::json::parse(line));
  return events;
}

std::vector<nlohmann::json> messageBoxes(const std::filesystem::path& file) {
  std::vector<nlohmann::json> boxes;
  for (const nlohmann::json& event : traceEvents(file)) {
    if (event["event"] == "messageBox") boxes.push_back(event);
  }
  return boxes;
}

// The main dialog on a headless screen, with an engine and a session that is prepared for a
// recorder but not logged in (so the pages are empty and nothing goes on the wire).
class MobileDlgTest : public ::testing::Test {
 protected:
  explicit MobileDlgTest(Size screen = {480, 640}) : screen_(screen) {
    session_.prepare("192.0.2.7", 5150, "admin", "secret", std::nullopt);
    CUiTrace::open(trace());
  }
  ~MobileDlgTest() override { CUiTrace::close(); }

  std::filesystem::path trace() const { return folder_.path() / "trace.jsonl"; }

  // Runs the dialog; the steps run once it is up, then it is closed.
  int run(std::function<void()> steps) {
    script_.then(std::move(steps));
    script_.then([this] { dialog_.sendMessage(WM_CLOSE); });
    return dialog_.doModal();
  }
  // Runs the dialog until it ends itself.
  int runToItsEnd(std::function<void()> steps) {
    script_.then(std::move(steps));
    return dialog_.doModal();
  }

  int focusedId() const {
    const CWnd* focused = CWnd::focus();
    return focused != nullptr ? focused->dlgCtrlId() : -1;
  }

  TemporaryFolder folder_;
  HeadlessScreen screen_;
  CShell shell_{screen_.system()};
  CChannelEngine engine_{screen_.system(), StatusPictureFolders{}};
  CTextSession textSession_{screen_.system().fonts()};
  CSessionController session_{"8E5C3D7A-1B2C-4D5E-8F90-A1B2C3D4E5F6", &textSession_};
  Settings settings_ = Settings::fromText("");
  CMobileDlg dialog_{session_, engine_, textSession_, settings_};
  CModalScript script_;
};

TEST_F(MobileDlgTest, StartsWithTheListSetAndItsTitle) {
  run([this] {
    EXPECT_EQ(dialog_.tabSet(), CMobileDlg::TabSet::kList);
    EXPECT_EQ(dialog_.windowText(), "ZAVO Pocketeye");
    CPageTabCtrl& tabs = dialog_.tabBar();
    ASSERT_EQ(tabs.tabCount(), 3);
    EXPECT_EQ(tabs.pageAt(0), &dialog_.cameraListPage());
    EXPECT_EQ(tabs.pageAt(1), &dialog_.ioPage());
    EXPECT_EQ(tabs.pageAt(2), &dialog_.serverInfoPage());
    EXPECT_EQ(tabs.curSel(), 0);
    EXPECT_TRUE(dialog_.cameraListPage().isWindowVisible());
    EXPECT_FALSE(dialog_.ioPage().isWindowVisible());
    // The portrait tab pictures are 150 pixels wide.
    EXPECT_EQ(tabs.tabInfo(0)->images[PageTabInfo::kNormal]->width(), 150);
  });
}

TEST_F(MobileDlgTest, AKickTellsTheReasonAndTheServerLogsOutAndGoesBackToTheLogin) {
  const int result = runToItsEnd([this] {
    dialog_.postMessage(UM_KICKED, 1, 5);
    // The recorder closing its text channel after the kick is a second notice.
    dialog_.postMessage(UM_KICKED, 1, 5);
    script_.then([this] { screen_.key(VK_RETURN); });
  });
  EXPECT_EQ(result, IDOK);
  const auto boxes = messageBoxes(trace());
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0]["text"], "Live streaming server can not be connected(Server: 192.0.2.7)");
  EXPECT_EQ(boxes[0]["caption"], "");
  EXPECT_EQ(boxes[0]["icon"], "error");
  EXPECT_FALSE(session_.isConnected());
}

TEST_F(MobileDlgTest, TheRecordersEventsKeepTheTabSet) {
  run([this] {
    dialog_.sendMessage(UM_SHOW_PAGES, 100, 1);
    EXPECT_EQ(dialog_.tabSet(), CMobileDlg::TabSet::kList);
    EXPECT_EQ(dialog_.tabBar().tabCount(), 3);
    EXPECT_TRUE(dialog_.cameraListPage().isWindowVisible());
  });
}

TEST_F(MobileDlgTest, ThePlayRequestShowsTheLiveSetAndTheListSetComesBack) {
  run([this] {
    dialog_.sendMessage(UM_SHOW_PAGES, kLiveTabSet,
                        reinterpret_cast<LParam>(new PlayRequest{0, 7}));
    EXPECT_EQ(dialog_.tabSet(), CMobileDlg::TabSet::kLive);
    EXPECT_EQ(dialog_.tabBar().pageAt(0), &dialog_.liveViewPage());
    EXPECT_FALSE(dialog_.cameraListPage().isWindowVisible());
    EXPECT_TRUE(dialog_.liveViewPage().isWindowVisible());
    dialog_.sendMessage(UM_SHOW_PAGES, kListTabSet, 0);
    EXPECT_EQ(dialog_.tabBar().pageAt(0), &dialog_.cameraListPage());
    EXPECT_FALSE(dialog_.liveViewPage().isWindowVisible());
  });
  std::vector<std::string> sets;
  for (const nlohmann::json& event : traceEvents(trace())) {
    if (event["event"] == "tabs") sets.push_back(event["set"]);
  }
  EXPECT_THAT(sets, ::testing::ElementsAre("list", "live", "list"));
}

TEST_F(MobileDlgTest, LostChannelsWaitForTheTimerUntilTheListSetComesBack) {
  run([this] {
    dialog_.sendMessage(WM_CHANNEL_LOST, 2);
    dialog_.sendMessage(WM_CHANNEL_LOST, 5);
    EXPECT_TRUE(dialog_.supervisor().isLost(2));
    EXPECT_TRUE(dialog_.supervisor().reopenTimerRunning());
    dialog_.sendMessage(UM_SHOW_PAGES, kListTabSet, 0);
    EXPECT_FALSE(dialog_.supervisor().isLost(5));
    EXPECT_FALSE(dialog_.supervisor().reopenTimerRunning());
  });
}

TEST_F(MobileDlgTest, TheLogOutKeyLeadsToTheTabBarAndKeepsUpAndDown) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    dialog_.logOutButton().setFocus();
    screen_.key(VK_LEFT);
    EXPECT_EQ(CWnd::focus(), &tabs);
    EXPECT_EQ(tabs.curSel(), 2);
    dialog_.logOutButton().setFocus();
    screen_.key(VK_RIGHT);
    EXPECT_EQ(CWnd::focus(), &tabs);
    EXPECT_EQ(tabs.curSel(), 0);
    dialog_.logOutButton().setFocus();
    screen_.key(VK_UP);
    screen_.key(VK_DOWN);
    EXPECT_EQ(focusedId(), CMobileDlg::kLogOutId);
  });
}

TEST_F(MobileDlgTest, TheTabBarsKeysMoveBetweenTabsPagesAndTheLogOutKey) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    tabs.setFocus();
    screen_.key(VK_LEFT);  // left of the first tab: the dialog, which hands on to log-out
    EXPECT_EQ(focusedId(), CMobileDlg::kLogOutId);
    tabs.setFocus();
    screen_.key(VK_RIGHT);
    screen_.key(VK_RIGHT);
    EXPECT_EQ(tabs.curSel(), 2);
    EXPECT_TRUE(dialog_.serverInfoPage().isWindowVisible());
    screen_.key(VK_RIGHT);
    EXPECT_EQ(focusedId(), CMobileDlg::kLogOutId);
    tabs.setFocus();
    screen_.key(VK_DOWN);
    EXPECT_EQ(CWnd::focus(), &tabs);
    screen_.key(VK_LEFT);
    screen_.key(VK_LEFT);
    screen_.key(VK_UP);
    EXPECT_EQ(focusedId(), kPlay);
  });
}

TEST_F(MobileDlgTest, UpFromTheTabBarTakesTheFirstControlWhenTheLastIsHidden) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    CIOPage2& page = dialog_.ioPage();
    tabs.selectTab(1);
    CWnd* last = page.lastFocusControl();
    ASSERT_NE(last, nullptr);
    last->showWindow(SW_HIDE);
    tabs.setFocus();
    screen_.key(VK_UP);
    EXPECT_EQ(CWnd::focus(), page.firstFocusControl());
    EXPECT_NE(CWnd::focus(), last);
  });
}

TEST_F(MobileDlgTest, TappingTabsSwitchesPagesAndTheSelectedTabOnlyTakesTheFocus) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    const auto centre = [&tabs](int tab) {
      const Rect rect = tabs.clientToScreen(tabs.tabInfo(tab)->rect);
      return Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    screen_.tap(centre(0));
    EXPECT_EQ(CWnd::focus(), &tabs);
    EXPECT_TRUE(dialog_.cameraListPage().isWindowVisible());
    screen_.tap(centre(1));
    EXPECT_EQ(tabs.curSel(), 1);
    EXPECT_TRUE(dialog_.ioPage().isWindowVisible());
    EXPECT_FALSE(dialog_.cameraListPage().isWindowVisible());
    EXPECT_EQ(focusedId(), 1072);  // the I/O page's first control
  });
}

TEST_F(MobileDlgTest, RemovingTheSelectedTabSelectsTheNextOrTheOneBefore) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    tabs.selectTab(1);
    EXPECT_TRUE(tabs.removePage(1, false));
    EXPECT_EQ(tabs.pageAt(tabs.curSel()), &dialog_.serverInfoPage());
    EXPECT_TRUE(dialog_.serverInfoPage().isWindowVisible());
    EXPECT_TRUE(tabs.removePage(1, false));
    EXPECT_EQ(tabs.pageAt(tabs.curSel()), &dialog_.cameraListPage());
    EXPECT_FALSE(tabs.removePage(1, false));
    EXPECT_EQ(tabs.addPage("x", TabPageRecord{}), -1);
    EXPECT_EQ(tabs.tabCount(), 1);
  });
}

class LandscapeMobileDlgTest : public MobileDlgTest {
 protected:
  LandscapeMobileDlgTest() : MobileDlgTest({640, 480}) {}
};

TEST_F(LandscapeMobileDlgTest, UpFromTheTabBarLandsOnTheGridKeyOfFour) {
  run([this] {
    dialog_.tabBar().setFocus();
    screen_.key(VK_UP);
    EXPECT_EQ(focusedId(), kGridOfFour);
  });
}

TEST_F(LandscapeMobileDlgTest, TurningKeepsTheTabPicturesButMovesTheTabs) {
  run([this] {
    CPageTabCtrl& tabs = dialog_.tabBar();
    const Rect before = tabs.tabInfo(1)->rect;
    screen_.system().rotate();
    screen_.settle();
    EXPECT_NE(tabs.tabInfo(1)->rect, before);
    // Built in landscape: its pictures stay the landscape ones, 214 pixels wide.
    EXPECT_EQ(tabs.tabInfo(1)->images[PageTabInfo::kNormal]->width(), 214);
    dialog_.sendMessage(UM_SHOW_PAGES, kListTabSet, 0);
    EXPECT_EQ(tabs.tabInfo(1)->images[PageTabInfo::kNormal]->width(), 150);
  });
}

}  // namespace
}  // namespace pocketeye
