#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/dialog.h"
#include "gfx/dib_section.h"

namespace pocketeye {

class CDeviceContext;
class CImageButton;

// A dialog item drawn as an image button: its id and its pictures by resource number, in the
// order normal, focus, pressed, disabled.
struct ImageButtonSkin {
  int id = 0;
  std::array<uint16_t, 4> images{};
};

// A dialog painted from a skin background bitmap that hands the freshly painted background to
// its transparent controls (CImageButton, CTransparentStatic, CTransparentEdit and the page tab
// bar), so that they seem to lie on the skin.
class CBackgroundDlg : public CDialog {
 public:
  // The framework's plain erase, no skin.
  static constexpr int kNoBackground = -1;
  // The bitmap's source rectangle copied unscaled to the target rectangle.
  static constexpr int kCopyBackground = 0;
  // The source rectangle stretched onto the target rectangle.
  static constexpr int kStretchBackground = 1;

  explicit CBackgroundDlg(int templateId) : CDialog(templateId) {}

  // Replaces the background bitmap with the built-in bitmap of that number; a number that does
  // not load leaves none, and the background is then only the background colour.
  void setBackgroundBitmap(int number);
  const CDibSection* backgroundBitmap() const { return background_.get(); }
  void setBackgroundMode(int mode) { backgroundMode_ = mode; }
  int backgroundMode() const { return backgroundMode_; }

  // Adds the control to those that take their backdrop after every background paint; kind is
  // "STATIC", "BUTTON", "EDIT" or "TABCTRL". False, and nothing changes, for a control already
  // listed, one that takes no backdrop, or another kind.
  bool registerTransparentControl(CWnd& control, std::string_view kind);
  std::size_t transparentControlCount() const { return transparent_.size(); }
  // Binds the dialog's item to the button, gives it its pictures and registers it as a
  // "BUTTON"; false when the dialog has no such item.
  bool bindImageButton(CImageButton& button, const ImageButtonSkin& skin);

 protected:
  bool onInitDialog() override;
  bool onEraseBackground(CDeviceContext& dc) override;

  // Drawn over the background bitmap before the controls take their backdrop (pages draw their
  // CImageStatic pictures here). surface is in client coordinates.
  virtual void drawBackgroundExtras(CDeviceContext& surface);
  // Where the bitmap goes: the client rectangle unless a subclass says otherwise.
  virtual Rect backgroundTargetRect();
  // Which part of the bitmap: all of it (nothing without a bitmap).
  virtual Rect backgroundSourceRect();

 private:
  struct TransparentEntry {
    CWnd* control = nullptr;
    std::string kind;
  };

  void paintBackgroundBitmap(CDeviceContext& surface, const Rect& target, const Rect& source);
  void handBackdropToControls(const CDeviceContext& surface);

  std::unique_ptr<CDibSection> background_;
  int backgroundMode_ = kNoBackground;
  std::vector<TransparentEntry> transparent_;
};

}  // namespace pocketeye
