#include "ui/image_button.h"

#include "ui/memory_dc.h"
#include "ui/transparent_static.h"
#include "windowing/window_class.h"

namespace pocketeye {
namespace {

constexpr uint32_t kStyleLowByte = 0xFF;

}  // namespace

void drawSkinnedButton(CDeviceContext& dc, const Rect& client, const CBackdrop& backdrop,
                       const CSkinImage* image) {
  CMemoryDC memory(dc, client, CMemoryDC::Start::kBlank);
  backdrop.drawTo(memory);
  if (image != nullptr) drawSkinImage(memory, client, *image);
  memory.end();
}

void CImageButton::load(Images& images, const std::array<uint16_t, 4>& numbers) {
  for (std::optional<CSkinImage>& held : images)
    held.reset();
  for (std::size_t slot = 0; slot < images.size(); ++slot)
    images[slot] = loadSkinImageResource(numbers[slot]);
}

void CImageButton::setImages(uint16_t normal, uint16_t focus, uint16_t pressed, uint16_t disabled) {
  load(normal_, {normal, focus, pressed, disabled});
}

void CImageButton::setCheckedImages(uint16_t normal, uint16_t focus, uint16_t pressed,
                                    uint16_t disabled) {
  load(checkedImages_, {normal, focus, pressed, disabled});
}

const CSkinImage* CImageButton::slotImage(const Images& images, Slot slot) {
  const std::optional<CSkinImage>& held = images[slot];
  return held ? &*held : nullptr;
}

const CSkinImage* CImageButton::image(ImageSet set, Slot slot) const {
  return slotImage(set == ImageSet::kChecked ? checkedImages_ : normal_, slot);
}

void CImageButton::setChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  invalidate(true);
}

const CSkinImage* CImageButton::imageForState(unsigned itemState) const {
  const Images& set = checkable_ && checked_ ? checkedImages_ : normal_;
  if ((itemState & ODS_DISABLED) != 0) return slotImage(set, kDisabledImage);
  if ((itemState & ODS_SELECTED) != 0) return slotImage(set, kPressedImage);
  if ((itemState & ODS_FOCUS) != 0) return slotImage(set, kFocusImage);
  return slotImage(set, kNormalImage);
}

void CImageButton::captureBackground(const CDeviceContext& surface) {
  backdrop_.capture(*this, surface);
  invalidate(true);
}

// The class's cursor and double-tap setting change for every button, as the platform's class
// settings do; the dialogs' buttons are all image buttons.
void CImageButton::onAttached() {
  CButton::onAttached();
  const uint32_t ownerDrawn = (style() & kStyleLowByte) | BS_OWNERDRAW;
  sendMessage(BM_SETSTYLE, ownerDrawn, 1);
  modifyStyle(WS_TABSTOP, 0);
  WindowClass& windowClass = findWindowClass(className());
  windowClass.cursor = ScreenBackEnd::Cursor::kHand;
  windowClass.classStyle &= ~CS_DBLCLKS;
}

// The drawing covers everything, so erasing first would only flicker.
bool CImageButton::onEraseBackground(CDeviceContext&) {
  return true;
}

bool CImageButton::onReflectedDrawItem(DrawItemStruct& item) {
  if (item.dc == nullptr) return false;
  drawSkinnedButton(*item.dc, clientRect(), backdrop_, imageForState(item.itemState));
  return true;
}

// Before the parent's first background paint reaches the button, it takes what the screen
// shows under it.
bool CImageButton::onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) {
  if (backdrop_.empty()) {
    const Rect client = clientRect();
    backdrop_.captureAt(dc, {0, 0}, {client.width(), client.height()});
  }
  return answerSeeThrough(dc, answer);
}

}  // namespace pocketeye
