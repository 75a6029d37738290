#include "windowing/window.h"

#include "gfx/device_context.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

CWindowSystem& system() {
  return CWindowSystem::current();
}

WindowHandle handleFromLParam(LParam value) {
  return WindowHandle{static_cast<uint64_t>(value)};
}

}  // namespace

CWnd::~CWnd() {
  if (handle_ && CWindowSystem::exists()) {
    const WindowNode* node = system().node(handle_);
    if (node != nullptr && node->handler == this) system().destroyWindow(handle_);
  }
}

bool CWnd::create(std::string_view className, std::string_view text, uint32_t style,
                  const Rect& rect, CWnd* parent, int id) {
  if (handle_) return false;
  const WindowHandle parentHandle = parent != nullptr ? parent->handle() : WindowHandle{};
  return static_cast<bool>(
      system().createWindow(className, text, style, rect, parentHandle, id, this));
}

void CWnd::destroyWindow() {
  if (handle_) system().destroyWindow(handle_);
}

bool CWnd::subclassWindow(WindowHandle window) {
  return system().subclassWindow(window, *this);
}

bool CWnd::subclassDlgItem(int id, CWnd& parent) {
  CWnd* item = parent.dlgItem(id);
  return item != nullptr && subclassWindow(item->handle());
}

CWnd* CWnd::fromHandle(WindowHandle window) {
  if (!CWindowSystem::exists()) return nullptr;
  const WindowNode* node = system().node(window);
  return node != nullptr ? node->handler : nullptr;
}

std::string CWnd::className() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? node->className : std::string{};
}

int CWnd::dlgCtrlId() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? node->id : 0;
}

CWnd* CWnd::parent() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? fromHandle(node->parent) : nullptr;
}

CWnd* CWnd::dlgItem(int id) const {
  const WindowNode* node = system().node(handle_);
  if (node == nullptr) return nullptr;
  for (const WindowHandle child : node->children) {
    const WindowNode* item = system().node(child);
    if (item != nullptr && item->id == id) return item->handler;
  }
  return nullptr;
}

std::vector<CWnd*> CWnd::children() const {
  std::vector<CWnd*> found;
  const WindowNode* node = system().node(handle_);
  if (node == nullptr) return found;
  for (const WindowHandle child : node->children) {
    if (CWnd* window = fromHandle(child)) found.push_back(window);
  }
  return found;
}

intptr_t CWnd::sendMessage(MessageId message, WParam wParam, LParam lParam) {
  return handle_ ? system().send(handle_, message, wParam, lParam) : 0;
}

bool CWnd::postMessage(MessageId message, WParam wParam, LParam lParam) const {
  return PostMessage(handle_, message, wParam, lParam);
}

void CWnd::sendMessageToDescendants(MessageId message, WParam wParam, LParam lParam) {
  std::vector<WindowHandle> descendants;
  system().tree().forEachDescendant(handle_, [&descendants, this](WindowNode& node) {
    if (node.handle != handle_) descendants.push_back(node.handle);
  });
  for (const WindowHandle window : descendants)
    system().send(window, message, wParam, lParam);
}

void CWnd::setWindowText(std::string_view text) {
  const std::string copy(text);
  sendMessage(WM_SETTEXT, 0, toLParam(copy.c_str()));
}

std::string CWnd::windowText() const {
  std::string text;
  if (handle_) system().send(handle_, WM_GETTEXT, 0, toLParam(&text));
  return text;
}

uint32_t CWnd::style() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? node->style : 0;
}

void CWnd::modifyStyle(uint32_t remove, uint32_t add) {
  if (handle_) system().setStyle(handle_, (style() & ~remove) | add);
}

void CWnd::setFont(const CFont* font, bool redraw) {
  sendMessage(WM_SETFONT, toWParam(font), redraw ? 1 : 0);
}

const CFont* CWnd::font() const {
  if (!handle_) return nullptr;
  return fromLParam<const CFont*>(system().send(handle_, WM_GETFONT));
}

Rect CWnd::windowRect() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? system().tree().windowRectOnScreen(*node) : Rect{};
}

Rect CWnd::clientRect() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr ? system().tree().clientRect(*node) : Rect{};
}

Point CWnd::clientToScreen(Point point) const {
  const WindowNode* node = system().node(handle_);
  if (node == nullptr) return point;
  const Point origin = system().tree().clientOriginOnScreen(*node);
  return {point.x + origin.x, point.y + origin.y};
}

