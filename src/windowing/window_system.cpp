#include "windowing/window_system.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "windowing/ui_trace.h"
#include "windowing/window.h"
#include "windowing/window_class.h"
#include "windowing/window_messages.h"

namespace pocketeye {
namespace {

CWindowSystem* currentSystem = nullptr;

constexpr int kVgaDotsPerInch = 192;
constexpr int kQvgaDotsPerInch = 96;
constexpr int kQvgaLongestSide = 320;
constexpr int kScrollBarWidthAt96 = 13;
constexpr int kDoubleTapDistanceAt96 = 4;
constexpr int kMaxPendingSteps = 100000;
constexpr int32_t kSystemFontPoints = 8;

int dotsPerInchFor(Size screen) {
  return std::max(screen.cx, screen.cy) > kQvgaLongestSide ? kVgaDotsPerInch : kQvgaDotsPerInch;
}

LParam sizeLParam(const Rect& client) {
  return static_cast<LParam>(
      makeWParam(static_cast<uint16_t>(client.width()), static_cast<uint16_t>(client.height())));
}

}  // namespace

CWindowSystem::CWindowSystem(std::unique_ptr<ScreenBackEnd> backEnd, Size screen, int pixelScale)
    : userInterfaceThread_(std::this_thread::get_id()),
      backEnd_(std::move(backEnd)),
      screenSize_(screen),
      pixelScale_(std::max(pixelScale, 1)),
      dotsPerInch_(dotsPerInchFor(screen)),
      fonts_(dotsPerInch_, CFontService::kWineFontFolder, pixelScale_),
      systemFont_(fonts_.open({"Tahoma", kSystemFontPoints, false, false})),
      tree_(kScrollBarWidthAt96 * dotsPerInch_ / kQvgaDotsPerInch),
      video_(screen),
      painter_(*this, video_, screen, pixelScale_) {
  currentSystem = this;
  queue_.setWakeHook([this] { backEnd_->wake(); });
  backEnd_->resizeScreen(screen);
}

CWindowSystem::~CWindowSystem() {
  const std::vector<WindowHandle> tops = tree_.topLevels();
  for (const WindowHandle top : tops)
    destroyWindow(top);
  handlers_.dropRetired();
  queue_.setWakeHook({});
  if (currentSystem == this) currentSystem = nullptr;
}

CWindowSystem& CWindowSystem::current() {
  return *currentSystem;
}

bool CWindowSystem::exists() {
  return currentSystem != nullptr;
}

bool CWindowSystem::onUserInterfaceThread() const {
  return std::this_thread::get_id() == userInterfaceThread_;
}

int CWindowSystem::systemMetric(int index) const {
  const int scale = dotsPerInch_ / kQvgaDotsPerInch;
  switch (index) {
    case SM_CXSCREEN:
      return screenSize_.cx;
    case SM_CYSCREEN:
      return screenSize_.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return tree_.scrollBarWidth();
    case SM_CXBORDER:
    case SM_CYBORDER:
      return CWindowTree::kBorder;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleTapDistanceAt96 * scale;
    default:
      return 0;
  }
}

const CFont* CWindowSystem::systemFont() const {
  return systemFont_ ? &*systemFont_ : nullptr;
}

void CWindowSystem::setScreenSize(Size size) {
  if (size.cx < 1 || size.cy < 1 || size == screenSize_) return;
  if (!painter_.resize(size)) return;
  const Size previous = screenSize_;
  screenSize_ = size;
  video_.setScreenSize(size);
  backEnd_->resizeScreen(size);
  fitTopLevelsTo(previous);
  if (screenChangeHook_) screenChangeHook_();
  const std::vector<WindowHandle> tops = tree_.topLevels();
  for (const WindowHandle top : tops)
    send(top, WM_SETTINGCHANGE);
}

void CWindowSystem::rotate() {
  setScreenSize({screenSize_.cy, screenSize_.cx});
}

bool CWindowSystem::setFullScreen(bool on) {
  const bool was = backEnd_->fullScreen();
  if (!backEnd_->setFullScreen(on)) return false;
  if (was != on) CUiTrace::state("windowFullScreen", on);
  return true;
}

// Full-width windows keep their distances to the screen's edges, as the shell keeps its
// full-screen windows full screen when the device turns.
void CWindowSystem::fitTopLevelsTo(Size previous) {
  const std::vector<WindowHandle> tops = tree_.topLevels();
  for (const WindowHandle top : tops) {
    const WindowNode* node = tree_.find(top);
    if (node == nullptr || node->rect.left != 0 || node->rect.right != previous.cx) continue;
    const Rect fitted{0, node->rect.top, screenSize_.cx,
                      std::max(node->rect.top, screenSize_.cy - (previous.cy - node->rect.bottom))};
    moveWindow(top, fitted, true);
  }
}

bool CWindowSystem::screenshot(const std::filesystem::path& file) {
  paintInvalid();
  return painter_.pixels().saveAsPng(file);
}

bool CWindowSystem::pumpOne(uint32_t timeoutMs) {
  if (handleReady()) return true;
  if (std::optional<InputEvent> event = backEnd_->waitEvent(timers_.waitLimit(timeoutMs))) {
    handleInput(*event);
    return true;
  }
  return handleReady();
}

bool CWindowSystem::handleReady() {
  handlers_.dropRetired();
  if (dispatchPosted()) return true;
  if (std::optional<InputEvent> event = backEnd_->waitEvent(0)) {
    handleInput(*event);
    return true;
  }
  if (dispatchDueTimer()) return true;
  if (showPendingWarning()) return true;
  if (takeRaiseRequest()) return true;
  takeFreshVideo();
  if (!painter_.hasInvalid()) return false;
  paintInvalid();
  return true;
}

void CWindowSystem::processPending() {
  for (int step = 0; step < kMaxPendingSteps && !quitCode_ && handleReady(); ++step) {
  }
}

int CWindowSystem::run() {
  while (!quitCode_)
    pumpOne(CMessageQueue::kInfinite);
  return *quitCode_;
}

bool CWindowSystem::runModalLoop(const std::function<bool()>& finished) {
  while (!finished() && !quitCode_)
    pumpOne(CMessageQueue::kInfinite);
  return !quitCode_;
}

bool CWindowSystem::runModalWait(const std::function<bool()>& finished) {
  const bool outerHeld = input_.holdInput(true);
  bool closed = false;
  while (!closed && !finished()) {
    // Events first, as the loop takes them, so that painting never keeps them waiting.
    std::optional<InputEvent> event = backEnd_->waitEvent(0);
    if (!event) {
      takeFreshVideo();
      if (painter_.hasInvalid()) {
        paintInvalid();
        continue;
      }
      event = backEnd_->waitEvent(kModalWaitCheckMs);
    }
    if (event) {
      closed = event->kind == InputEvent::Kind::kQuit;
      handleInput(*event);
    }
  }
  input_.holdInput(outerHeld);
  return !closed;
}

void CWindowSystem::postQuit(int exitCode) {
  queue_.postQuit(exitCode);
}

bool CWindowSystem::dispatchPosted() {
  int exitCode = 0;
  switch (queue_.pumpMessage(0, &exitCode)) {
    case CMessageQueue::PumpResult::kDispatched:
      return true;
    case CMessageQueue::PumpResult::kQuit:
      quitCode_ = exitCode;
      return true;
    case CMessageQueue::PumpResult::kTimedOut:
      return false;
  }
  return false;
}

bool CWindowSystem::setTimer(WindowHandle window, uintptr_t id, uint32_t periodMs) {
  if (tree_.find(window) == nullptr) return false;
  timers_.set(window, id, periodMs);
  return true;
}

bool CWindowSystem::killTimer(WindowHandle window, uintptr_t id) {
  return timers_.kill(window, id);
}

// One WM_TIMER for the timer most overdue.
bool CWindowSystem::dispatchDueTimer() {
  const std::optional<CWindowTimers::Due> due = timers_.takeDue();
  if (!due) return false;
  send(due->window, WM_TIMER, due->id);
  return true;
}

WindowHandle CWindowSystem::createWindow(std::string_view className, std::string_view text,
                                         uint32_t style, const Rect& rect, WindowHandle parent,
                                         int id, CWnd* handler) {
  if (parent && tree_.find(parent) == nullptr) return {};
  const WindowHandle window = handlers_.open();
  WindowNode node;
  node.handle = window;
  node.className = std::string(className);
  node.id = id;
  node.style = parent ? style : style & ~WS_CHILD;
  node.text = std::string(text);
  node.rect = rect;
  node.parent = parent;
  handlers_.attach(node, handler);
  tree_.add(std::move(node));

  if (send(window, WM_CREATE) == -1) {
    destroyWindow(window);
    return {};
  }
  sendSize(window);
  invalidate(window, std::nullopt, true);
  return window;
}

bool CWindowSystem::subclassWindow(WindowHandle window, CWnd& handler) {
  WindowNode* node = tree_.find(window);
  return node != nullptr && handlers_.subclass(*node, handler);
}

void CWindowSystem::destroyWindow(WindowHandle window) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr || node->destroying) return;
  const Rect area = tree_.visibleRectOnScreen(*node);
  tree_.forEachDescendant(window, [](WindowNode& each) { each.destroying = true; });
  tree_.forEachDescendant(window, [this](WindowNode& each) { send(each.handle, WM_DESTROY); });
  const bool topLevel = !node->parent;
  destroyTree(window);
  painter_.invalidateScreen(area);
  if (topLevel && topLevelDestroyedHook_) topLevelDestroyedHook_(window);
}

