#pragma once

#include <functional>
#include <vector>

#include "ui/size_aware_dlg.h"

namespace pocketeye::testing {

// A size-aware dialog on the login templates (131 portrait, 133 landscape) whose input panel the
// test raises, which runs the test's steps once it is shown, and which writes down the commands
// and the custom hooks' calls.
class CProbeDialog : public CSizeAwareDlg {
 public:
  static constexpr int kPortraitTemplate = 131;
  static constexpr int kLandscapeTemplate = 133;
  static constexpr int kBackground = 481;
  static constexpr MessageId kRunSteps = WM_APP + 1;

  CProbeDialog() : CSizeAwareDlg(kPortraitTemplate) {
    setTemplate(kPortraitTemplate, kPortrait);
    setTemplate(kLandscapeTemplate, kLandscape);
    setOrientationBackground(kBackground, kPortrait);
    setOrientationBackground(kBackground, kLandscape);
    setBackgroundMode(kStretchBackground);
  }

  bool inputPanelUp = false;
  // Run from the dialog's own loop after the initialisation's posted work; then it ends.
  std::function<void(CProbeDialog&)> whileShown;
  // Where the navigation puts the focus when it reaches a custom id.
  std::function<CWnd*(int)> focusTarget;
  std::vector<int> clicked;
  std::vector<int> customKeys;

  void finish() { CDialog::onOK(); }

 protected:
  bool onInitDialog() override {
    const bool focusFirst = CSizeAwareDlg::onInitDialog();
    if (whileShown) postMessage(kRunSteps);
    return focusFirst;
  }
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message != kRunSteps) return CSizeAwareDlg::windowProc(message, wParam, lParam);
    whileShown(*this);
    finish();
    return 0;
  }
  bool onCommand(WParam wParam, LParam lParam) override {
    if (hiWord(wParam) == BN_CLICKED) clicked.push_back(loWord(wParam));
    return CSizeAwareDlg::onCommand(wParam, lParam);
  }
  bool inputPanelShown() const override { return inputPanelUp; }
  // Takes and consumes the key-ups of the custom controls; key-downs go on to the table.
  bool customKeyHandler(const Msg& message, int controlId, bool& handled) override {
    customKeys.push_back(controlId);
    handled = message.message == WM_KEYUP;
    return handled;
  }
  CWnd* customFocusTarget(int controlId) override {
    return focusTarget ? focusTarget(controlId) : nullptr;
  }
};

}  // namespace pocketeye::testing
