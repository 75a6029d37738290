#pragma once

#include <array>
#include <string>

#include "ui/image_button.h"
#include "ui/size_aware_dlg.h"
#include "ui/transparent_static.h"

namespace pocketeye {

// Asks for the installation's password key when none is set: one masked field, with OK and
// Cancel in the login screen's skin. OK (or Enter) takes only 12 printable ASCII characters; for
// anything else the reason shows under the field and the dialog stays. Cancel, Back (Escape)
// and closing end it without a key.
class CPasswordKeyDlg : public CSizeAwareDlg {
 public:
  static constexpr int kPortraitTemplate = 201;
  static constexpr int kLandscapeTemplate = 202;
  static constexpr int kBackgroundBitmap = 481;
  static constexpr uint32_t kFullScreenFlags = 12;

  static constexpr int kTitleId = 1201;
  static constexpr int kExplanationId = 1202;
  static constexpr int kKeyId = 1203;
  static constexpr int kReasonId = 1204;
  static constexpr int kOkId = 1205;
  static constexpr int kCancelId = 1206;

  explicit CPasswordKeyDlg(CWnd& caller);
  ~CPasswordKeyDlg() override;

  // The modal run over the caller: IDOK with a key, IDCANCEL without.
  int run() { return doModal(&caller_); }
  const std::string& key() const { return key_; }
  // What the dialog said about the last key refused; empty before any.
  std::string reason() const;

 protected:
  bool onInitDialog() override;
  bool onCommand(WParam wParam, LParam lParam) override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  void onSize(WParam type, int cx, int cy) override;
  void onOK() override;
  void onCancel() override;

 private:
  void loadSkin();
  void accept();

  CWnd& caller_;
  std::string key_;
  std::string reason_;  // the label's text, which a relayout resets to the template's
  std::array<CImageButton, 2> buttons_;       // OK, cancel
  std::array<CTransparentStatic, 3> labels_;  // title, explanation, reason
};

}  // namespace pocketeye
