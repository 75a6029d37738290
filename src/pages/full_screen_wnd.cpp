#include "pages/full_screen_wnd.h"

#include <algorithm>

#include "base/mutex_lock.h"
#include "gfx/device_context.h"
#include "windowing/program_messages.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr ColorRef kBlack = rgb(0, 0, 0);
constexpr uint32_t kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
constexpr int kColumns = 4;  // the pad's width in keys, with the back key
constexpr int kRows = 3;

struct PadKeyLayout {
  int commandId;
  Point grid;                      // column, row
  std::array<uint16_t, 4> images;  // normal, focus, pressed, disabled
};

constexpr std::array<PadKeyLayout, 10> kKeys{{
    {1032, {1, 1}, {574, 573, 572, 571}},  // camera_play_ptz_lu
    {1033, {2, 1}, {591, 590, 589, 588}},  // camera_play_ptz_up
    {1034, {3, 1}, {587, 586, 585, 584}},  // camera_play_ptz_ru
    {1035, {1, 2}, {570, 569, 568, 567}},  // camera_play_ptz_left
    {1044, {2, 2}, {562, 561, 560, 559}},  // camera_play_ptz_home
    {1037, {3, 2}, {583, 582, 581, 580}},  // camera_play_ptz_right
    {1038, {1, 3}, {566, 565, 564, 563}},  // camera_play_ptz_ld
    {1039, {2, 3}, {557, 556, 555, 554}},  // camera_play_ptz_down
    {1040, {3, 3}, {579, 578, 577, 576}},  // camera_play_ptz_rd
    {CFullScreenWnd::kBackKeyId, CFullScreenWnd::kBackKeyPosition, {543, 542, 541, 540}},
}};
constexpr std::size_t kBackKey = 9;
constexpr std::size_t kHomeKey = 4;
constexpr std::size_t kPadKeys = 9;

// Indexes into kKeys: taps try up, down, left, right, up-right, down-right, home, up-left,
// down-left, back; the pad is drawn up, down, left, right, up-left, down-left, up-right,
// down-right, home, back.
constexpr std::array<std::size_t, 10> kHitOrder{1, 7, 3, 5, 2, 8, 4, 0, 6, 9};
constexpr std::array<std::size_t, 10> kDrawOrder{1, 7, 3, 5, 0, 6, 2, 8, 4, 9};

bool isPadKeyId(int id) {
  return (id >= 1032 && id <= 1035) || (id >= 1037 && id <= 1042) || id == 1044;
}

}  // namespace

CFullScreenWnd::CFullScreenWnd() {
  keys_.reserve(kKeys.size());
  for (const PadKeyLayout& layout : kKeys)
    keys_.emplace_back(*this, layout.commandId, layout.grid, layout.images);
  layOut(0, 0);
}

CFullScreenWnd::~CFullScreenWnd() {
  destroyWindow();
}

void CFullScreenWnd::registerClass() {
  registerWindowClass({kClassName, kClassStyle, ScreenBackEnd::Cursor::kArrow, nullptr});
}

// The screen of a window full screen on its monitor is the monitor's, whatever its shape.
Rect CFullScreenWnd::landscapeScreen() {
  const CWindowSystem& windows = CWindowSystem::current();
  const Size screen = windows.screen();
  if (windows.fullScreen()) return {0, 0, screen.cx, screen.cy};
  return {0, 0, std::max(screen.cx, screen.cy), std::min(screen.cx, screen.cy)};
}

bool CFullScreenWnd::create(FullScreenOwner& owner) {
  owner_ = &owner;
  registerClass();
  return CWnd::create(kClassName, "FullScreen Window", WS_POPUP, landscapeScreen(), nullptr, 0);
}

void CFullScreenWnd::coverScreen() {
  if (windowRect() != landscapeScreen()) moveWindow(landscapeScreen(), true);
}

int CFullScreenWnd::keySide(Size screen) {
  return screen.cx <= kSmallScreenSide || screen.cy <= kSmallScreenSide ? kSmallKeySide
                                                                        : kLargeKeySide;
}

const COverlayKey& CFullScreenWnd::key(int commandId) const {
  const auto found = std::ranges::find(keys_, commandId, &COverlayKey::commandId);
  return found != keys_.end() ? *found : keys_[kBackKey];
}

