#pragma once

#include <filesystem>
#include <memory>

// SDL_ttf's font, declared as SDL_ttf declares it, so that users of fonts need no SDL headers.
typedef struct _TTF_Font TTF_Font;

namespace pocketeye {

// SDL_ttf, the FreeType library under it, and fontconfig, for the whole process. They stay up
// while a font service or a font holds them and are shut down with the last holder, so nothing
// of theirs outlives its use. FreeType must not open or close faces on two threads at once, so
// both go through here under one lock; a face once open is used by one thread at a time.
class CFontLibraries {
 public:
  // Started on first use; nothing when either library cannot start. Needs no video.
  static std::shared_ptr<CFontLibraries> acquire();

  ~CFontLibraries();
  CFontLibraries(const CFontLibraries&) = delete;
  CFontLibraries& operator=(const CFontLibraries&) = delete;

  // An em height of pixelHeight pixels; nullptr when the file cannot be opened.
  TTF_Font* openFont(const std::filesystem::path& file, long faceIndex, int pixelHeight);
  void closeFont(TTF_Font* font);

 private:
  CFontLibraries() = default;
};

}  // namespace pocketeye
