#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/desktop_notices.h"
#include "app/session_place.h"
#include "media/channel_supervisor.h"
#include "pages/camera_list_page.h"
#include "pages/io_page2.h"
#include "pages/live_view_page.h"
#include "pages/page_tab_ctrl.h"
#include "pages/server_info_page.h"
#include "ui/image_button.h"
#include "ui/size_aware_dlg.h"

namespace pocketeye {

class CChannelEngine;
class CDesktopNotifier;
class CSessionController;
class CTextSession;
class Settings;
struct PlayRequest;

// The screen of a logged-in session: the four pages in a skinned tab bar, as the list set
// (camera list, I/O, server information) or the live set (live view instead of the camera
// list), and the log-out key. The channel engine tells it of lost channels, which it opens again
// every 15 seconds, and the text session of the recorder's notices, which end the session with
// a message; from the notice on nothing more goes out under that session until the logout.
// While the user works in another program the desktop hears of those too (through the
// notifier, when there is one). Ends with IDOK to go back to the login screen, IDCANCEL to end
// the program, and, with the setting relogin, kLogInAgain after the notice of a lost
// connection, to log in again by itself and come back to leftAt().
class CMobileDlg : public CSizeAwareDlg {
 public:
  static constexpr int kPortraitTemplate = 195;
  static constexpr int kLandscapeTemplate = 196;
  static constexpr int kBackgroundBitmap = 481;
  static constexpr uint32_t kFullScreenFlags = 13;
  static constexpr uint32_t kPageFullScreenFlags = 12;
  static constexpr int kTabBarId = 1069;
  static constexpr int kLogOutId = 1100;
  static constexpr std::array<int, 3> kTabRectangleIds{1106, 1107, 1108};
  static constexpr const char* kTitle = "ZAVO Pocketeye";
  static constexpr const char* kLiveProfile = "Minimum";
  static constexpr int kLogInAgain = 4;  // IDRETRY

  enum class TabSet { kNone, kList, kLive };

  // The text session is the one the session controller was lent.
  CMobileDlg(CSessionController& session, CChannelEngine& engine, CTextSession& textSession,
             const Settings& settings, CDesktopNotifier* notifier = nullptr);
  ~CMobileDlg() override;

  TabSet tabSet() const { return tabSet_; }
  CPageTabCtrl& tabBar() { return tabBar_; }
  CImageButton& logOutButton() { return logOut_; }
  CCameraListPage& cameraListPage() { return cameraList_; }
  CLiveViewPage& liveViewPage() { return liveView_; }
  CIOPage2& ioPage() { return io_; }
  CServerInfoPage& serverInfoPage() { return serverInfo_; }
  const CChannelSupervisor& supervisor() const { return supervisor_; }
  // Before the dialog runs: the place the last session was lost at, to come back to.
  void resumeAt(const SessionPlace& place) { resumeAt_ = place; }
  // Where the user was when the recorder's notice came.
  const SessionPlace& leftAt() const { return leftAt_; }

 protected:
  bool onInitDialog() override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  bool onCommand(WParam wParam, LParam lParam) override;
  void onSize(WParam type, int cx, int cy) override;
  void onTimer(uintptr_t id) override;
  void onSetFocus(WindowHandle previous) override;
  bool customKeyHandler(const Msg& message, int controlId, bool& handled) override;

 private:
  void createPages();
  void preparePage(CTabPage& page, bool keyNavigation);
  void bindControls();
  void loadLogOutImages();
  void listenToNotices();
  void showPages(WParam tabSet, LParam request);
  void removeAllTabs();
  void addTabSet(TabSet set);
  void placeTabs();
  void onKicked(int32_t reason);
  SessionPlace placeNow();
  void quietSession();
  void comeBackTo(const SessionPlace& place);
  void endSession(int result = IDOK);
  bool reopenChannel(int32_t channel);
  Rect tabRectangle(std::size_t tab) const;

  CSessionController& session_;
  CChannelEngine& engine_;
  CTextSession& textSession_;
  CCameraListPage cameraList_;
  CLiveViewPage liveView_;
  CIOPage2 io_;
  CServerInfoPage serverInfo_;
  CPageTabCtrl tabBar_;
  CImageButton logOut_;
  CChannelSupervisor supervisor_;
  CDesktopNotices notices_;
  const bool relogin_;
  TabSet tabSet_ = TabSet::kNone;
  bool kicked_ = false;
  std::optional<SessionPlace> resumeAt_;
  SessionPlace leftAt_;
};

}  // namespace pocketeye
