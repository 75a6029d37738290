#include "gfx/png_image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "resources/resource_table.h"

namespace pocketeye {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePointer decodeToArgb(std::span<const uint8_t> bytes) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) return nullptr;
  // Typed as PNG so that bytes of another format are refused rather than guessed at.
  SurfacePointer decoded(IMG_LoadTyped_RW(stream, 1, "PNG"));
  if (!decoded) return nullptr;
  // A format conversion copies alpha as it is; ARGB8888 is 0xAARRGGBB in a native 32-bit word,
  // the layout of our 32-bit sections on a little-endian machine.
  return SurfacePointer(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

}  // namespace

std::unique_ptr<CDibSection> decodePngImage(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const SurfacePointer argb = decodeToArgb(bytes);
  if (!argb) return nullptr;
  auto image = CDibSection::create(argb->w, argb->h, CDibSection::Format::kArgb32);
  if (!image) return nullptr;
  if (SDL_LockSurface(argb.get()) != 0) return nullptr;
  const auto* source = static_cast<const uint8_t*>(argb->pixels);
  const std::size_t rowBytes = image->stride();
  for (int y = 0; y < argb->h; ++y) {
    std::memcpy(image->bits().data() + image->byteOffset(0, y),
                source + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch),
                rowBytes);
  }
  SDL_UnlockSurface(argb.get());
  return image;
}

std::unique_ptr<CDibSection> loadPngResource(int number) {
  const auto bytes = findResource(ResourceType::Png, number);
  if (!bytes) return nullptr;
  return decodePngImage(*bytes);
}

}  // namespace pocketeye
