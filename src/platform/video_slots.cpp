#include "platform/video_slots.h"

#include <algorithm>

#include "platform/device_context.h"
#include "platform/mutex_lock.h"

namespace pocketeye {

CVideoSlots::CVideoSlots(Size screen) : screenSize_(screen) {}

Size CVideoSlots::screenSize() const {
  MutexLock lock(mutex_);
  return screenSize_;
}

std::optional<Rect> CVideoSlots::watchedRect(WindowHandle window) const {
  MutexLock lock(mutex_);
  const auto found = watched_.find(window.value);
  if (found == watched_.end()) return std::nullopt;
  return found->second;
}

bool CVideoSlots::store(WindowHandle window, const CDibSection& picture) {
  MutexLock lock(mutex_);
  if (!watched_.contains(window.value)) return false;
  Slot& slot = slots_[window.value];
  if (!slot.picture || slot.picture->width() != picture.width() ||
      slot.picture->height() != picture.height() || slot.picture->format() != picture.format()) {
    slot.picture = CDibSection::create(picture.width(), picture.height(), picture.format());
    if (!slot.picture) return false;
  }
  std::ranges::copy(picture.bits(), slot.picture->bits().begin());
  slot.fresh = true;
  return true;
}

void CVideoSlots::setScreenSize(Size size) {
  MutexLock lock(mutex_);
  screenSize_ = size;
}

void CVideoSlots::watch(WindowHandle window, const Rect& onScreen) {
  MutexLock lock(mutex_);
  watched_[window.value] = onScreen;
}

void CVideoSlots::refresh(const std::function<std::optional<Rect>(WindowHandle)>& placeOf) {
  MutexLock lock(mutex_);
  for (auto& [window, rect] : watched_) {
    if (const std::optional<Rect> place = placeOf(WindowHandle{window})) rect = *place;
  }
}

void CVideoSlots::forget(WindowHandle window) {
  MutexLock lock(mutex_);
  slots_.erase(window.value);
  watched_.erase(window.value);
}

std::vector<WindowHandle> CVideoSlots::takeFresh() {
  std::vector<WindowHandle> fresh;
  MutexLock lock(mutex_);
  for (auto& [window, slot] : slots_) {
    if (!slot.fresh) continue;
    slot.fresh = false;
    fresh.push_back(WindowHandle{window});
  }
  return fresh;
}

void CVideoSlots::paint(WindowHandle window, CDeviceContext& dc, Point origin) const {
  MutexLock lock(mutex_);
  const auto slot = slots_.find(window.value);
  if (slot == slots_.end() || !slot->second.picture) return;
  CDibSection& picture = *slot->second.picture;
  const CDeviceContext source(&picture);
  dc.bitBlt(Rect{0, 0, picture.width(), picture.height()}.offset(origin.x, origin.y), source, {});
}

}  // namespace pocketeye
