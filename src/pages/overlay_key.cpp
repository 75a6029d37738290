#include "pages/overlay_key.h"

#include "pages/full_screen_wnd.h"

namespace pocketeye {

COverlayKey::COverlayKey(CFullScreenWnd& owner, int commandId, Point gridPosition,
                         const std::array<uint16_t, 4>& images)
    : owner_(owner), commandId_(commandId), gridPosition_(gridPosition) {
  for (std::size_t slot = 0; slot < images.size(); ++slot)
    images_[slot] = loadSkinImageResource(images[slot]);
}

// Also while pressed: a held key repeats its press with the keyboard's repeat.
void COverlayKey::press() {
  if (!usable()) return;
  pressed_ = true;
  focused_ = true;
  owner_.keyPressed(commandId_);
}

void COverlayKey::release() {
  if (!usable() || !pressed_) return;
  pressed_ = false;
  owner_.keyReleased(commandId_);
}

void COverlayKey::focus() {
  if (usable()) focused_ = true;
}

void COverlayKey::unfocus(bool withRelease) {
  if (!usable()) return;
  if (!pressed_) {
    focused_ = false;
    return;
  }
  pressed_ = false;
  if (withRelease) owner_.keyReleased(commandId_);
}

void COverlayKey::clear() {
  pressed_ = false;
  focused_ = false;
}

const CSkinImage* COverlayKey::currentImage() const {
  Image slot = kNormal;
  if (disabled_) {
    slot = kDisabled;
  } else if (pressed_) {
    slot = kPressed;
  } else if (focused_) {
    slot = kFocus;
  }
  const std::optional<CSkinImage>& image = images_[slot];
  return image ? &*image : nullptr;
}

}  // namespace pocketeye