COverlayKey* CFullScreenWnd::keyAt(Point gridPosition) {
  const auto found = std::ranges::find(keys_, gridPosition, &COverlayKey::gridPosition);
  return found != keys_.end() ? &*found : nullptr;
}

void CFullScreenWnd::layOut(int left, int top) {
  const int side =
      CWindowSystem::exists() ? keySide(CWindowSystem::current().screen()) : kLargeKeySide;
  for (std::size_t index = 0; index < kPadKeys; ++index) {
    const Point grid = keys_[index].gridPosition();
    const int x = left + (grid.x - 1) * side;
    const int y = top + (grid.y - 1) * side;
    keys_[index].setRect({x, y, x + side, y + side});
  }
  keys_[kBackKey].setRect({left + 3 * side, top, left + 4 * side, top + side});
}

void CFullScreenWnd::showOverlay(int x, int y) {
  const int side = keySide(CWindowSystem::current().screen());
  const Rect client = clientRect();
  const int left = std::min(x, client.width() - kColumns * side);
  const int top = std::min(y, client.height() - kRows * side);
  layOut(left, top);
  const bool digital = owner_ != nullptr && owner_->digitalPtzOn();
  const bool pad = digital || (owner_ != nullptr && owner_->cameraHasPtz());
  for (std::size_t index = 0; index < kPadKeys; ++index)
    keys_[index].setVisible(pad);
  keys_[kHomeKey].setDisabled(digital);
  // Without a pad the back key alone stands at the tap point.
  if (!pad) keys_[kBackKey].setRect({left, top, left + side, top + side});
  keys_[kBackKey].setVisible(true);
  placeFocus();
  overlayVisible_ = true;
  startHideTimer();
  publish();
}

// The focus stays where it was when that key can take it, else it goes to the back key; no
// other key keeps a focus or a press from an earlier showing.
void CFullScreenWnd::placeFocus() {
  const COverlayKey* current = focusedKey();
  if (current == nullptr || !current->usable()) focusPosition_ = kBackKeyPosition;
  COverlayKey* focused = focusedKey();
  for (COverlayKey& each : keys_) {
    if (&each != focused) each.clear();
  }
  focused->focus();
}

void CFullScreenWnd::hideOverlay() {
  overlayVisible_ = false;
  stopHideTimer();
  publish();
}

void CFullScreenWnd::startHideTimer() {
  hideTimerRunning_ = setTimer(kHideTimer, kHideAfterMs);
}

void CFullScreenWnd::stopHideTimer() {
  if (hideTimerRunning_) killTimer(kHideTimer);
  hideTimerRunning_ = false;
}

void CFullScreenWnd::keyPressed(int commandId) {
  if (owner_ != nullptr) owner_->ptzPress(commandId);
}

void CFullScreenWnd::keyReleased(int commandId) {
  if (owner_ == nullptr) return;
  if (isPadKeyId(commandId)) {
    owner_->ptzRelease(commandId);
    return;
  }
  if (commandId != kBackKeyId) return;
  fullScreenActive_ = false;
  owner_->setFullScreen(false);
  hideOverlay();
}

void CFullScreenWnd::drawOverlay(CDeviceContext& dc) const {
  MutexLock lock(publishedMutex_);
  for (const DrawnKey& drawn : published_) {
    const CDeviceContext source(&drawn.image->surface());
    dc.alphaBlend(drawn.rect, source, drawn.image->bitmap().logicalBounds(),
                  BlendFunction{kOpaqueAlpha, true});
  }
}

void CFullScreenWnd::publish() {
  std::vector<DrawnKey> drawn;
  if (overlayVisible_) {
    for (const std::size_t index : kDrawOrder) {
      const COverlayKey& each = keys_[index];
      const CSkinImage* image = each.currentImage();
      if (each.visible() && !each.rect().empty() && image != nullptr)
        drawn.push_back({each.rect(), image});
    }
  }
  MutexLock lock(publishedMutex_);
  published_ = std::move(drawn);
}

intptr_t CFullScreenWnd::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != UM_LEAVE_FULLSCREEN) return CWnd::windowProc(message, wParam, lParam);
  keyReleased(kBackKeyId);
  return 0;
}

bool CFullScreenWnd::onEraseBackground(CDeviceContext& dc) {
  dc.fillRect(clientRect(), kBlack);
  return true;
}

