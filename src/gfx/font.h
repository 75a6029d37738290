#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "gfx/font_face.h"
#include "gfx/font_libraries.h"
#include "gfx/font_request.h"

namespace pocketeye {

// One open font; closed with the object. It keeps the font libraries up as long as it lives, so it
// may outlive the service that made it. Used by one thread at a time.
//
// Its glyphs are rendered at scale times its size, for surfaces of that many pixels to a drawing
// unit; its measures are in drawing units, so that layouts do not depend on the scale.
class CFont {
 public:
  // Takes over the open font (opened at pixelHeight x scale pixels) and makes the weight and slant
  // the face's file lacks.
  CFont(std::shared_ptr<CFontLibraries> library, TTF_Font* font, FontRequest request,
        int pixelHeight, const FontFace& face, int scale = 1);
  ~CFont();
  CFont(CFont&& other) noexcept;
  CFont& operator=(CFont&& other) noexcept;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  const FontRequest& request() const { return request_; }
  // The character (em) height in pixels, as GDI's negative logical height gives it.
  int pixelHeight() const { return pixelHeight_; }
  const std::filesystem::path& file() const { return file_; }
  // Whether the renderer makes the weight or slant because the file lacks it.
  bool synthesisedBold() const { return synthesisedBold_; }
  bool synthesisedItalic() const { return synthesisedItalic_; }
  // The width of one line of UTF-8 text in drawing units; nothing when it cannot be measured.
  std::optional<int> textWidth(const std::string& text) const;
  // The height of a line and the distance from its top to the baseline, in drawing units.
  int lineHeight() const;
  int ascent() const;

  // Rendered pixels per drawing unit, and the measures in rendered pixels.
  int scale() const { return scale_; }
  std::optional<int> renderedTextWidth(const std::string& text) const;
  int renderedLineHeight() const;
  int renderedAscent() const;

  // For the drawing layer.
  TTF_Font* native() const { return font_; }

 private:
  void release();
  int toUnits(int rendered) const;

  std::shared_ptr<CFontLibraries> library_;
  TTF_Font* font_ = nullptr;
  FontRequest request_;
  int pixelHeight_ = 0;
  int scale_ = 1;
  std::filesystem::path file_;
  bool synthesisedBold_ = false;
  bool synthesisedItalic_ = false;
};

}  // namespace pocketeye
