#include "textsession/osd_style.h"

#include <algorithm>

#include "base/code_page.h"

namespace pocketeye {

COsdStyle::COsdStyle(const CFontService& fonts) : fonts_(fonts) {
  makeFonts();
}

bool COsdStyle::applyFont(const std::string& name, int32_t size, int32_t bold, int32_t italic,
                          int32_t edge, int32_t reserved, bool* changed) {
  if (changed != nullptr) *changed = true;
  if (!acceptable(name, size)) return false;
  if (sameFont(name, size, bold, italic, edge, reserved)) {
    if (changed != nullptr) *changed = false;
    if (mainFont_) return true;
  } else {
    settings_.fontName = name;
    settings_.size = size;
    settings_.bold = bold;
    settings_.italic = italic;
    settings_.edge = edge;
    reserved_ = reserved;
  }
  return makeFonts();
}

bool COsdStyle::setTextColour(uint32_t colour) {
  settings_.textColour = colour;
  return true;
}

bool COsdStyle::setBackgroundColour(uint32_t colour) {
  settings_.backgroundColour = colour;
  return true;
}

bool COsdStyle::setOpacity(int32_t opacity) {
  settings_.opacity = std::clamp(opacity, kMinOpacity, kMaxOpacity);
  return true;
}

const CFont* COsdStyle::mainFont() const {
  return mainFont_ ? &*mainFont_ : nullptr;
}

const CFont* COsdStyle::fixedFont(std::size_t index) const {
  if (index >= fixedFonts_.size() || !fixedFonts_[index]) return nullptr;
  return &*fixedFonts_[index];
}

bool COsdStyle::acceptable(const std::string& name, int32_t size) {
  const std::size_t nameBytes = toDeviceText(name).size();
  return nameBytes > 0 && nameBytes <= kMaxFontNameBytes && size >= kMinFontSize &&
         size <= kMaxFontSize;
}

bool COsdStyle::sameFont(const std::string& name, int32_t size, int32_t bold, int32_t italic,
                         int32_t edge, int32_t reserved) const {
  return name == settings_.fontName && size == settings_.size && bold == settings_.bold &&
         italic == settings_.italic && edge == settings_.edge && reserved == reserved_;
}

bool COsdStyle::makeFonts() {
  mainFont_.reset();
  for (auto& font : fixedFonts_)
    font.reset();
  mainFont_ = makeFont(settings_.size);
  for (std::size_t i = 0; i < fixedFonts_.size(); ++i)
    fixedFonts_[i] = makeFont(kFixedFontPoints[i]);
  return mainFont_.has_value();
}

std::optional<CFont> COsdStyle::makeFont(int32_t points) const {
  return fonts_.open({settings_.fontName, points, settings_.bold != 0, settings_.italic != 0});
}

}  // namespace pocketeye
