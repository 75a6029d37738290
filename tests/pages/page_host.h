#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "integration/sim_configs.h"
#include "media/channel_engine.h"
#include "pages/play_request.h"
#include "pages/tab_page.h"
#include "protocol/password_key.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/recorder_sim_process.h"
#include "support/sim_switch.h"
#include "textsession/text_session.h"
#include "windowing/window.h"

namespace pocketeye::testing {

using namespace std::chrono_literals;

inline constexpr uint32_t kFirstCameraId = 100;

inline nlohmann::json camerasRecorder(int cameras) {
  return numberedCameras(cameras, kFirstCameraId);
}

// The main dialog as a page sees it: a top-level window below the shell's task bar with a
// stand-in of the tab bar, the page's parent. It keeps the play requests posted to it.
class CMainDialogStandIn : public CWnd {
 public:
  std::vector<PlayRequest> played;

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == UM_SHOW_PAGES && wParam == kLiveTabSet) {
      const std::unique_ptr<PlayRequest> request(reinterpret_cast<PlayRequest*>(lParam));
      played.push_back(*request);
      return 0;
    }
    return CWnd::windowProc(message, wParam, lParam);
  }
};

// A session logged in to recorder-sim, the channel engine on a headless screen with its shell,
// and a host for one page, prepared as the main dialog prepares its pages.
class PageHost {
 public:
  static constexpr std::chrono::milliseconds kPatience = 20s;

  PageHost(Size screen, const nlohmann::json& recorder)
      : screen_(screen),
        shell_(screen_.system()),
        sim_(recorder),
        textSession_(screen_.system().fonts()),
        session_("0123ABCD-0000-0000-0000-000000000000", &textSession_) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine_ = std::make_unique<CChannelEngine>(
        screen_.system(), CStatusPictures::defaultFolders(Settings::fromText("")));
    engine_->setClientGuid(session_.clientGuid());
  }
  ~PageHost() { engine_->stopEngine(); }

  // Logs in, hands every camera's snapshot to the engine as the login screen does and starts
  // the engine.
  void logIn() {
    session_.prepare("127.0.0.1", sim_.port(), "admin", "s3cret",
                     PasswordKey::fromText(kSimPasswordKey));
    ASSERT_TRUE(session_.connect());
    for (std::size_t index = 0; index < session_.cameraCount(); ++index) {
      CCamera& camera = *session_.camera(index);
      static_cast<void>(camera.fetchSnapshot());
      engine_->showSnapshot(camera.snapshot(), static_cast<int32_t>(index));
    }
    engine_->videoWall().setChannelCount(static_cast<int>(session_.cameraCount()));
    engine_->startEngine();
  }

  // The page as a hidden modeless child of the tab bar, then shown over the page area.
  void create(CTabPage& page, bool keyNavigation) {
    const Size size = screen_.system().screen();
    const int top = CFullScreenDlg::taskBarOffset(size);
    ASSERT_TRUE(main_.create("Frame", "", WS_VISIBLE, {0, top, size.cx, size.cy}, nullptr, 0));
    ASSERT_TRUE(tabBar_.create("Frame", "", WS_CHILD | WS_VISIBLE, {0, 0, size.cx, size.cy - top},
                               &main_, 1069));
    page.setFullScreenFlags(12);
    page.setBackgroundMode(CBackgroundDlg::kStretchBackground);
    page.setOrientationBackground(481, CSizeAwareDlg::kPortrait);
    page.setOrientationBackground(481, CSizeAwareDlg::kLandscape);
    page.setKeyNavigation(keyNavigation);
    ASSERT_TRUE(page.createModeless(tabBar_));
    page.moveWindow(pageArea());
    page.showWindow(SW_SHOW);
    screen_.settle();
  }

  // The screen below the shell's task bar, less a row of tabs at the bottom.
  Rect pageArea() {
    const Size size = screen_.system().screen();
    return {0, 0, size.cx, (size.cy - CFullScreenDlg::taskBarOffset(size)) * 7 / 8};
  }

  // Runs the user-interface thread's loop until the condition holds.
  template <typename Condition>
  bool pumpUntil(Condition condition, std::chrono::milliseconds patience = kPatience) {
    return screen_.settleUntil(condition, patience);
  }

  // Runs the loop for a while whatever happens.
  void pumpFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  }

  void switchSim(const std::string& header) { switchRecorderSim(sim_.port(), header); }

  // The recorder's requests of the method, optionally only those naming the camera.
  std::vector<nlohmann::json> requests(const std::string& method, int camera = -1) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& request : sim_.requests()) {
      if (request["kind"] != "request" || request["method"] != method) continue;
      // Appended: GCC 12 at -O3 warns falsely (-Wrestrict, -Wstringop-overflow) on "literal" + a
      // temporary string.
      const std::string id =
          std::string("#").append(std::to_string(kFirstCameraId + static_cast<uint32_t>(camera)));
      if (camera >= 0 && request["url"].get<std::string>().find(id + "_") == std::string::npos)
        continue;
      found.push_back(request);
    }
    return found;
  }

  HeadlessScreen& screen() { return screen_; }
  CSessionController& session() { return session_; }
  CTextSession& textSession() { return textSession_; }
  CChannelEngine& engine() { return *engine_; }
  CMainDialogStandIn& mainDialog() { return main_; }
  CWnd& tabBar() { return tabBar_; }

 private:
  HeadlessScreen screen_;
  CShell shell_;
  RecorderSimProcess sim_;
  CTextSession textSession_;
  CSessionController session_;
  std::unique_ptr<CChannelEngine> engine_;
  CMainDialogStandIn main_;
  CWnd tabBar_;
};

}  // namespace pocketeye::testing
