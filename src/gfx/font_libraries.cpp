#include "gfx/font_libraries.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "base/mutex.h"
#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

struct LibraryState {
  // Guards the libraries' start and end and every face opened or closed.
  Mutex mutex;
  std::weak_ptr<CFontLibraries> current GUARDED_BY(mutex);  // the libraries in use, if any
};

LibraryState& libraryState() {
  static LibraryState state;
  return state;
}

// The points-per-inch ratio 1:1 makes SDL_ttf's size an em height in pixels.
constexpr unsigned kPixelsPerPoint = 72;

}  // namespace

std::shared_ptr<CFontLibraries> CFontLibraries::acquire() {
  LibraryState& state = libraryState();
  MutexLock lock(state.mutex);
  if (auto library = state.current.lock()) return library;
  if (FcInit() != FcTrue) return nullptr;
  if (TTF_Init() != 0) {
    FcFini();
    return nullptr;
  }
  std::shared_ptr<CFontLibraries> library(new CFontLibraries());
  state.current = library;
  return library;
}

CFontLibraries::~CFontLibraries() {
  LibraryState& state = libraryState();
  MutexLock lock(state.mutex);
  TTF_Quit();
  // Someone may have started the libraries again between the last release and this call;
  // SDL_ttf counts its starts, fontconfig does not.
  if (state.current.expired()) FcFini();
}

TTF_Font* CFontLibraries::openFont(const std::filesystem::path& file, long faceIndex,
                                   int pixelHeight) {
  MutexLock lock(libraryState().mutex);
  return TTF_OpenFontIndexDPI(file.c_str(), pixelHeight, faceIndex, kPixelsPerPoint,
                              kPixelsPerPoint);
}

void CFontLibraries::closeFont(TTF_Font* font) {
  MutexLock lock(libraryState().mutex);
  TTF_CloseFont(font);
}

}  // namespace pocketeye
