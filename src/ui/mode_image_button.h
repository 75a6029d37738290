#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/image_button.h"

namespace pocketeye {

// An image button that shows one of three states of something (an I/O point: gray, red,
// green): mode 0 draws the normal set's normal and focus images, modes 1 and 2 their own pair.
// Disabled draws the normal set's disabled image; pressing has no image of its own.
class CModeImageButton : public CImageButton {
 public:
  static constexpr int kModeCount = 3;

  // In this order: mode-1 normal, mode-2 normal, mode-1 focus, mode-2 focus.
  void setModeImages(uint16_t mode1Normal, uint16_t mode2Normal, uint16_t mode1Focus,
                     uint16_t mode2Focus);
  // Repaints even when the mode stays, so the owner can refresh a point by setting it again.
  // A mode outside 0 to 2 draws as mode 0.
  void setMode(int mode);
  int mode() const { return mode_; }
  // The image of mode 1 or 2 (none for another mode or an empty slot).
  const CSkinImage* modeImage(int mode, bool focused) const;

  const CSkinImage* imageForState(unsigned itemState) const override;

 private:
  struct Pair {
    std::optional<CSkinImage> normal;
    std::optional<CSkinImage> focus;
  };

  const Pair* pairOf(int mode) const;
  void traceMode() const;

  int mode_ = 0;
  std::array<Pair, 2> pairs_;  // modes 1 and 2
};

}  // namespace pocketeye
