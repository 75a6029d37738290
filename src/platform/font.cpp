#include "platform/font.h"

#include <utility>

namespace pocketeye {

CFont::CFont(std::shared_ptr<CTtfLibrary> library, TTF_Font* font, FontRequest request,
             int pixelHeight, std::filesystem::path file)
    : library_(std::move(library)),
      font_(font),
      request_(std::move(request)),
      pixelHeight_(pixelHeight),
      file_(std::move(file)) {}

CFont::~CFont() {
  release();
}

CFont::CFont(CFont&& other) noexcept
    : library_(std::move(other.library_)),
      font_(std::exchange(other.font_, nullptr)),
      request_(std::move(other.request_)),
      pixelHeight_(other.pixelHeight_),
      file_(std::move(other.file_)) {}

CFont& CFont::operator=(CFont&& other) noexcept {
  if (this != &other) {
    release();
    library_ = std::move(other.library_);
    font_ = std::exchange(other.font_, nullptr);
    request_ = std::move(other.request_);
    pixelHeight_ = other.pixelHeight_;
    file_ = std::move(other.file_);
  }
  return *this;
}

bool CFont::synthesisedBold() const {
  return (TTF_GetFontStyle(font_) & TTF_STYLE_BOLD) != 0;
}

bool CFont::synthesisedItalic() const {
  return (TTF_GetFontStyle(font_) & TTF_STYLE_ITALIC) != 0;
}

std::optional<int> CFont::textWidth(const std::string& text) const {
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font_, text.c_str(), &width, &height) != 0) return std::nullopt;
  return width;
}

void CFont::release() {
  if (font_ != nullptr) library_->closeFont(std::exchange(font_, nullptr));
  library_.reset();
}

}  // namespace pocketeye
