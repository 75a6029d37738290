#include "platform/font_libraries.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace pocketeye {

namespace {

// Guards the libraries' start and end and every face opened or closed.
std::mutex& libraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// The libraries in use, if any; guarded by libraryMutex().
std::weak_ptr<CFontLibraries>& currentLibraries() {
  static std::weak_ptr<CFontLibraries> current;
  return current;
}

// The points-per-inch ratio 1:1 makes SDL_ttf's size an em height in pixels.
constexpr unsigned kPixelsPerPoint = 72;

}  // namespace

std::shared_ptr<CFontLibraries> CFontLibraries::acquire() {
  std::lock_guard lock(libraryMutex());
  if (auto library = currentLibraries().lock()) return library;
  if (FcInit() != FcTrue) return nullptr;
  if (TTF_Init() != 0) {
    FcFini();
    return nullptr;
  }
  std::shared_ptr<CFontLibraries> library(new CFontLibraries());
  currentLibraries() = library;
  return library;
}

CFontLibraries::~CFontLibraries() {
  std::lock_guard lock(libraryMutex());
  TTF_Quit();
  // Someone may have started the libraries again between the last release and this call;
  // SDL_ttf counts its starts, fontconfig does not.
  if (currentLibraries().expired()) FcFini();
}

TTF_Font* CFontLibraries::openFont(const std::filesystem::path& file, long faceIndex,
                                   int pixelHeight) {
  std::lock_guard lock(libraryMutex());
  return TTF_OpenFontIndexDPI(file.c_str(), pixelHeight, faceIndex, kPixelsPerPoint,
                              kPixelsPerPoint);
}

void CFontLibraries::closeFont(TTF_Font* font) {
  std::lock_guard lock(libraryMutex());
  TTF_CloseFont(font);
}

}  // namespace pocketeye
