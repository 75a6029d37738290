#include "windowing/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pocketeye {
namespace {

constexpr double kBaseDotsPerInch = 96.0;
constexpr double kStepLead = 0.25;
constexpr int kSmallScreenSide = 320;
constexpr std::string_view kXftDpi = "Xft.dpi:";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<int> integerScale(std::string_view text) {
  int value = 0;
  const std::string_view digits = trimmed(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (value < 1 || value > kMaxDisplayScale) return std::nullopt;
  return value;
}

}  // namespace

int uiScaleForDotsPerInch(double dotsPerInch) {
  if (!std::isfinite(dotsPerInch) || dotsPerInch <= 0.0) return 1;
  const double steps = std::floor(dotsPerInch / kBaseDotsPerInch + kStepLead);
  return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxDisplayScale)));
}

int uiScaleFromHints(const DisplayHints& hints) {
  if (hints.gdkScale) {
    if (const std::optional<int> scale = integerScale(*hints.gdkScale)) return *scale;
  }
  if (hints.xftDotsPerInch) return uiScaleForDotsPerInch(*hints.xftDotsPerInch);
  if (hints.displayDotsPerInch) return uiScaleForDotsPerInch(*hints.displayDotsPerInch);
  return 1;
}

std::optional<double> xftDotsPerInch(std::string_view resources) {
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    if (!line.starts_with(kXftDpi)) continue;
    const std::string_view number = trimmed(line.substr(kXftDpi.size()));
    double value = 0.0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || stop != number.data() + number.size() || !(value > 0.0))
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

int pixelScaleFor(Size screen, int uiScale) {
  const bool small = screen.cx <= kSmallScreenSide && screen.cy <= kSmallScreenSide;
  return small ? 2 * uiScale : uiScale;
}

}  // namespace pocketeye
