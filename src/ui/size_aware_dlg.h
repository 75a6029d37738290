#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "gfx/font.h"
#include "ui/full_screen_dlg.h"
#include "ui/navigation_table.h"

namespace pocketeye {

// The base of every dialog and page: it follows the screen's orientation with a template and a
// background for portrait and for landscape, gives all its controls one font sized for the
// screen, shows scroll bars when the controls reach beyond the client area, and moves the focus
// between controls with the direction keys by a navigation table. OK does nothing and cancel
// minimises; the dialogs end themselves through CDialog::onOK.
class CSizeAwareDlg : public CFullScreenDlg {
 public:
  static constexpr int kPortrait = 0;
  static constexpr int kLandscape = 1;
  static constexpr int kUnknownOrientation = 3;
  static constexpr int kLinePoints = 16;  // one scroll line

  // 9 points when a side of the screen is 320 pixels or less, else 10.
  static int dialogFontPoints(Size screen);
  // Landscape when the width is at least the height (a square screen too).
  static int orientationOf(Size screen);

  explicit CSizeAwareDlg(int templateId) : CFullScreenDlg(templateId) {}

  // An orientation other than 0 or 1 is ignored.
  void setTemplate(int templateId, int orientation);
  void setOrientationBackground(int bitmapId, int orientation);
  int templateFor(int orientation) const;
  // The two templates and one background bitmap for both orientations, drawn in the mode.
  void setTemplates(int portraitTemplate, int landscapeTemplate);
  void setBackground(int bitmapId, int mode);
  // The template of the current orientation (the portrait one while it is not known yet).
  int currentTemplateId() const override;

  void setScrollable(bool scrollable) { scrollable_ = scrollable; }
  bool scrollable() const { return scrollable_; }
  void setKeyNavigation(bool on) { keyNavigation_ = on; }
  void loadNavigationTable(std::span<const NavigationEntry> entries) { navigation_.load(entries); }
  // A control whose keys (customKeyHandler) and focus (customFocusTarget) the subclass handles.
  void addCustomId(int controlId) { customIds_.push_back(controlId); }

  int orientation() const { return orientation_; }
  int previousOrientation() const { return previousOrientation_; }
  const CFont* dialogFont() const { return font_ ? &*font_ : nullptr; }
  Size dotsPerInch() const { return dotsPerInch_; }
  // The sum of every scroll so far, in pixels the content moved.
  Point scrollOffset() const { return scrollOffset_; }

  bool preTranslateMessage(Msg& message) override;

 protected:
  bool onInitDialog() override;
  int onCreate() override;
  void onSize(WParam type, int cx, int cy) override;
  void onHScroll(int code, int position, CWnd* scrollBar) override;
  void onVScroll(int code, int position, CWnd* scrollBar) override;
  void onSettingChange(WParam flags) override;
  void onOK() override;
  void onCancel() override;
  Rect backgroundSourceRect() override;

  // For a custom control: true consumes the key; handled says the subclass dealt with it,
  // otherwise the key goes through the class handling and the navigation table as any other.
  virtual bool customKeyHandler(const Msg& message, int controlId, bool& handled);
  // The window that takes the focus when the navigation reaches a custom id; none leaves it.
  virtual CWnd* customFocusTarget(int controlId);
  // Whether the input panel is up: then a rotation leaves the controls where they are.
  virtual bool inputPanelShown() const;

 private:
  bool isCustomId(int controlId) const;
  void traceTurn() const;
  bool handleNavigationKey(const Msg& message);
  static bool isBackKeyInEdit(CWnd& focused, const Msg& message);
  bool classTakesKey(CWnd& focused, const Msg& message);
  bool editTakesKey(CWnd& edit, const Msg& message);
  bool moveFocus(int fromId, int key);

  void readDotsPerInch();
  void applyDialogFont();
  void updateScrollBars();
  void scroll(int bar, int code, int trackPosition);
  void scrollContent(int dx, int dy);
  void scrollBackToOrigin();

  std::array<int, 2> templateIds_{0, 0};
  std::array<int, 2> backgroundIds_{0, 0};
  bool scrollable_ = false;
  bool keyNavigation_ = false;
  int orientation_ = kUnknownOrientation;
  int previousOrientation_ = kUnknownOrientation;
  std::optional<CFont> font_;
  Size dotsPerInch_{0, 0};
  Point scrollOffset_;
  std::vector<int> customIds_;
  CNavigationTable navigation_;
};

}  // namespace pocketeye
