#include "ui/mode_image_button.h"

#include "controls/dialog.h"
#include "windowing/ui_trace.h"

namespace pocketeye {

void CModeImageButton::setModeImages(uint16_t mode1Normal, uint16_t mode2Normal,
                                     uint16_t mode1Focus, uint16_t mode2Focus) {
  for (Pair& pair : pairs_)
    pair = Pair{};
  pairs_[0].normal = loadSkinImageResource(mode1Normal);
  pairs_[1].normal = loadSkinImageResource(mode2Normal);
  pairs_[0].focus = loadSkinImageResource(mode1Focus);
  pairs_[1].focus = loadSkinImageResource(mode2Focus);
}

void CModeImageButton::setMode(int mode) {
  const bool changed = mode != mode_;
  mode_ = mode;
  invalidate(true);
  if (changed) traceMode();
}

// The window system sees texts and the focus, not which picture a button draws.
void CModeImageButton::traceMode() const {
  if (!CUiTrace::enabled()) return;
  const auto* dialog = dynamic_cast<const CDialog*>(parent());
  CUiTrace::mode(dialog != nullptr ? dialog->currentTemplateId() : 0, dlgCtrlId(), mode_);
}

const CModeImageButton::Pair* CModeImageButton::pairOf(int mode) const {
  if (mode == 1) return &pairs_[0];
  if (mode == 2) return &pairs_[1];
  return nullptr;
}

const CSkinImage* CModeImageButton::modeImage(int mode, bool focused) const {
  const Pair* pair = pairOf(mode);
  if (pair == nullptr) return nullptr;
  const std::optional<CSkinImage>& held = focused ? pair->focus : pair->normal;
  return held ? &*held : nullptr;
}

const CSkinImage* CModeImageButton::imageForState(unsigned itemState) const {
  if ((itemState & ODS_DISABLED) != 0) return image(ImageSet::kNormal, kDisabledImage);
  const bool focused = (itemState & ODS_FOCUS) != 0;
  if (pairOf(mode_) == nullptr)
    return image(ImageSet::kNormal, focused ? kFocusImage : kNormalImage);
  return modeImage(mode_, focused);
}

}  // namespace pocketeye
