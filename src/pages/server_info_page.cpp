#include "pages/server_info_page.h"

#include "base/translation.h"
#include "protocol/session_controller.h"
#include "windowing/window_system.h"

namespace pocketeye {

const char* CServerInfoPage::version() {
  return POCKETEYE_VERSION;
}

// "Server Information\r\nAddress: %s\r\nPort: %d\r\n\r\nClient Information\r\nUsername: %s\r\n
// Camera Count: %d\r\nI/O Count: %d\r\nVersion: %s\r\n", composed piece by piece.
std::string CServerInfoPage::informationText(const std::string& address, int port,
                                             const std::string& userName, std::size_t cameraCount,
                                             std::size_t ioDeviceCount) {
  constexpr const char* kLineEnd = "\r\n";
  std::string text = tr("Server Information") + std::string(kLineEnd);
  text += trf("Address: {0}", address) + kLineEnd;
  text += trf("Port: {0}", port) + kLineEnd;
  text += kLineEnd;
  text += tr("Client Information") + std::string(kLineEnd);
  text += trf("Username: {0}", userName) + kLineEnd;
  text += trf("Camera Count: {0}", cameraCount) + kLineEnd;
  text += trf("I/O Count: {0}", ioDeviceCount) + kLineEnd;
  text += trf("Version: {0}", version()) + kLineEnd;
  return text;
}

// It names no focus controls: the tab bar falls back to its first child.
CServerInfoPage::CServerInfoPage(const CSessionController& session)
    : CTabPage(kPortraitTemplate), session_(session) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
}

CServerInfoPage::~CServerInfoPage() {
  destroyWindow();
}

bool CServerInfoPage::onInitDialog() {
  const bool focusFirst = CTabPage::onInitDialog();
  if (backdrop_.subclassDlgItem(kBackdropId, *this)) backdrop_.setImage(kBackdropImage);
  if (text_.subclassDlgItem(kTextId, *this)) {
    registerTransparentControl(text_, "EDIT");
    text_.setWindowText(informationText(session_.address(), session_.port(), session_.userName(),
                                        session_.cameraCount(), session_.ioDevices().size()));
  }
  return focusFirst;
}

// The text is for reading only: a tap on it leaves the focus with the page.
bool CServerInfoPage::onCommand(WParam wParam, LParam lParam) {
  if (loWord(wParam) == kTextId && hiWord(wParam) == EN_SETFOCUS) {
    setFocus();
    return true;
  }
  return CTabPage::onCommand(wParam, lParam);
}

// Nothing on the page takes keys, and the tab bar hands its Up to the page's first child: a
// direction key leads back to the tab bar instead of leaving the keys nowhere to go.
bool CServerInfoPage::preTranslateMessage(Msg& message) {
  const auto key = static_cast<int>(message.wParam);
  const bool direction = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  CWnd* focused = CWnd::focus();
  if (message.message == WM_KEYDOWN && direction && focused != nullptr &&
      (focused == this || focused->parent() == this)) {
    if (CWnd* tabBar = parent()) {
      tabBar->setFocus();
      return true;
    }
  }
  return CTabPage::preTranslateMessage(message);
}

void CServerInfoPage::onSize(WParam type, int cx, int cy) {
  CTabPage::onSize(type, cx, cy);
  applyScrollBarRule();
}

void CServerInfoPage::applyScrollBarRule() {
  if (!text_.handle() || (orientation() != kPortrait && orientation() != kLandscape)) return;
  const Size screen = CWindowSystem::current().screen();
  const bool small = screen.cx <= kSmallScreenSide || screen.cy <= kSmallScreenSide;
  if (orientation() == kLandscape && !small) {
    text_.modifyStyle(0, WS_VSCROLL);
  } else {
    text_.modifyStyle(WS_VSCROLL, 0);
  }
}

void CServerInfoPage::drawBackgroundExtras(CDeviceContext& surface) {
  backdrop_.drawOnParent(surface);
}

}  // namespace pocketeye