void CWindowSystem::destroyTree(WindowHandle window) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return;
  const std::vector<WindowHandle> children = node->children;
  for (const WindowHandle child : children)
    destroyTree(child);
  node = tree_.find(window);
  if (node == nullptr) return;
  forgetWindow(*node);
  tree_.remove(window);
}

void CWindowSystem::forgetWindow(WindowNode& node) {
  const WindowHandle window = node.handle;
  focus_.forget(window);
  input_.forget(window);
  timers_.forget(window);
  video_.forget(window);
  handlers_.close(node);
}

intptr_t CWindowSystem::send(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
  const WindowNode* node = tree_.find(window);
  if (node == nullptr || node->handler == nullptr) return 0;
  return node->handler->onMessage(message, wParam, lParam);
}

void CWindowSystem::sendSize(WindowHandle window) {
  const WindowNode* node = tree_.find(window);
  if (node == nullptr) return;
  send(window, WM_SIZE, SIZE_RESTORED, sizeLParam(tree_.clientRect(*node)));
}

void CWindowSystem::moveWindow(WindowHandle window, const Rect& rect, bool repaint) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return;
  const Rect before = tree_.visibleRectOnScreen(*node);
  const bool resized = rect.width() != node->rect.width() || rect.height() != node->rect.height();
  const bool moved = rect.left != node->rect.left || rect.top != node->rect.top;
  node->rect = rect;
  if (repaint) {
    painter_.invalidateScreen(before);
    invalidate(window, std::nullopt, true);
  }
  if (moved) send(window, WM_MOVE);
  if (resized) sendSize(window);
}

