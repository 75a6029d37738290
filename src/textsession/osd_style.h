#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/font_service.h"
#include "textsession/osd_style_settings.h"

namespace pocketeye {

// The overlay style the recorder sets with TEXTOSDINFO and the fonts made from it: the main
// font at the configured size and three fixed ones at 8, 12 and 18 points.
class COsdStyle {
 public:
  // The name is measured in bytes of the device code page, as it was stored on the device.
  static constexpr std::size_t kMaxFontNameBytes = 127;
  static constexpr int32_t kMinFontSize = 1;
  static constexpr int32_t kMaxFontSize = 128;
  static constexpr int32_t kMinOpacity = 0;
  static constexpr int32_t kMaxOpacity = 255;
  static constexpr std::array<int32_t, 3> kFixedFontPoints = {8, 12, 18};

  // Makes the fonts of the initial settings. The service must outlive the style.
  explicit COsdStyle(const CFontService& fonts);

  // Stores the font settings and makes the fonts again. False, with nothing changed, for an
  // empty or too long name or a size out of range; false too when the main font cannot be made.
  // Values equal to the stored ones report changed = false and keep the fonts there are.
  bool applyFont(const std::string& name, int32_t size, int32_t bold, int32_t italic, int32_t edge,
                 int32_t reserved, bool* changed = nullptr);
  bool setTextColour(uint32_t colour);
  bool setBackgroundColour(uint32_t colour);
  // Clamped to kMinOpacity..kMaxOpacity.
  bool setOpacity(int32_t opacity);

  const OsdStyleSettings& settings() const { return settings_; }
  const CFont* mainFont() const;
  // index 0 to 2 for the points of kFixedFontPoints.
  const CFont* fixedFont(std::size_t index) const;

 private:
  static bool acceptable(const std::string& name, int32_t size);
  bool sameFont(const std::string& name, int32_t size, int32_t bold, int32_t italic, int32_t edge,
                int32_t reserved) const;
  bool makeFonts();
  std::optional<CFont> makeFont(int32_t points) const;

  const CFontService& fonts_;
  OsdStyleSettings settings_;
  int32_t reserved_ = 0;  // always 0 from the text session; part of the change test only
  std::optional<CFont> mainFont_;
  std::array<std::optional<CFont>, kFixedFontPoints.size()> fixedFonts_;
};

}  // namespace pocketeye
