#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/mobile_dlg.h"
#include "pages/page_host.h"
#include "support/case_name.h"
#include "support/modal_script.h"
#include "windowing/program_messages.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::CModalScript;
using testing::PageHost;

constexpr int kGrid4x4 = 3;
constexpr int kOneCell = 0;

// A lost channel reopened by the main dialog's timer: without the live grid, and for the camera
// the live view plays, the one cell shows it; the live grid keeps the user's grid and page and
// leaves a channel it let go closed.
struct ReopenCase {
  const char* what;
  bool liveGrid;
  int played;  // the camera played before the channel was lost, or -1: the list set is shown
  int lost;
  int mode;
  int firstCellChannel;
};

void PrintTo(const ReopenCase& c, std::ostream* out) {
  *out << c.what;
}

class LiveGridReconnectTest : public ::testing::TestWithParam<ReopenCase> {
 protected:
  LiveGridReconnectTest() : host_({480, 640}, testing::camerasRecorder(6)) { host_.logIn(); }

  // Runs the main dialog over the logged-in session; the steps run once it is up.
  void run(bool liveGrid, const std::function<void(CMobileDlg&)>& steps) {
    const Settings settings = Settings::fromText(liveGrid ? "liveGrid = on\n" : "");
    CMobileDlg dialog(host_.session(), host_.engine(), host_.textSession(), settings);
    CModalScript script;
    script.then([&] { steps(dialog); });
    script.then([&] { dialog.sendMessage(WM_CLOSE); });
    dialog.doModal();
  }

  CVideoWall& wall() { return host_.engine().videoWall(); }

  PageHost host_;
};

TEST_P(LiveGridReconnectTest, TheLostChannelComesBackWhereItsViewWantsIt) {
  const ReopenCase& c = GetParam();
  run(c.liveGrid, [&](CMobileDlg& dialog) {
    if (c.played >= 0) {
      host_.engine().selectCell(c.played);
      dialog.cameraListPage().playSelected();
      host_.screen().settle();
      ASSERT_EQ(dialog.tabSet(), CMobileDlg::TabSet::kLive);
    }
    dialog.sendMessage(WM_CHANNEL_LOST, static_cast<WParam>(c.lost));
    dialog.sendMessage(WM_TIMER, CChannelSupervisor::kReopenTimer);
    // An open the connect worker's queue refused, still full of the grid's, is asked again.
    host_.pumpUntil([&] { return wall().mode() == c.mode; }, 5s);
    host_.pumpFor(300ms);
    EXPECT_EQ(wall().mode(), c.mode);
    EXPECT_EQ(wall().channelAtCell(0), c.firstCellChannel);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveGridReconnectTest,
    ::testing::Values(
        ReopenCase{"without the live grid the one cell shows it", false, -1, 4, kOneCell, 4},
        ReopenCase{"the live grid keeps its grid and page", true, -1, 4, kGrid4x4, 0},
        ReopenCase{"the played camera gets the live view's cell", true, 2, 2, kOneCell, 2},
        // The live view's one cell keeps showing the played camera.
        ReopenCase{"a channel the grid let go stays closed", true, 2, 3, kOneCell, 2}),
    [](const auto& row) { return caseName(row.param.what); });

}  // namespace
}  // namespace pocketeye
