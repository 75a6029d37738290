/*
 * Measures UTF-8 text with one SDL_ttf font and the fallback fonts it opens, and splits a line
 * into runs of one font and one script. Text goes through runs(), where fontFor() picks a font for
 * a character, then runWidth() measures a run under a Shaping guard, and textWidth() turns the sum
 * of rendered pixels into drawing units. Const methods still change state: the fallback list and
 * the set of characters without a fallback grow as text is read. Runs borrow their font pointers,
 * which last until release() closes the fonts through library_.
 */
#include "gfx/font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "gfx/font_service.h"

namespace pocketeye {

namespace {

constexpr const char* kNoScript = "Zzzz";  // HarfBuzz's unknown script, SDL_ttf's default

// Synthesises only what the file lacks: a bold request met by a bold file adds no style, since
// thickening it again would make it too heavy.
int styleFor(const FontRequest& request, const FontFace& face) {
  int style = TTF_STYLE_NORMAL;
  if (request.bold && !face.bold) style |= TTF_STYLE_BOLD;
  if (request.italic && !face.italic) style |= TTF_STYLE_ITALIC;
  return style;
}

// Decides by Unicode block; nullptr means the character needs no right-to-left shaping.
const char* rightToLeftScriptOf(char32_t c) {
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
      (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return "Arab";
  if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return "Hebr";
  return nullptr;
}

// Blanks and ASCII signs go with the run they stand in, whatever its script.
bool isNeutral(char32_t c) {
  return c < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

bool isAscii(const std::string& text) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the test without the
  // cast.
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool provides(TTF_Font* font, char32_t c) {
  return TTF_GlyphIsProvided32(font, c) != 0;
}

}  // namespace

// A null font_ marks a run that needs no shaping, so that both constructor and destructor leave
// its font alone.
CFont::Shaping::Shaping(const TextRun& run) : font_(run.rightToLeftScript ? run.font : nullptr) {
  if (font_ == nullptr) return;
  TTF_SetFontDirection(font_, TTF_DIRECTION_RTL);
  TTF_SetFontScriptName(font_, run.rightToLeftScript);
}

// Direction and script stay set on the font itself, which other runs share; without the reset,
// later Latin text would be shaped right to left.
CFont::Shaping::~Shaping() {
  if (font_ == nullptr) return;
  TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font_, kNoScript);
}

// The two synthesised flags read request_ after the parameter was moved into it, so request_ has
// to stay declared before them in the class.
CFont::CFont(std::shared_ptr<CFontLibraries> library, TTF_Font* font, FontRequest request,
             int pixelHeight, const FontFace& face, int scale)
    : library_(std::move(library)),
      font_(font),
      request_(std::move(request)),
      pixelHeight_(pixelHeight),
      scale_(std::max(scale, 1)),
      file_(face.file),
      synthesisedBold_(request_.bold && !face.bold),
      synthesisedItalic_(request_.italic && !face.italic) {
  TTF_SetFontStyle(font_, styleFor(request_, face));
}

CFont::~CFont() {
  release();
}

// Leaves the source with no font and no fallbacks, so its destructor closes nothing and doesn't
// touch the library pointer it gave up.
CFont::CFont(CFont&& other) noexcept
    : library_(std::move(other.library_)),
      font_(std::exchange(other.font_, nullptr)),
      request_(std::move(other.request_)),
      pixelHeight_(other.pixelHeight_),
      scale_(other.scale_),
      file_(std::move(other.file_)),
      synthesisedBold_(other.synthesisedBold_),
      synthesisedItalic_(other.synthesisedItalic_),
      fallbacks_(std::exchange(other.fallbacks_, {})),
      unheld_(std::move(other.unheld_)) {}

CFont& CFont::operator=(CFont&& other) noexcept {
  if (this != &other) {
    // The old fonts are closed while library_ still points to the libraries they were opened with.
    release();
    library_ = std::move(other.library_);
    font_ = std::exchange(other.font_, nullptr);
    request_ = std::move(other.request_);
    pixelHeight_ = other.pixelHeight_;
    scale_ = other.scale_;
    file_ = std::move(other.file_);
    synthesisedBold_ = other.synthesisedBold_;
    synthesisedItalic_ = other.synthesisedItalic_;
    fallbacks_ = std::exchange(other.fallbacks_, {});
    unheld_ = std::move(other.unheld_);
  }
  return *this;
}

std::optional<int> CFont::renderedTextWidth(const std::string& text) const {
  int width = 0;
  for (const TextRun& run : runs(text)) {
    const std::optional<int> part = runWidth(run);
    // One run that can't be measured voids the whole width, as a partial sum would pass for a real
    // one.
    if (!part) return std::nullopt;
    width += *part;
  }
  return width;
}

std::optional<int> CFont::runWidth(const TextRun& run) {
  const Shaping shaping(run);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) != 0) return std::nullopt;
  return width;
}

