#include "windowing/input_router.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/utf8.h"
#include "windowing/window.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

// The character a key gives as the platform's key translation makes it.
std::optional<char32_t> keyCharacter(int key) {
  switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return static_cast<char32_t>(key);
    default:
      return std::nullopt;
  }
}

}  // namespace

void CInputRouter::forget(WindowHandle window) {
  if (capture_ == window) capture_ = {};
  if (stylusTarget_ == window) stylusTarget_ = {};
  if (lastTap_ && lastTap_->window == window) lastTap_.reset();
}

WindowHandle CInputRouter::keyTarget() const {
  return system_.focus() ? system_.focus() : system_.activeWindow();
}

void CInputRouter::key(const InputEvent& event) {
  if (keyHook_ && keyHook_(event)) return;
  if (held_) return;
  const bool down = event.kind == InputEvent::Kind::kKeyDown;
  if (down) {
    keysDown_.insert(event.key);
  } else {
    keysDown_.erase(event.key);
  }
  const WindowHandle target = keyTarget();
  if (!target) return;
  const bool consumed =
      !deliver(Msg{target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WParam>(event.key), 0});
  // The character comes from translating the key-down, which a consumed key never reaches.
  if (!down || consumed) return;
  if (const std::optional<char32_t> character = keyCharacter(event.key)) {
    const WindowHandle now = keyTarget();
    if (now) deliver(Msg{now, WM_CHAR, static_cast<WParam>(*character), 0});
  }
}

void CInputRouter::text(const std::string& text) {
  if (held_) return;
  for (const char32_t codePoint : decodeUtf8(text)) {
    const WindowHandle target = keyTarget();
    if (!target) return;
    deliver(Msg{target, WM_CHAR, static_cast<WParam>(codePoint), 0});
  }
}

bool CInputRouter::deliver(Msg message) {
  if (preTranslate(message)) return false;
  system_.send(message.window, message.message, message.wParam, message.lParam);
  return true;
}

// From the target up to its top-level window, each may take the message first.
bool CInputRouter::preTranslate(Msg& message) {
  for (WindowHandle window = message.window; window;) {
    const WindowNode* node = system_.node(window);
    if (node == nullptr) return true;
    const WindowHandle parent = node->parent;
    if (node->handler != nullptr && node->handler->preTranslateMessage(message)) return true;
    window = parent;
  }
  return system_.node(message.window) == nullptr;
}

void CInputRouter::stylus(const InputEvent& event) {
  if (held_) return;
  if (scrollBarDrag_.holding()) {
    scrollBarDrag_.follow(event);
    return;
  }
  CWindowTree& tree = system_.tree();
  WindowHandle target = capture_ ? capture_ : stylusTarget_;
  if (event.kind == InputEvent::Kind::kStylusDown || !target) {
    if (event.kind != InputEvent::Kind::kStylusDown) {
      updateCursor(event.point);
      return;
    }
    target = capture_ ? capture_ : tree.windowAt(event.point);
  }
  const WindowNode* node = tree.find(target);
  if (node == nullptr || !tree.enabledWithAncestors(*node)) return;
  const Point origin = tree.clientOriginOnScreen(*node);
  const LParam where = makePointLParam(event.point.x - origin.x, event.point.y - origin.y);
  MessageId message = WM_MOUSEMOVE;
  if (event.kind == InputEvent::Kind::kStylusDown) {
    if (scrollBarDrag_.press(*node, event.point)) return;
    message = stylusDown(*node, event.point);
  } else if (event.kind == InputEvent::Kind::kStylusUp) {
    message = WM_LBUTTONUP;
    stylusTarget_ = {};
  }
  deliver(Msg{target, message, 0, where});
}

void CInputRouter::wheel(const InputEvent& event) {
  CWindowTree& tree = system_.tree();
  const WindowNode* node = tree.find(tree.windowAt(event.point));
  if (node == nullptr || !tree.enabledWithAncestors(*node)) return;
  constexpr int kMostNotches = INT16_MAX / WHEEL_DELTA;
  const int notches = std::clamp(event.key, -kMostNotches, kMostNotches);
  const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
  deliver(Msg{node->handle, WM_MOUSEWHEEL, makeWParam(0, delta),
              makePointLParam(event.point.x, event.point.y)});
}

// The window under the stylus becomes its target and its top-level window the active one; a
// second tap close by on a window that wants double taps is one.
MessageId CInputRouter::stylusDown(const WindowNode& node, Point point) {
  CWindowTree& tree = system_.tree();
  const WindowHandle target = node.handle;
  stylusTarget_ = target;
  if (!node.parent || tree.topLevelOf(target) != system_.activeWindow())
    system_.activate(tree.topLevelOf(target));
  const auto now = Clock::now();
  const int distance = system_.systemMetric(SM_CXDOUBLECLK);
  const bool doubleTap =
      lastTap_ && lastTap_->window == target &&
      now - lastTap_->at <= std::chrono::milliseconds(CWindowSystem::kDoubleTapMs) &&
      std::abs(lastTap_->point.x - point.x) <= distance &&
      std::abs(lastTap_->point.y - point.y) <= distance &&
      (findWindowClass(node.className).classStyle & CS_DBLCLKS) != 0;
  lastTap_ = doubleTap ? std::nullopt : std::optional<Tap>(Tap{target, now, point});
  return doubleTap ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

void CInputRouter::updateCursor(Point screenPoint) {
  if (waitCursor_) return;
  const WindowNode* node = system_.node(system_.tree().windowAt(screenPoint));
  system_.backEnd().setCursor(node != nullptr ? findWindowClass(node->className).cursor
                                              : ScreenBackEnd::Cursor::kArrow);
}

void CInputRouter::setWaitCursor(bool waiting) {
  waitCursor_ = waiting;
  system_.backEnd().setCursor(waiting ? ScreenBackEnd::Cursor::kWait
                                      : ScreenBackEnd::Cursor::kArrow);
}

}  // namespace pocketeye
