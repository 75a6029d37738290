#include "gfx/font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <utility>

namespace pocketeye {

CFont::CFont(std::shared_ptr<CFontLibraries> library, TTF_Font* font, FontRequest request,
             int pixelHeight, const FontFace& face, int scale)
    : library_(std::move(library)),
      font_(font),
      request_(std::move(request)),
      pixelHeight_(pixelHeight),
      scale_(std::max(scale, 1)),
      file_(face.file),
      synthesisedBold_(request_.bold && !face.bold),
      synthesisedItalic_(request_.italic && !face.italic) {
  int style = TTF_STYLE_NORMAL;
  if (synthesisedBold_) style |= TTF_STYLE_BOLD;
  if (synthesisedItalic_) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font_, style);
}

CFont::~CFont() {
  release();
}

CFont::CFont(CFont&& other) noexcept
    : library_(std::move(other.library_)),
      font_(std::exchange(other.font_, nullptr)),
      request_(std::move(other.request_)),
      pixelHeight_(other.pixelHeight_),
      scale_(other.scale_),
      file_(std::move(other.file_)),
      synthesisedBold_(other.synthesisedBold_),
      synthesisedItalic_(other.synthesisedItalic_) {}

CFont& CFont::operator=(CFont&& other) noexcept {
  if (this != &other) {
    release();
    library_ = std::move(other.library_);
    font_ = std::exchange(other.font_, nullptr);
    request_ = std::move(other.request_);
    pixelHeight_ = other.pixelHeight_;
    scale_ = other.scale_;
    file_ = std::move(other.file_);
    synthesisedBold_ = other.synthesisedBold_;
    synthesisedItalic_ = other.synthesisedItalic_;
  }
  return *this;
}

std::optional<int> CFont::renderedTextWidth(const std::string& text) const {
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font_, text.c_str(), &width, &height) != 0) return std::nullopt;
  return width;
}

int CFont::renderedLineHeight() const {
  return TTF_FontHeight(font_);
}

int CFont::renderedAscent() const {
  return TTF_FontAscent(font_);
}

std::optional<int> CFont::textWidth(const std::string& text) const {
  const std::optional<int> rendered = renderedTextWidth(text);
  if (!rendered) return std::nullopt;
  return toUnits(*rendered);
}

int CFont::lineHeight() const {
  return toUnits(renderedLineHeight());
}

int CFont::ascent() const {
  return toUnits(renderedAscent());
}

// Rounded to the nearest unit, so that text measured at any scale lays out alike.
int CFont::toUnits(int rendered) const {
  return (rendered + scale_ / 2) / scale_;
}

void CFont::release() {
  if (font_ != nullptr) library_->closeFont(std::exchange(font_, nullptr));
  library_.reset();
}

}  // namespace pocketeye
