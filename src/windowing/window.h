#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/drawing_rect.h"
#include "windowing/message_handler.h"
#include "windowing/window_handle.h"
#include "windowing/window_messages.h"
#include "windowing/window_types.h"

namespace pocketeye {

class CDeviceContext;
class CFont;

// A window as the user interface works with it: the object that handles its messages (virtual
// handlers in the spirit of MFC's message maps) and the calls that act on it. The window itself
// (class, id, style, text, rectangle, ...) lives in the window system's tree; an object without
// a window, or whose window is gone, has a null handle and its calls do nothing.
//
// Every call is for the user-interface thread, except postMessage.
class CWnd : public MessageHandler {
 public:
  CWnd() = default;
  // Destroys the window if it still exists.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A window of the class with this object as its handler. rect is in the parent's client
  // coordinates, or the screen's for a window without parent. The class's behaviour applies
  // when this object is of the class's type (a plain CWnd gets the default window's).
  bool create(std::string_view className, std::string_view text, uint32_t style, const Rect& rect,
              CWnd* parent, int id);
  // Destroys the window and its descendants, the descendants last, each getting WM_DESTROY.
  void destroyWindow();
  // Takes over an existing window, such as a dialog item made from a template: its messages
  // reach this object from now on, and onAttached runs. The object that handled it before is
  // dropped if the window system owned it. False when the window is unknown or already has an
  // object of ours.
  bool subclassWindow(WindowHandle window);
  // subclassWindow of this window's child with the id.
  bool subclassDlgItem(int id, CWnd& parent);

  WindowHandle handle() const { return handle_; }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  // The object that handles the window's messages; none for an unknown window.
  static CWnd* fromHandle(WindowHandle window);

  std::string className() const;
  int dlgCtrlId() const;
  CWnd* parent() const;
  CWnd* dlgItem(int id) const;
  // Direct children in Z order, the top one first.
  std::vector<CWnd*> children() const;

  intptr_t sendMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);
  // Any thread.
  bool postMessage(MessageId message, WParam wParam = 0, LParam lParam = 0) const;
  // To every descendant at any depth, parents before their children.
  void sendMessageToDescendants(MessageId message, WParam wParam = 0, LParam lParam = 0);

  void setWindowText(std::string_view text);
  std::string windowText() const;
  uint32_t style() const;
  void modifyStyle(uint32_t remove, uint32_t add);
  void setFont(const CFont* font, bool redraw = true);
  const CFont* font() const;

  // In screen coordinates.
  Rect windowRect() const;
  // 0, 0, width, height of the client area (the window less its border and scroll bars).
  Rect clientRect() const;
  Point clientToScreen(Point point) const;
  Rect clientToScreen(const Rect& rect) const;
  Point screenToClient(Point point) const;
  Rect screenToClient(const Rect& rect) const;
  // rect in the parent's client coordinates (the screen's without parent); sends WM_MOVE and,
  // when the size changed, WM_SIZE.
  void moveWindow(const Rect& rect, bool repaint = true);
  // Z order: put the window at the top of its siblings, or just below the given sibling.
  void bringToTop();
  void placeBelow(const CWnd& sibling);

  // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA, SW_MINIMIZE; gives whether it was visible.
  bool showWindow(int command);
  // Visible itself and every ancestor too.
  bool isWindowVisible() const;
  bool enableWindow(bool enable);
  bool isWindowEnabled() const;

  // In client coordinates; erase asks for WM_ERASEBKGND before WM_PAINT.
  void invalidate(bool erase = true);
  void invalidateRect(const Rect& rect, bool erase = true);
  // Paints now what is invalid in this window and the windows drawn over it.
  void updateWindow();

  // Gives the window that had the focus.
  WindowHandle setFocus();
  static CWnd* focus();
  void setCapture();
  static void releaseCapture();

  bool setTimer(uintptr_t id, uint32_t periodMs);
  bool killTimer(uintptr_t id);