bool CWindowSystem::showWindow(WindowHandle window, int command) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return false;
  const bool wasVisible = (node->style & WS_VISIBLE) != 0;
  if (command == SW_MINIMIZE) {
    // A window that is not shown has nothing on the screen to put away.
    if (wasVisible) backEnd_->minimize();
    return wasVisible;
  }
  const bool show = command != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  if (!show) {
    const Rect area = tree_.visibleRectOnScreen(*node);
    node->style &= ~WS_VISIBLE;
    send(window, WM_SHOWWINDOW, 0);
    if (focus() && tree_.isDescendant(focus(), window)) setFocus({});
    painter_.invalidateScreen(area);
    return wasVisible;
  }
  node->style |= WS_VISIBLE;
  send(window, WM_SHOWWINDOW, 1);
  if (!node->parent) {
    tree_.bringToTop(window);
    if (command != SW_SHOWNA) activate(window);
  }
  invalidate(window, std::nullopt, true);
  return wasVisible;
}

bool CWindowSystem::enableWindow(WindowHandle window, bool enable) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return false;
  const bool wasDisabled = (node->style & WS_DISABLED) != 0;
  if (wasDisabled != enable) return wasDisabled;
  node->style = enable ? node->style & ~WS_DISABLED : node->style | WS_DISABLED;
  if (!enable && focus() && tree_.isDescendant(focus(), window)) setFocus({});
  send(window, WM_ENABLE, enable ? 1 : 0);
  invalidate(window, std::nullopt, true);
  return wasDisabled;
}