void CFullScreenWnd::onLButtonDown(Point point) {
  if (!overlayVisible_) {
    dragFrom_ = point;
    dragging_ = false;
    return;
  }
  stopHideTimer();
  const Point before = focusPosition_;
  for (const std::size_t index : kHitOrder) {
    COverlayKey& each = keys_[index];
    if (!each.hitTest(point)) continue;
    each.press();
    focusPosition_ = each.gridPosition();
  }
  if (focusPosition_ != before) {
    if (COverlayKey* previous = keyAt(before))
      previous->unfocus(previous->commandId() != kBackKeyId);
  }
  publish();
}

// The window's class takes double taps, but a quick second tap on a key is a press like any
// other: the pad would otherwise miss every other tap of a user nudging the camera.
void CFullScreenWnd::onLButtonDblClk(Point point) {
  onLButtonDown(point);
}

// A tap is no drag: the gesture starts with the first move.
void CFullScreenWnd::onMouseMove(Point point) {
  if (!dragFrom_ || owner_ == nullptr) return;
  if (!std::exchange(dragging_, true)) owner_->startDrag();
  owner_->drag(point.x - dragFrom_->x, point.y - dragFrom_->y);
}

void CFullScreenWnd::onMouseWheel(int notches, Point point) {
  if (owner_ != nullptr) owner_->wheelZoom(notches, point);
}

// A drag ends as a tap does: the hidden pad shows where the stylus came up.
void CFullScreenWnd::onLButtonUp(Point point) {
  dragFrom_.reset();
  if (!overlayVisible_) {
    showOverlay(point.x, point.y);
    return;
  }
  if (COverlayKey* focused = focusedKey()) {
    if (focused->pressed() && focused->hitTest(point)) {
      focused->release();
    } else {
      focused->unfocus(focused->commandId() != kBackKeyId);
    }
  }
  // The back key may have left full screen, which hides the pad.
  if (overlayVisible_) startHideTimer();
  publish();
}

void CFullScreenWnd::onKeyDown(int key, LParam) {
  if (key == FullScreenOwner::kRecordKey) {
    if (owner_ != nullptr) owner_->toggleRecording();
    return;
  }
  if (!overlayVisible_) return;
  stopHideTimer();
  switch (key) {
    case VK_RETURN:
      if (COverlayKey* focused = focusedKey()) focused->press();
      break;
    case VK_LEFT:
      moveFocus(-1, 0);
      break;
    case VK_RIGHT:
      moveFocus(1, 0);
      break;
    case VK_UP:
      moveFocus(0, -1);
      break;
    case VK_DOWN:
      moveFocus(0, 1);
      break;
    default:
      break;
  }
  publish();
}

// Hidden and disabled keys are passed over; a step off the pad changes nothing.
void CFullScreenWnd::moveFocus(int dx, int dy) {
  Point target = focusPosition_;
  for (;;) {
    target = {target.x + dx, target.y + dy};
    COverlayKey* candidate = keyAt(target);
    if (candidate == nullptr) return;
    if (!candidate->usable()) continue;
    if (COverlayKey* previous = focusedKey()) previous->unfocus(true);
    focusPosition_ = target;
    candidate->focus();
    return;
  }
}

void CFullScreenWnd::onKeyUp(int key, LParam flags) {
  // The record key leaves the pad as it is.
  if (key == FullScreenOwner::kRecordKey) return;
  if (!overlayVisible_) {
    showOverlay(0, 0);
    return;
  }
  if (key == VK_RETURN) {
    if (COverlayKey* focused = focusedKey()) focused->release();
  }
  if (overlayVisible_) startHideTimer();
  publish();
  CWnd::onKeyUp(key, flags);
}

void CFullScreenWnd::onTimer(uintptr_t id) {
  hideOverlay();
  CWnd::onTimer(id);
}

void CFullScreenWnd::onActivate(WParam state, WindowHandle other) {
  CWnd::onActivate(state, other);
  if (loWord(state) == WA_INACTIVE && fullScreenActive_) postMessage(UM_LEAVE_FULLSCREEN);
}

void CFullScreenWnd::onSettingChange(WParam flags) {
  CWnd::onSettingChange(flags);
  if (owner_ != nullptr) owner_->displaySettingChanged(flags);
}

}  // namespace pocketeye