  // The window's own scroll bars (SB_HORZ, SB_VERT) in its non-client area.
  void showScrollBar(int bar, bool show);
  bool scrollBarShown(int bar) const;
  void setScrollInfo(int bar, const ScrollInfo& info, bool redraw = true);
  ScrollInfo scrollInfo(int bar) const;
  // Sets the position, clamped to the range less the page; gives the position before.
  int setScrollPos(int bar, int position, bool redraw = true);
  int scrollPos(int bar) const;
  // Moves the children by dx, dy and invalidates the whole client area with erase.
  void scrollWindow(int dx, int dy);

  // The pre-translation hook: sees key and stylus messages bound for this window or one of its
  // descendants before they are dispatched; true consumes the message.
  virtual bool preTranslateMessage(Msg& message);

  // True where a tap should fall through to the window below, as for a window that answers
  // the platform's hit test with HTTRANSPARENT (a static without SS_NOTIFY, a tab control
  // outside its tabs). The point is in client coordinates.
  virtual bool transparentToStylusAt(Point) const { return false; }

  // The template the UI trace names this window and its items by: a dialog's own, none for
  // any other window (its items are named by the dialog that holds it).
  virtual std::optional<int> traceTemplateId() const { return std::nullopt; }

  // The class's behaviour for a message this object's handlers did not take (DefWindowProc
  // and, in the control classes, the control's own).
  virtual intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam);

 protected:
  // Dispatches to the handlers below; override it to take messages they do not cover, and pass
  // the rest on to the base class.
  virtual intptr_t windowProc(MessageId message, WParam wParam, LParam lParam);
  // defaultProc for the message being handled.
  intptr_t defaultCurrent();

  // Once the window is bound to this object by subclassWindow.
  virtual void onAttached() {}

  virtual int onCreate();
  virtual void onDestroy();
  virtual void onPaint(CDeviceContext& dc);
  // True when the background counts as erased.
  virtual bool onEraseBackground(CDeviceContext& dc);
  virtual void onSize(WParam type, int cx, int cy);
  virtual void onTimer(uintptr_t id);
  // A command or control notification; true when handled.
  virtual bool onCommand(WParam wParam, LParam lParam);
  virtual bool onNotify(NotifyHeader& header, LParam& result);
  virtual void onKeyDown(int key, LParam flags);
  virtual void onKeyUp(int key, LParam flags);
  virtual void onChar(char32_t codePoint);
  virtual void onLButtonDown(Point point);
  virtual void onLButtonUp(Point point);
  virtual void onLButtonDblClk(Point point);
  virtual void onMouseMove(Point point);
  // notches: away from the user positive; point in client coordinates. By default the parent
  // gets it.
  virtual void onMouseWheel(int notches, Point point);
  virtual void onSetFocus(WindowHandle previous);
  virtual void onKillFocus(WindowHandle next);
  virtual void onActivate(WParam state, WindowHandle other);
  virtual void onSettingChange(WParam flags);
  virtual void onHScroll(int code, int position, CWnd* scrollBar);
  virtual void onVScroll(int code, int position, CWnd* scrollBar);

  // The parent's side of owner-draw and control colours when the control did not take them.
  virtual void onDrawItem(int controlId, DrawItemStruct& item);
  virtual std::optional<CtlColorAnswer> onCtlColor(CDeviceContext& dc, CWnd& control,
                                                   MessageId kind);

  // Requests reflected from the parent to the control itself; true when the control handled
  // them, so that the parent's own handlers do not run.
  virtual bool onReflectedDrawItem(DrawItemStruct& item);
  virtual bool onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer);
  virtual bool onReflectedNotify(NotifyHeader& header, LParam& result);
  virtual bool onReflectedCommand(uint16_t code);

  // A control's request for its colours: the parent's answer (WM_CTLCOLOR*), none when the
  // parent leaves the control its own.
  std::optional<CtlColorAnswer> parentColors(CDeviceContext& dc, MessageId kind);

 private:
  friend class CWindowHandlers;
  friend class CWindowSystem;

  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) final;
  intptr_t dispatchDrawItem(LParam lParam);
  intptr_t dispatchCtlColor(MessageId message, WParam wParam, LParam lParam);
  intptr_t dispatchCommand(WParam wParam, LParam lParam);
  intptr_t dispatchNotify(LParam lParam);

  WindowHandle handle_;
  Msg current_;
  CtlColorAnswer ctlColorAnswer_;  // what a WM_CTLCOLOR* answer points to
};

}  // namespace pocketeye
