#pragma once

#include <filesystem>
#include <memory>

#include <SDL2/SDL_ttf.h>

namespace pocketeye {

// SDL_ttf, and the FreeType library under it, for the whole process. It stays up while a font
// service or a font holds it. FreeType must not open or close faces on two threads at once, so
// both go through here under one lock; a face once open is used by one thread at a time.
class CTtfLibrary {
 public:
  // Started on first use; nothing when SDL_ttf cannot start. Needs no video.
  static std::shared_ptr<CTtfLibrary> acquire();

  ~CTtfLibrary();
  CTtfLibrary(const CTtfLibrary&) = delete;
  CTtfLibrary& operator=(const CTtfLibrary&) = delete;

  // An em height of pixelHeight pixels; nullptr when the file cannot be opened.
  TTF_Font* openFont(const std::filesystem::path& file, long faceIndex, int pixelHeight);
  void closeFont(TTF_Font* font);

 private:
  CTtfLibrary() = default;
};

}  // namespace pocketeye
