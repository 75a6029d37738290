#include "platform/ttf_library.h"

#include <mutex>

namespace pocketeye {

namespace {

// Guards SDL_ttf's start and end and every face opened or closed.
std::mutex& libraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// The points-per-inch ratio 1:1 makes SDL_ttf's size an em height in pixels.
constexpr unsigned kPixelsPerPoint = 72;

}  // namespace

std::shared_ptr<CTtfLibrary> CTtfLibrary::acquire() {
  static std::weak_ptr<CTtfLibrary> current;
  std::lock_guard lock(libraryMutex());
  if (auto library = current.lock()) return library;
  if (TTF_Init() != 0) return nullptr;
  std::shared_ptr<CTtfLibrary> library(new CTtfLibrary());
  current = library;
  return library;
}

CTtfLibrary::~CTtfLibrary() {
  std::lock_guard lock(libraryMutex());
  TTF_Quit();
}

TTF_Font* CTtfLibrary::openFont(const std::filesystem::path& file, long faceIndex,
                                int pixelHeight) {
  std::lock_guard lock(libraryMutex());
  return TTF_OpenFontIndexDPI(file.c_str(), pixelHeight, faceIndex, kPixelsPerPoint,
                              kPixelsPerPoint);
}

void CTtfLibrary::closeFont(TTF_Font* font) {
  std::lock_guard lock(libraryMutex());
  TTF_CloseFont(font);
}

}  // namespace pocketeye
