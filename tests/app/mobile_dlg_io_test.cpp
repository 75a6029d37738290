#include <gtest/gtest.h>

#include "app/mobile_dlg.h"
#include "media/channel_engine.h"
#include "pages/io_answers.h"
#include "pages/play_request.h"
#include "protocol/session_fixture.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/modal_script.h"
#include "textsession/text_session.h"

namespace pocketeye {
namespace {

// The main dialog of a session logged in to a recorder with two I/O devices.
class MobileDlgIoTest : public testing::SessionFixture {
 protected:
  void SetUp() override {
    recorder->answer("QUERYIODEV", testing::kHallAndYard);
    recorder->answer("QUERYPINSTATE", "ZASP/1.0 200 OK\r\n\r\n");
    ASSERT_EQ(connectTo(testing::kHarrier32Login), 0);
    controller->setLogoutOnDestroy(false);
    // The live set starts the played camera, whose channel the connect worker opens and closes.
    engine_.startEngine();
  }

  void TearDown() override { engine_.stopEngine(); }

  void play(uint32_t cameraId) {
    dialog_.sendMessage(UM_SHOW_PAGES, kLiveTabSet,
                        reinterpret_cast<LParam>(new PlayRequest{0, cameraId}));
  }

  testing::HeadlessScreen screen_{{480, 640}};
  CShell shell_{screen_.system()};
  CChannelEngine engine_{screen_.system(), StatusPictureFolders{}};
  Settings settings_ = Settings::fromText("");
  // The main dialog's; the controller was lent the fixture's fake.
  CTextSession textSession_{screen_.system().fonts()};
  CMobileDlg dialog_{*controller, engine_, textSession_, settings_};
  testing::CModalScript script_;
};

TEST_F(MobileDlgIoTest, ThePlayedCameraChoosesTheIoDeviceOfItsId) {
  script_.then([this] {
    EXPECT_EQ(dialog_.ioPage().selectedItem(), 0);
    play(testing::kYardModule);
    EXPECT_EQ(dialog_.ioPage().selectedItem(), 1);
    play(77);
    EXPECT_EQ(dialog_.ioPage().selectedItem(), 1) << "no device of that ID";
    dialog_.sendMessage(WM_CLOSE);
  });
  EXPECT_EQ(dialog_.doModal(), IDCANCEL);
}

}  // namespace
}  // namespace pocketeye
