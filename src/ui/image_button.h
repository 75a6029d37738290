#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "controls/button.h"
#include "ui/backdrop.h"
#include "ui/skin_image.h"
#include "ui/transparent_control.h"

namespace pocketeye {

// A button drawn from skin images over the background it lies on: one image for each state
// (normal, focus, pressed, disabled) and a second set for a checkable button while checked.
// Bound to a dialog item, it draws itself (owner-drawn), leaves the tab order, shows the hand
// cursor and takes quick taps as separate clicks. No caption text is drawn.
class CImageButton : public CButton, public TransparentControl {
 public:
  enum class ImageSet { kNormal, kChecked };
  enum Slot : std::size_t { kNormalImage, kFocusImage, kPressedImage, kDisabledImage };
  using Images = std::array<std::optional<CSkinImage>, 4>;

  // Resource numbers in the order normal, focus, pressed, disabled; a number that does not
  // load leaves its slot empty.
  void setImages(uint16_t normal, uint16_t focus, uint16_t pressed, uint16_t disabled);
  void setCheckedImages(uint16_t normal, uint16_t focus, uint16_t pressed, uint16_t disabled);
  const CSkinImage* image(ImageSet set, Slot slot) const;

  // A different value repaints the button; the same value does nothing.
  void setChecked(bool checked);
  bool checked() const { return checked_; }
  // A checkable button draws the checked set while checked; the owner toggles checked itself.
  void setCheckable(bool checkable) { checkable_ = checkable; }
  bool checkable() const { return checkable_; }

  // The image for the owner-draw item state (ODS_ flags); none when that slot is empty.
  virtual const CSkinImage* imageForState(unsigned itemState) const;

  void captureBackground(const CDeviceContext& surface) override;
  bool hasBackground() const { return !backdrop_.empty(); }

 protected:
  void onAttached() override;
  bool onEraseBackground(CDeviceContext& dc) override;
  bool onReflectedDrawItem(DrawItemStruct& item) override;
  bool onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) override;

 private:
  static const CSkinImage* slotImage(const Images& images, Slot slot);
  static void load(Images& images, const std::array<uint16_t, 4>& numbers);

  bool checked_ = false;
  bool checkable_ = false;
  CBackdrop backdrop_;
  Images normal_;
  Images checkedImages_;
};

// Draws the image over the backdrop stretched onto the whole client rectangle, composed off
// screen and copied once; shared by the image buttons.
void drawSkinnedButton(CDeviceContext& dc, const Rect& client, const CBackdrop& backdrop,
                       const CSkinImage* image);

}  // namespace pocketeye