Rect CWnd::clientToScreen(const Rect& rect) const {
  const Point origin = clientToScreen(Point{});
  return rect.offset(origin.x, origin.y);
}

Point CWnd::screenToClient(Point point) const {
  const Point origin = clientToScreen(Point{});
  return {point.x - origin.x, point.y - origin.y};
}

Rect CWnd::screenToClient(const Rect& rect) const {
  const Point origin = clientToScreen(Point{});
  return rect.offset(-origin.x, -origin.y);
}

void CWnd::moveWindow(const Rect& rect, bool repaint) {
  if (handle_) system().moveWindow(handle_, rect, repaint);
}

void CWnd::bringToTop() {
  if (!handle_) return;
  system().tree().bringToTop(handle_);
  invalidate();
}

void CWnd::placeBelow(const CWnd& sibling) {
  if (!handle_) return;
  system().tree().placeBelow(handle_, sibling.handle());
  if (sibling.handle()) system().invalidate(sibling.handle(), std::nullopt, true);
  invalidate();
}

bool CWnd::showWindow(int command) {
  return handle_ && system().showWindow(handle_, command);
}

bool CWnd::isWindowVisible() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr && system().tree().visibleWithAncestors(*node);
}

bool CWnd::enableWindow(bool enable) {
  return handle_ && system().enableWindow(handle_, enable);
}

bool CWnd::isWindowEnabled() const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr && (node->style & WS_DISABLED) == 0;
}

void CWnd::invalidate(bool erase) {
  if (handle_) system().invalidate(handle_, std::nullopt, erase);
}

void CWnd::invalidateRect(const Rect& rect, bool erase) {
  if (handle_) system().invalidate(handle_, rect, erase);
}

void CWnd::updateWindow() {
  if (handle_) system().paintInvalid();
}

WindowHandle CWnd::setFocus() {
  return system().setFocus(handle_);
}

CWnd* CWnd::focus() {
  return fromHandle(system().focus());
}

void CWnd::setCapture() {
  system().setCapture(handle_);
}

void CWnd::releaseCapture() {
  system().releaseCapture();
}

bool CWnd::setTimer(uintptr_t id, uint32_t periodMs) {
  return handle_ && system().setTimer(handle_, id, periodMs);
}

bool CWnd::killTimer(uintptr_t id) {
  return handle_ && system().killTimer(handle_, id);
}

