#pragma once

#include <string>

#include "controls/edit.h"
#include "ui/backdrop.h"
#include "ui/transparent_control.h"

namespace pocketeye {

// An edit drawn over the background it lies on: the text from the first visible line on, so a
// scrolled read-only edit shows its visible part over the skin. A password edit shows one '*'
// for each character. A read-only edit that has the focus, which shows no caret, glows in the
// skin's focus colour with its text in white, as the skinned keys show theirs.
class CTransparentEdit : public CEdit, public TransparentControl {
 public:
  static constexpr char kPasswordMask = '*';
  static constexpr ColorRef kFocusAccent = rgb(0x4F, 0xC2, 0xFF);  // the skin's accent
  static constexpr ColorRef kFocusText = rgb(0xFF, 0xFF, 0xFF);

  void captureBackground(const CDeviceContext& surface) override;
  // The window text from the character after the first visible line's count of line feeds.
  std::string visibleText();

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  bool onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) override;
  void focusGained() override;

 private:
  bool showsFocus() const;
  void highlight(CDeviceContext& dc) const;

  CBackdrop backdrop_;
};

}  // namespace pocketeye
