#pragma once

#include <string>

#include "pages/tab_page.h"
#include "ui/image_static.h"
#include "ui/transparent_edit.h"

namespace pocketeye {

class CSessionController;

// The main dialog's page of where the client is connected and who it is: read-only text over
// its backdrop, composed once when the page is made after the login.
class CServerInfoPage : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 161;
  static constexpr int kLandscapeTemplate = 172;
  static constexpr int kTextId = 1054;
  static constexpr int kBackdropId = 1111;
  static constexpr uint16_t kBackdropImage = 672;  // ServerInfoPage\sever_info_bg.png
  // The text gets a scroll bar only in landscape on screens whose sides both exceed this.
  static constexpr int kSmallScreenSide = 320;

  // The program's own version, as the build names it.
  static const char* version();
  // The nine lines of the page: where the client is connected, as the user typed it, and what
  // the recorder reported.
  static std::string informationText(const std::string& address, int port,
                                     const std::string& userName, std::size_t cameraCount,
                                     std::size_t ioDeviceCount);

  explicit CServerInfoPage(const CSessionController& session);
  ~CServerInfoPage() override;

  CTransparentEdit& textControl() { return text_; }

  bool preTranslateMessage(Msg& message) override;

 protected:
  bool onInitDialog() override;
  bool onCommand(WParam wParam, LParam lParam) override;
  void onSize(WParam type, int cx, int cy) override;
  void drawBackgroundExtras(CDeviceContext& surface) override;

 private:
  void applyScrollBarRule();

  const CSessionController& session_;
  CTransparentEdit text_;
  CImageStatic backdrop_;
};

}  // namespace pocketeye