void CWnd::showScrollBar(int bar, bool show) {
  WindowNode* node = system().node(handle_);
  if (node == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return;
  const size_t index = static_cast<size_t>(bar);
  if (node->scrollShown[index] == show) return;
  node->scrollShown[index] = show;
  const Rect client = system().tree().clientRect(*node);
  system().invalidate(handle_, std::nullopt, true);
  system().send(handle_, WM_SIZE, SIZE_RESTORED,
                static_cast<LParam>(makeWParam(static_cast<uint16_t>(client.width()),
                                               static_cast<uint16_t>(client.height()))));
}

bool CWnd::scrollBarShown(int bar) const {
  const WindowNode* node = system().node(handle_);
  return node != nullptr && (bar == SB_HORZ || bar == SB_VERT) &&
         node->scrollShown[static_cast<size_t>(bar)];
}

void CWnd::setScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
  WindowNode* node = system().node(handle_);
  if (node == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return;
  node->scroll[static_cast<size_t>(bar)] = info;
  setScrollPos(bar, info.position, redraw);
}

ScrollInfo CWnd::scrollInfo(int bar) const {
  const WindowNode* node = system().node(handle_);
  if (node == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return {};
  return node->scroll[static_cast<size_t>(bar)];
}

int CWnd::setScrollPos(int bar, int position, bool redraw) {
  WindowNode* node = system().node(handle_);
  if (node == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollInfo& info = node->scroll[static_cast<size_t>(bar)];
  const int previous = info.position;
  const int page = static_cast<int>(info.page);
  const int last = std::max(info.minimum, info.maximum - std::max(page - 1, 0));
  info.position = std::clamp(position, info.minimum, last);
  info.trackPosition = info.position;
  if (redraw) system().invalidate(handle_, std::nullopt, true);
  return previous;
}

int CWnd::scrollPos(int bar) const {
  return scrollInfo(bar).position;
}

void CWnd::scrollWindow(int dx, int dy) {
  for (CWnd* child : children()) {
    WindowNode* node = system().node(child->handle());
    if (node != nullptr) system().moveWindow(child->handle(), node->rect.offset(dx, dy), false);
  }
  invalidate(true);
}

bool CWnd::preTranslateMessage(Msg&) {
  return false;
}

std::optional<CtlColorAnswer> CWnd::parentColors(CDeviceContext& dc, MessageId kind) {
  CWnd* owner = parent();
  if (owner == nullptr) return std::nullopt;
  const intptr_t answer =
      owner->sendMessage(kind, toWParam(&dc), static_cast<LParam>(handle_.value));
  if (answer == 0) return std::nullopt;
  return *fromLParam<const CtlColorAnswer*>(answer);
}

intptr_t CWnd::onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const Msg outer = current_;
  current_ = Msg{handle_, message, wParam, lParam};
  const intptr_t result = windowProc(message, wParam, lParam);
  current_ = outer;
  return result;
}

intptr_t CWnd::defaultCurrent() {
  return defaultProc(current_.message, current_.wParam, current_.lParam);
}

intptr_t CWnd::windowProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_CREATE:
      return onCreate();
    case WM_DESTROY:
      onDestroy();
      return 0;
    case WM_PAINT:
      onPaint(*fromWParam<CDeviceContext*>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return onEraseBackground(*fromWParam<CDeviceContext*>(wParam)) ? 1 : 0;
    case WM_SIZE:
      onSize(wParam, loWord(static_cast<uintptr_t>(lParam)),
             hiWord(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_TIMER:
      onTimer(wParam);
      return 0;
    case WM_COMMAND:
      return dispatchCommand(wParam, lParam);
    case WM_NOTIFY:
      return dispatchNotify(lParam);
    case WM_DRAWITEM:
      return dispatchDrawItem(lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return dispatchCtlColor(message, wParam, lParam);
    case WM_KEYDOWN:
      onKeyDown(static_cast<int>(wParam), lParam);
      return 0;
    case WM_KEYUP:
      onKeyUp(static_cast<int>(wParam), lParam);
      return 0;
    case WM_CHAR:
      onChar(static_cast<char32_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      onLButtonDown(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      onLButtonUp(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      onLButtonDblClk(pointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      onMouseMove(pointFromLParam(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      onMouseWheel(static_cast<int16_t>(hiWord(wParam)) / WHEEL_DELTA,
                   screenToClient(pointFromLParam(lParam)));
      return 0;
    case WM_SETFOCUS:
      onSetFocus(WindowHandle{wParam});
      return 0;
    case WM_KILLFOCUS:
      onKillFocus(WindowHandle{wParam});
      return 0;
    case WM_ACTIVATE:
      onActivate(wParam, handleFromLParam(lParam));
      return 0;
    case WM_SETTINGCHANGE:
      onSettingChange(wParam);
      return 0;
    case WM_HSCROLL:
      onHScroll(loWord(wParam), static_cast<int16_t>(hiWord(wParam)),
                fromHandle(handleFromLParam(lParam)));
      return 0;
    case WM_VSCROLL:
      onVScroll(loWord(wParam), static_cast<int16_t>(hiWord(wParam)),
                fromHandle(handleFromLParam(lParam)));
      return 0;
    default:
      return defaultProc(message, wParam, lParam);
  }
}

intptr_t CWnd::dispatchCommand(WParam wParam, LParam lParam) {
  CWnd* control = lParam != 0 ? fromHandle(handleFromLParam(lParam)) : nullptr;
  if (control != nullptr && control != this && control->onReflectedCommand(hiWord(wParam))) {
    return 0;
  }
  return onCommand(wParam, lParam) ? 0 : defaultCurrent();
}

intptr_t CWnd::dispatchNotify(LParam lParam) {
  NotifyHeader& header = *fromLParam<NotifyHeader*>(lParam);
  LParam result = 0;
  CWnd* control = fromHandle(header.from);
  if (control != nullptr && control != this && control->onReflectedNotify(header, result)) {
    return result;
  }
  return onNotify(header, result) ? result : defaultCurrent();
}

intptr_t CWnd::dispatchDrawItem(LParam lParam) {
  DrawItemStruct& item = *fromLParam<DrawItemStruct*>(lParam);
  CWnd* control = fromHandle(item.item);
  if (control != nullptr && control != this && control->onReflectedDrawItem(item)) return 1;
  onDrawItem(item.controlId, item);
  return 1;
}

intptr_t CWnd::dispatchCtlColor(MessageId message, WParam wParam, LParam lParam) {
  CDeviceContext& dc = *fromWParam<CDeviceContext*>(wParam);
  CWnd* control = fromHandle(handleFromLParam(lParam));
  if (control == nullptr) return 0;
  ctlColorAnswer_ = CtlColorAnswer{};
  if (control != this && control->onReflectedCtlColor(dc, ctlColorAnswer_)) {
    return toLParam(&ctlColorAnswer_);
  }
  const std::optional<CtlColorAnswer> answer = onCtlColor(dc, *control, message);
  if (!answer) return 0;
  ctlColorAnswer_ = *answer;
  return toLParam(&ctlColorAnswer_);
}

intptr_t CWnd::defaultProc(MessageId message, WParam wParam, LParam lParam) {
  WindowNode* node = system().node(handle_);
  if (node == nullptr) return 0;
  switch (message) {
    case WM_SETTEXT:
      system().setText(handle_, textFromLParam(lParam));
      return 1;
    case WM_GETTEXT:
      *fromLParam<std::string*>(lParam) = node->text;
      return static_cast<intptr_t>(node->text.size());
    case WM_GETTEXTLENGTH:
      return static_cast<intptr_t>(node->text.size());
    case WM_SETFONT:
      node->font = fromWParam<const CFont*>(wParam);
      if (lParam != 0) invalidate(true);
      return 0;
    case WM_GETFONT:
      return toLParam(node->font);
    case WM_ERASEBKGND:
      fromWParam<CDeviceContext*>(wParam)->fillRect(system().tree().clientRect(*node), kWhite);
      return 1;
    case WM_CLOSE:
      destroyWindow();
      return 0;
    case WM_MOUSEWHEEL:
      if (node->parent) return system().send(node->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

int CWnd::onCreate() {
  return static_cast<int>(defaultCurrent());
}
void CWnd::onDestroy() {
  defaultCurrent();
}
void CWnd::onPaint(CDeviceContext&) {
  defaultCurrent();
}
bool CWnd::onEraseBackground(CDeviceContext&) {
  return defaultCurrent() != 0;
}
void CWnd::onSize(WParam, int, int) {
  defaultCurrent();
}
void CWnd::onTimer(uintptr_t) {
  defaultCurrent();
}
bool CWnd::onCommand(WParam, LParam) {
  return false;
}
bool CWnd::onNotify(NotifyHeader&, LParam&) {
  return false;
}
void CWnd::onKeyDown(int, LParam) {
  defaultCurrent();
}
void CWnd::onKeyUp(int, LParam) {
  defaultCurrent();
}
void CWnd::onChar(char32_t) {
  defaultCurrent();
}
void CWnd::onLButtonDown(Point) {
  defaultCurrent();
}
void CWnd::onLButtonUp(Point) {
  defaultCurrent();
}
void CWnd::onLButtonDblClk(Point) {
  defaultCurrent();
}
void CWnd::onMouseMove(Point) {
  defaultCurrent();
}
void CWnd::onMouseWheel(int, Point) {
  defaultCurrent();
}
void CWnd::onSetFocus(WindowHandle) {
  defaultCurrent();
}
void CWnd::onKillFocus(WindowHandle) {
  defaultCurrent();
}
void CWnd::onActivate(WParam, WindowHandle) {
  defaultCurrent();
}
void CWnd::onSettingChange(WParam) {
  defaultCurrent();
}
void CWnd::onHScroll(int, int, CWnd*) {
  defaultCurrent();
}
void CWnd::onVScroll(int, int, CWnd*) {
  defaultCurrent();
}
void CWnd::onDrawItem(int, DrawItemStruct&) {}
std::optional<CtlColorAnswer> CWnd::onCtlColor(CDeviceContext&, CWnd&, MessageId) {
  return std::nullopt;
}
bool CWnd::onReflectedDrawItem(DrawItemStruct&) {
  return false;
}
bool CWnd::onReflectedCtlColor(CDeviceContext&, CtlColorAnswer&) {
  return false;
}
bool CWnd::onReflectedNotify(NotifyHeader&, LParam&) {
  return false;
}
bool CWnd::onReflectedCommand(uint16_t) {
  return false;
}

}  // namespace pocketeye