void CWindowSystem::setStyle(WindowHandle window, uint32_t style) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return;
  const uint32_t changedVisibility = (node->style ^ style) & WS_VISIBLE;
  const uint32_t changedEnabling = (node->style ^ style) & WS_DISABLED;
  node->style = (style & ~(WS_VISIBLE | WS_DISABLED)) | (node->style & (WS_VISIBLE | WS_DISABLED));
  if (changedEnabling != 0) enableWindow(window, (style & WS_DISABLED) == 0);
  if (changedVisibility != 0) showWindow(window, (style & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE);
  invalidate(window, std::nullopt, true);
}

void CWindowSystem::setText(WindowHandle window, std::string_view text) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr) return;
  const bool changed = node->text != text;
  node->text = std::string(text);
  invalidate(window, std::nullopt, true);
  if (changed && !node->parent && titleChangedHook_) titleChangedHook_(window);
  if (changed && showsProgramText(*node)) {
    const auto [templateId, controlId] = traceIdentity(window);
    CUiTrace::text(templateId, controlId, text);
  }
}

// Labels and read-only fields: what the user reads but never types, so never a password.
bool CWindowSystem::showsProgramText(const WindowNode& node) {
  if (isWindowClass(node.className, "Static")) return true;
  return isWindowClass(node.className, "Edit") && (node.style & ES_READONLY) != 0 &&
         (node.style & ES_PASSWORD) == 0;
}

std::pair<int, int> CWindowSystem::traceIdentity(WindowHandle window) const {
  for (WindowHandle at = window; at;) {
    const WindowNode* node = tree_.find(at);
    if (node == nullptr) break;
    const std::optional<int> templateId =
        node->handler != nullptr ? node->handler->traceTemplateId() : std::nullopt;
    if (templateId) {
      const WindowNode* target = tree_.find(window);
      return {*templateId, at == window ? 0 : target->id};
    }
    at = node->parent;
  }
  return {0, 0};
}

void CWindowSystem::invalidate(WindowHandle window, std::optional<Rect> rect, bool erase) {
  painter_.invalidate(window, rect, erase);
}

void CWindowSystem::paintInvalid() {
  painter_.paintInvalid();
  refreshVideoGeometry();
  if (const std::optional<Rect> painted = painter_.takePaintedArea()) {
    const Rect pixels{painted->left * pixelScale_, painted->top * pixelScale_,
                      painted->right * pixelScale_, painted->bottom * pixelScale_};
    backEnd_->present(painter_.pixels(), pixels);
  }
}

std::optional<Rect> CWindowSystem::clientRectOnScreen(WindowHandle window) const {
  if (!onUserInterfaceThread()) return video_.watchedRect(window);
  const std::optional<Rect> onScreen = clientRectNow(window);
  if (onScreen) video_.watch(window, *onScreen);
  return onScreen;
}

std::optional<Rect> CWindowSystem::clientRectNow(WindowHandle window) const {
  const WindowNode* node = tree_.find(window);
  if (node == nullptr) return std::nullopt;
  const Point origin = tree_.clientOriginOnScreen(*node);
  return tree_.clientRect(*node).offset(origin.x, origin.y);
}

