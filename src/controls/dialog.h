#pragma once

#include <memory>
#include <optional>

#include "gfx/font.h"
#include "resources/dialog_template.h"
#include "windowing/window.h"

namespace pocketeye {

struct WindowNode;

// A dialog made from a built-in template: modal (doModal until endDialog) or a modeless child.
// Its items are windows of the template's classes, each handled by the class's default object
// until the program binds an object of its own to it (subclassDlgItem).
class CDialog : public CWnd {
 public:
  static constexpr const char* kClassName = "#32770";

  explicit CDialog(int templateId) : templateId_(templateId) {}

  // Runs the dialog until endDialog and gives the code passed to it; -1 when the template is
  // missing or does not parse. The owner is disabled meanwhile.
  int doModal(CWnd* owner = nullptr);
  // A modeless child dialog of the parent, created hidden; its owner shows and sizes it.
  bool createModeless(CWnd& parent);
  void endDialog(int result);
  bool ended() const { return ended_; }

  int templateId() const { return templateId_; }
  void setTemplateId(int templateId) { templateId_ = templateId; }
  // The template the dialog is laid out from now; a dialog that follows the screen's
  // orientation switches between two.
  virtual int currentTemplateId() const { return templateId_; }
  std::optional<int> traceTemplateId() const override { return currentTemplateId(); }
  // Dialog units to pixels with the template's font, as MapDialogRect does.
  Rect mapDialogRect(const Rect& units) const;
  Size dialogBaseUnits() const { return baseUnits_; }
  const DialogTemplate* dialogTemplate() const;

  bool preTranslateMessage(Msg& message) override;

 protected:
  // After the items exist; true lets the dialog put the focus on its first tab stop.
  virtual bool onInitDialog();
  virtual void onOK();
  virtual void onCancel();
  // IDOK and IDCANCEL go to onOK and onCancel; a subclass passes the commands it does not
  // handle on to this.
  bool onCommand(WParam wParam, LParam lParam) override;

  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  bool onEraseBackground(CDeviceContext& dc) override;

 private:
  bool build(const DialogTemplate& dialog, uint32_t style, WindowHandle parent);
  void createItems(const DialogTemplate& dialog);
  void openTemplateFont(const DialogTemplate& dialog);
  void focusFirstTabStop();
  bool handleDialogKey(const Msg& message);
  bool focusWantsKey(int key) const;
  void moveFocus(bool backwards);
  std::vector<WindowHandle> tabStops() const;
  bool usableInside(const WindowNode& node) const;
  bool isChildDialog() const;

  int templateId_;
  std::optional<DialogTemplate> template_;
  std::optional<CFont> font_;
  Size baseUnits_{4, 8};
  bool ended_ = false;
  int result_ = 0;
};

// DDX_Check: moves a check box's state into value (saving) or value into the check box.
void ddxCheck(bool saving, CWnd& dialog, int id, int& value);

}  // namespace pocketeye
