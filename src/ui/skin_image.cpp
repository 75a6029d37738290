#include "ui/skin_image.h"

#include <algorithm>
#include <array>

#include "gfx/device_context.h"
#include "gfx/drawing_rect.h"
#include "gfx/png_image.h"
#include "resources/resource_table.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkTypeOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kHeightOffset = 20;
constexpr std::size_t kHeaderEnd = 24;
constexpr int kConversionAttempts = 2;

struct DrawnScale {
  int scale;
  ResourceType type;
};
// The scales the skin generator draws every image at, smallest first.
constexpr std::array<DrawnScale, 3> kDrawnScales{
    {{1, ResourceType::Png}, {2, ResourceType::Png2x}, {3, ResourceType::Png3x}}};

uint32_t bigEndian32(std::span<const uint8_t> bytes, std::size_t offset) {
  return (static_cast<uint32_t>(bytes[offset]) << 24) |
         (static_cast<uint32_t>(bytes[offset + 1]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 8) | static_cast<uint32_t>(bytes[offset + 3]);
}

// The picture's size as the PNG's first chunk (IHDR) gives it: what the imaging component
// reads before it converts any pixel.
std::optional<Size> pngHeaderSize(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderEnd) return std::nullopt;
  if (!std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) return std::nullopt;
  const std::span<const uint8_t> type = bytes.subspan(kChunkTypeOffset, 4);
  if (type[0] != 'I' || type[1] != 'H' || type[2] != 'D' || type[3] != 'R') return std::nullopt;
  const uint32_t width = bigEndian32(bytes, kWidthOffset);
  const uint32_t height = bigEndian32(bytes, kHeightOffset);
  constexpr auto kMaxSide = static_cast<uint32_t>(CDibSection::kMaxSide);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

std::optional<CSkinImage> decodeSkinImage(std::span<const uint8_t> bytes) {
  const std::optional<Size> size = pngHeaderSize(bytes);
  if (!size) return std::nullopt;
  for (int attempt = 0; attempt < kConversionAttempts; ++attempt) {
    std::unique_ptr<CDibSection> pixels = decodePngImage(bytes);
    if (pixels) return CSkinImage(std::move(pixels));
  }
  auto transparent = CDibSection::create(size->cx, size->cy, CDibSection::Format::kArgb32);
  if (!transparent) return std::nullopt;
  return CSkinImage(std::move(transparent));
}

std::optional<CSkinImage> loadSkinImageResource(uint16_t number) {
  return loadSkinImageResource(number,
                               CWindowSystem::exists() ? CWindowSystem::current().pixelScale() : 1);
}

std::optional<CSkinImage> loadSkinImageResource(uint16_t number, int pixelScale) {
  const auto drawn = std::ranges::find_if(
      kDrawnScales, [pixelScale](const DrawnScale& each) { return each.scale >= pixelScale; });
  // Down from there: a picture enlarged by the drawing loses the least when it was drawn largest.
  for (auto at = std::make_reverse_iterator(drawn == kDrawnScales.end() ? drawn : drawn + 1);
       at != kDrawnScales.rend(); ++at) {
    const auto bytes = findResource(at->type, number);
    if (!bytes) continue;
    std::optional<CSkinImage> image = decodeSkinImage(*bytes);
    if (image) {
      image->surface().setScale(at->scale);
      image->number_ = number;
    }
    return image;
  }
  return std::nullopt;
}

const CSkinImage& CSkinImage::drawnFor(Size devicePixels) const {
  const Size own{bitmap_->width(), bitmap_->height()};
  // Enlarged by at most half again the picture stays: a larger one shrunk would lose more.
  const bool blownUp = devicePixels.cx * 2 > own.cx * 3 || devicePixels.cy * 2 > own.cy * 3;
  if (!number_ || !blownUp) return *this;
  if (!larger_) {
    const Size units = bitmap_->logicalSize();
    const int needed = std::max((devicePixels.cx + units.cx - 1) / std::max(units.cx, 1),
                                (devicePixels.cy + units.cy - 1) / std::max(units.cy, 1));
    std::optional<CSkinImage> drawn = loadSkinImageResource(*number_, needed);
    if (!drawn || drawn->bitmap_->scale() <= bitmap_->scale()) return *this;
    larger_ = std::make_unique<CSkinImage>(std::move(*drawn));
  }
  return *larger_;
}

void drawSkinImage(CDeviceContext& dc, const Rect& place, const CSkinImage& image) {
  const CSkinImage& drawn =
      image.drawnFor({place.width() * dc.scale(), place.height() * dc.scale()});
  const CDeviceContext source(&drawn.surface());
  dc.alphaBlend(place, source, drawn.bitmap().logicalBounds(), BlendFunction{kOpaqueAlpha, true});
}

}  // namespace pocketeye