void CWindowSystem::refreshVideoGeometry() {
  video_.refresh([this](WindowHandle window) { return clientRectNow(window); });
}

Size CWindowSystem::screenSize() const {
  return video_.screenSize();
}

bool CWindowSystem::present(WindowHandle window, const CDibSection& picture,
                            std::span<const Rect> changed) {
  if (!video_.store(window, picture, changed)) return false;
  backEnd_->wake();
  return true;
}

bool CWindowSystem::presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) {
  if (!video_.exchange(window, picture)) return false;
  backEnd_->wake();
  return true;
}

bool CWindowSystem::takeFreshVideo() {
  const std::vector<CVideoSlots::Fresh> fresh = video_.takeFresh();
  for (const CVideoSlots::Fresh& picture : fresh)
    invalidate(picture.window, picture.changed, false);
  return !fresh.empty();
}

void CWindowSystem::warn(const std::string& text, const std::string& caption) {
  if (!onUserInterfaceThread()) return warnLater(text, caption);
  if (warningHook_) {
    warningHook_(text, caption);
  } else {
    logWarning("ui", caption, ": ", text);
  }
}

void CWindowSystem::warnLater(const std::string& text, const std::string& caption) {
  warnings_.push({text, caption});
  backEnd_->wake();
}

bool CWindowSystem::showPendingWarning() {
  const std::optional<CWarningQueue::Warning> warning = warnings_.take();
  if (!warning) return false;
  warn(warning->text, warning->caption);
  return true;
}

WindowHandle CWindowSystem::setFocus(WindowHandle window) {
  return focus_.setFocus(window);
}

void CWindowSystem::activate(WindowHandle topLevel) {
  focus_.activate(topLevel);
}

void CWindowSystem::setParent(WindowHandle window, WindowHandle parent) {
  WindowNode* node = tree_.find(window);
  if (node == nullptr || node->parent == parent || window == parent) return;
  if (parent && (tree_.find(parent) == nullptr || tree_.isDescendant(parent, window))) return;
  painter_.invalidateScreen(tree_.visibleRectOnScreen(*node));
  tree_.reparent(window, parent);
  invalidate(window, std::nullopt, true);
}

void CWindowSystem::bringToForeground(WindowHandle window) {
  const WindowHandle top = tree_.topLevelOf(window);
  if (!top) return;
  tree_.bringToTop(top);
  activate(top);
  backEnd_->raise();
}

void CWindowSystem::raiseScreen() {
  if (onUserInterfaceThread()) {
    backEnd_->raise();
    return;
  }
  raiseRequested_ = true;
  backEnd_->wake();
}

bool CWindowSystem::takeRaiseRequest() {
  if (!raiseRequested_.exchange(false)) return false;
  backEnd_->raise();
  return true;
}

void CWindowSystem::handleInput(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKeyDown:
    case InputEvent::Kind::kKeyUp:
      input_.key(event);
      break;
    case InputEvent::Kind::kText:
      input_.text(event.text);
      break;
    case InputEvent::Kind::kStylusDown:
    case InputEvent::Kind::kStylusMove:
    case InputEvent::Kind::kStylusUp:
      input_.stylus(event);
      break;
    case InputEvent::Kind::kWheel:
      input_.wheel(event);
      break;
    case InputEvent::Kind::kResize:
      setScreenSize(event.size);
      break;
    case InputEvent::Kind::kRotate:
      rotate();
      break;
    case InputEvent::Kind::kQuit:
      postQuit(0);
      break;
    case InputEvent::Kind::kFocusLost:
      focus_.programLeft();
      break;
    case InputEvent::Kind::kFocusGained:
      focus_.programCameBack();
      break;
    case InputEvent::Kind::kExposed:
      backEnd_->present(painter_.pixels(), painter_.pixels().bounds());
      break;
  }
}

void CWindowSystem::setWaitCursor(bool waiting) {
  input_.setWaitCursor(waiting);
}

}  // namespace pocketeye
