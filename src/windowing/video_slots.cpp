#include "windowing/video_slots.h"

#include "base/mutex_lock.h"
#include "gfx/device_context.h"

namespace pocketeye {
namespace {

bool isSameShape(const CDibSection& one, const CDibSection& other) {
  return one.width() == other.width() && one.height() == other.height() &&
         one.format() == other.format() && one.scale() == other.scale();
}

// A picture's pixels (never negative) as the drawing units that hold them all.
Rect inDrawingUnits(const Rect& pixels, int scale) {
  const auto up = [scale](int value) { return (value + scale - 1) / scale; };
  return {pixels.left / scale, pixels.top / scale, up(pixels.right), up(pixels.bottom)};
}

}  // namespace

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

bool CVideoSlots::store(WindowHandle window, const CDibSection& picture,
                        std::span<const Rect> changed) {
  MutexLock lock(mutex_);
  if (!watched_.contains(window.value)) return false;
  Slot& slot = slots_[window.value];
  if (slot.picture && isSameShape(*slot.picture, picture)) {
    for (const Rect& area : changed) {
      slot.picture->copyArea(picture, area);
      slot.unshown.add(area.intersect(picture.bounds()));
    }
    return true;
  }
  slot.picture = std::make_unique<CDibSection>(picture);
  slot.unshown.clear();
  slot.unshown.add(picture.bounds());
  return true;
}

bool CVideoSlots::exchange(WindowHandle window, std::unique_ptr<CDibSection>& picture) {
  MutexLock lock(mutex_);
  if (!watched_.contains(window.value)) return false;
  Slot& slot = slots_[window.value];
  slot.unshown.clear();
  slot.unshown.add(picture->bounds());
  if (slot.picture && isSameShape(*slot.picture, *picture)) {
    std::swap(slot.picture, picture);
  } else {
    slot.picture = std::make_unique<CDibSection>(*picture);
  }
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

std::vector<CVideoSlots::Fresh> CVideoSlots::takeFresh() {
  std::vector<Fresh> fresh;
  MutexLock lock(mutex_);
  for (auto& [window, slot] : slots_) {
    if (slot.unshown.empty()) continue;
    fresh.push_back(
        {WindowHandle{window}, inDrawingUnits(slot.unshown.bounds(), slot.picture->scale())});
    slot.unshown.clear();
  }
  return fresh;
}

void CVideoSlots::paint(WindowHandle window, CDeviceContext& dc, Point origin) const {
  MutexLock lock(mutex_);
  const auto slot = slots_.find(window.value);
  if (slot == slots_.end() || !slot->second.picture) return;
  CDibSection& picture = *slot->second.picture;
  const CDeviceContext source(&picture);
  dc.bitBlt(picture.logicalBounds().offset(origin.x, origin.y), source, {});
}

}  // namespace pocketeye
