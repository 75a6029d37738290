#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "gfx/font.h"
#include "gfx/font_face.h"
#include "gfx/font_libraries.h"
#include "gfx/font_request.h"

namespace pocketeye {

// Fonts by face name, point size, weight and slant, sized for a screen of the given dots per
// inch, their glyphs rendered at the pixel scale (the pixels a screen has to each of its drawing
// units). Face names are resolved with fontconfig, except "Tahoma", which is Wine's Tahoma when
// that is installed. Needs no video. Safe to use from several threads.
class CFontService {
 public:
  static constexpr int kDefaultDotsPerInch = 96;
  static constexpr int64_t kMaxPixelHeight = 4096;
  static constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

  explicit CFontService(int dotsPerInch = kDefaultDotsPerInch,
                        std::filesystem::path wineFontFolder = kWineFontFolder, int pixelScale = 1);

  // Nothing when no file stands for the face, it cannot be opened, or the size gives fewer
  // than 1 or more than kMaxPixelHeight pixels.
  std::optional<CFont> open(const FontRequest& request) const;

  std::optional<FontFace> resolve(const FontRequest& request) const;

  // The face that stands in for a character the requested font lacks: fontconfig's closest
  // match of the font's family, weight and slant among the fonts that hold the character, those
  // of the device code page's language first (so that a Chinese code page draws the Han
  // characters it shares with Japanese in a Chinese face). Nothing when no installed font holds
  // it.
  static std::optional<FontFace> fallbackFace(const FontRequest& request, char32_t character);

  // points x dots per inch / 72, rounded to the nearest pixel as GDI's MulDiv does.
  int64_t pixelHeight(int32_t pointSize) const;

  int dotsPerInch() const { return dotsPerInch_; }
  int pixelScale() const { return pixelScale_; }

 private:
  std::optional<FontFace> wineTahoma(const FontRequest& request) const;

  int dotsPerInch_;
  int pixelScale_;
  std::filesystem::path wineFontFolder_;
  std::shared_ptr<CFontLibraries> library_;  // nullptr when the libraries could not start
};

}  // namespace pocketeye