// The skin's texts are ASCII, which the font has: they stay one run without a look at each
// character.
std::vector<CFont::TextRun> CFont::runs(const std::string& text) const {
  if (isAscii(text)) return {TextRun{font_, text, nullptr}};
  std::vector<TextRun> out;
  for (const char32_t character : decodeUtf8(text)) {
    std::string bytes;
    appendUtf8(bytes, character);
    const bool neutral = isNeutral(character);
    TTF_Font* current = out.empty() ? nullptr : out.back().font;
    TTF_Font* font = fontFor(character, neutral ? current : nullptr);
    const char* script =
        neutral && !out.empty() ? out.back().rightToLeftScript : rightToLeftScriptOf(character);
    // A Hebrew letter, a blank and "a" give two runs: the blank takes the letter's script, and its
    // font if that has a blank, while "a" has no such script and starts a new run. A blank at the
    // start of a line has no run to join and begins one without a script.
    if (out.empty() || out.back().font != font || out.back().rightToLeftScript != script)
      out.push_back({font, {}, script});
    out.back().text += bytes;
  }
  return out;
}

// The run's own font keeps a neutral character it has; else the first font that has it.
TTF_Font* CFont::fontFor(char32_t character, TTF_Font* current) const {
  if (current != nullptr && provides(current, character)) return current;
  if (provides(font_, character)) return font_;
  for (TTF_Font* fallback : fallbacks_) {
    if (provides(fallback, character)) return fallback;
  }
  if (TTF_Font* opened = openFallback(character)) return opened;
  return font_;  // its missing-glyph box
}

TTF_Font* CFont::openFallback(char32_t character) const {
  // At the limit, characters without a font fall to the missing-glyph box; those already known to
  // fail skip another fontconfig search.
  if (fallbacks_.size() == kMaxFallbacks || unheld_.contains(character)) return nullptr;
  const std::optional<FontFace> face = CFontService::fallbackFace(request_, character);
  TTF_Font* opened =
      face ? library_->openFont(face->file, face->index, pixelHeight_ * scale_) : nullptr;
  // The opened file is asked again, because SDL_ttf's answer decides what can be drawn. A file
  // that can't be opened also marks the character as unheld.
  if (opened == nullptr || !provides(opened, character)) {
    if (opened != nullptr) library_->closeFont(opened);
    unheld_.insert(character);
    return nullptr;
  }
  TTF_SetFontStyle(opened, styleFor(request_, *face));
  fallbacks_.push_back(opened);
  return opened;
}

int CFont::renderedLineHeight() const {
  return TTF_FontHeight(font_);
}

int CFont::renderedAscent() const {
  return TTF_FontAscent(font_);
}

std::optional<int> CFont::textWidth(const std::string& text) const {
  const std::optional<int> rendered = renderedTextWidth(text);
  if (!rendered) return std::nullopt;
  return toUnits(*rendered);
}

int CFont::lineHeight() const {
  return toUnits(renderedLineHeight());
}

int CFont::ascent() const {
  return toUnits(renderedAscent());
}

// Rounded to the nearest unit, so that text measured at any scale lays out alike.
int CFont::toUnits(int rendered) const {
  // At scale 2, 5 rendered pixels give (5 + 1) / 2 = 3 units; at scale 1 the value is unchanged.
  return (rendered + scale_ / 2) / scale_;
}

void CFont::release() {
  // The list is emptied as its fonts are closed, so a second call finds nothing to do. library_ is
  // dropped last, since losing the last holder shuts SDL_ttf down.
  for (TTF_Font* fallback : std::exchange(fallbacks_, {}))
    library_->closeFont(fallback);
  if (font_ != nullptr) library_->closeFont(std::exchange(font_, nullptr));
  library_.reset();
}

}  // namespace pocketeye
