#include "pages/server_info_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/page_host.h"
#include "support/case_name.h"

namespace pocketeye {
namespace {

using testing::PageHost;

TEST(ServerInformationTextTest, NineLinesEachEndedByCarriageReturnAndLineFeed) {
  EXPECT_EQ(CServerInfoPage::informationText("192.168.1.10", 5150, "guest", 16, 2),
            "Server Information\r\nAddress: 192.168.1.10\r\nPort: 5150\r\n\r\n"
            "Client Information\r\nUsername: guest\r\nCamera Count: 16\r\nI/O Count: 2\r\n"
            "Version: " POCKETEYE_VERSION "\r\n");
}

class ServerInfoPageTest : public ::testing::Test {
 protected:
  void start(Size screen) {
    nlohmann::json recorder = testing::camerasRecorder(3);
    recorder["ioDevices"] = testing::fullConfig()["ioDevices"];
    host_ = std::make_unique<PageHost>(screen, recorder);
    host_->logIn();
    page_ = std::make_unique<CServerInfoPage>(host_->session());
    host_->create(*page_, false);
  }

  void TearDown() override {
    page_.reset();
    host_.reset();
  }

  bool scrolls() { return (page_->textControl().style() & WS_VSCROLL) != 0; }

  std::unique_ptr<PageHost> host_;
  std::unique_ptr<CServerInfoPage> page_;
};

TEST_F(ServerInfoPageTest, TellsTheSessionAndLeavesTheFocusWithThePage) {
  start({480, 640});
  const std::string text = page_->textControl().windowText();
  EXPECT_NE(text.find("Address: 127.0.0.1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Username: admin\r\nCamera Count: 3\r\nI/O Count: 1\r\n"), std::string::npos)
      << text;

  const Rect place = page_->textControl().windowRect();
  host_->screen().tap({place.left + 20, place.top + 20});
  EXPECT_EQ(CWnd::focus(), page_.get()) << "a tap on the text leaves it without the focus";
  host_->screen().key(VK_DOWN);
  EXPECT_EQ(CWnd::focus(), &host_->tabBar()) << "a direction key leads back to the tab bar";
}

struct ScrollCase {
  Size screen;
  bool scrolls;
};

class ScrollBarRuleTest : public ServerInfoPageTest,
                          public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollBarRuleTest, OnlyALargeLandscapeScreenScrollsTheText) {
  start(GetParam().screen);
  EXPECT_EQ(scrolls(), GetParam().scrolls);
  host_->screen().system().rotate();
  host_->screen().settle();
  page_->moveWindow(host_->pageArea());
  EXPECT_EQ(scrolls(),
            !GetParam().scrolls && GetParam().screen.cx > 320 && GetParam().screen.cy > 320)
      << "turned";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollBarRuleTest,
                         ::testing::Values(ScrollCase{{480, 640}, false},
                                           ScrollCase{{640, 480}, true},
                                           ScrollCase{{240, 320}, false},
                                           ScrollCase{{320, 240}, false}),
                         [](const auto& row) { return caseName(row.param.screen); });

}  // namespace
}  // namespace pocketeye
