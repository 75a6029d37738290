#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/font_face.h"
#include "gfx/font_libraries.h"
#include "gfx/font_request.h"

namespace pocketeye {

// One open font; closed with the object. It keeps the font libraries up as long as it lives, so it
// may outlive the service that made it. Characters the font lacks come from fallback fonts that
// hold them (CFontService::fallbackFace), opened at the same size and style as text first needs
// them, so that any script the code page carries draws. Used by one thread at a time.
//
// Its glyphs are rendered at scale times its size, for surfaces of that many pixels to a drawing
// unit; its measures are in drawing units, so that layouts do not depend on the scale.
class CFont {
 public:
  // A stretch of text drawn with one font, in one direction.
  struct TextRun {
    TTF_Font* font = nullptr;
    std::string text;  // UTF-8
    // Arabic and Hebrew: shaped right to left. Whole runs stand left to right among each other,
    // as one stretch of such a script in a line of others needs.
    const char* rightToLeftScript = nullptr;  // "Arab" or "Hebr"
  };

  // For the drawing layer: the run's direction and script while it is measured or drawn.
  class Shaping {
   public:
    explicit Shaping(const TextRun& run);
    ~Shaping();
    Shaping(const Shaping&) = delete;
    Shaping& operator=(const Shaping&) = delete;

   private:
    TTF_Font* font_;
  };

  static constexpr std::size_t kMaxFallbacks = 8;

  // Takes over the open font (opened at pixelHeight x scale pixels) and makes the weight and slant
  // the face's file lacks.
  CFont(std::shared_ptr<CFontLibraries> library, TTF_Font* font, FontRequest request,
        int pixelHeight, const FontFace& face, int scale = 1);
  ~CFont();
  CFont(CFont&& other) noexcept;
  CFont& operator=(CFont&& other) noexcept;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  const FontRequest& request() const { return request_; }
  // The character (em) height in pixels, as GDI's negative logical height gives it.
  int pixelHeight() const { return pixelHeight_; }
  const std::filesystem::path& file() const { return file_; }
  // Whether the renderer makes the weight or slant because the file lacks it.
  bool synthesisedBold() const { return synthesisedBold_; }
  bool synthesisedItalic() const { return synthesisedItalic_; }
  // The width of one line of UTF-8 text in drawing units; nothing when it cannot be measured.
  std::optional<int> textWidth(const std::string& text) const;
  // The height of a line and the distance from its top to the baseline, in drawing units.
  int lineHeight() const;
  int ascent() const;

  // Rendered pixels per drawing unit, and the measures in rendered pixels.
  int scale() const { return scale_; }
  std::optional<int> renderedTextWidth(const std::string& text) const;
  int renderedLineHeight() const;
  int renderedAscent() const;

  // For the drawing layer: the line in the runs that draw it, left to right, and the width of a
  // run in rendered pixels.
  std::vector<TextRun> runs(const std::string& text) const;
  static std::optional<int> runWidth(const TextRun& run);
  TTF_Font* native() const { return font_; }

 private:
  void release();
  TTF_Font* fontFor(char32_t character, TTF_Font* current) const;
  TTF_Font* openFallback(char32_t character) const;
  int toUnits(int rendered) const;

  std::shared_ptr<CFontLibraries> library_;
  TTF_Font* font_ = nullptr;
  FontRequest request_;
  int pixelHeight_ = 0;
  int scale_ = 1;
  std::filesystem::path file_;
  bool synthesisedBold_ = false;
  bool synthesisedItalic_ = false;
  mutable std::vector<TTF_Font*> fallbacks_;  // opened as characters needed them
  mutable std::set<char32_t> unheld_;         // characters no installed font holds
};

}  // namespace pocketeye
