/*
 * Turns a font request into a font file and opens it at the pixel height that the screen's dots
 * per inch and pixel scale call for. open() computes the height, resolve() picks the file, first
 * from Wine's Tahoma and otherwise from fontconfig, and the opened font passes to a CFont that
 * shares the libraries. fallbackFace() builds the same kind of pattern but adds a character and
 * the device's language, and accepts a match only if it holds the character. Fontconfig patterns
 * are owned by smart pointers throughout, while strings and character sets read from a pattern
 * still belong to it.
 */
#include "gfx/font_service.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "base/ascii_case.h"
#include "base/code_page.h"

namespace pocketeye {

namespace {

constexpr std::string_view kTahoma = "Tahoma";
constexpr const char* kTahomaRegularFile = "tahoma.ttf";
constexpr const char* kTahomaBoldFile = "tahomabd.ttf";
constexpr int64_t kPointsPerInch = 72;

// GDI face names compare without regard to case.
bool sameFaceName(std::string_view left, std::string_view right) {
  return equalIgnoringAsciiCase(left, right);
}

struct LanguageOfCodePage {
  std::string_view codePage;
  const char* language;  // as fontconfig names languages
};

// Several names of one code page lead to the same language; the names are compared without regard
// to ASCII case.
constexpr std::array kLanguages{
    LanguageOfCodePage{"CP936", "zh-cn"},  LanguageOfCodePage{"GBK", "zh-cn"},
    LanguageOfCodePage{"GB2312", "zh-cn"}, LanguageOfCodePage{"GB18030", "zh-cn"},
    LanguageOfCodePage{"EUC-CN", "zh-cn"}, LanguageOfCodePage{"CP950", "zh-tw"},
    LanguageOfCodePage{"BIG5", "zh-tw"},   LanguageOfCodePage{"BIG5-HKSCS", "zh-hk"},
    LanguageOfCodePage{"CP932", "ja"},     LanguageOfCodePage{"SHIFT_JIS", "ja"},
    LanguageOfCodePage{"EUC-JP", "ja"},    LanguageOfCodePage{"CP949", "ko"},
    LanguageOfCodePage{"EUC-KR", "ko"},    LanguageOfCodePage{"CP1251", "ru"},
    LanguageOfCodePage{"CP1253", "el"},    LanguageOfCodePage{"CP1255", "he"},
    LanguageOfCodePage{"CP1256", "ar"},    LanguageOfCodePage{"CP874", "th"},
};

// A code page outside the table gives nullptr, and the fallback search then states no language of
// its own.
const char* deviceLanguage() {
  const std::string& name = deviceCodePage().name();
  for (const LanguageOfCodePage& entry : kLanguages) {
    if (equalIgnoringAsciiCase(name, entry.codePage)) return entry.language;
  }
  return nullptr;
}

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern patternFor(const FontRequest& request) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  // The name goes in as a plain string, never through FcNameParse: it may come from the network.
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Glyphs are rendered at whatever pixel height the request works out to, so outline fonts are
  // preferred to fixed-size bitmaps.
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  return pattern;
}

// Only the file is required; a property missing from the match keeps its default of face 0,
// regular or upright. The file string belongs to the match and is copied into the path here.
std::optional<FontFace> faceOfMatch(const FcPattern& match) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(&match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(&match, FC_INDEX, 0, &index);
  FcPatternGetInteger(&match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(&match, FC_SLANT, 0, &slant);
  // Demibold already counts as bold and oblique as italic, so CFont doesn't thicken or slant such
  // a file a second time.
  return FontFace{reinterpret_cast<const char*>(file), index, weight >= FC_WEIGHT_DEMIBOLD,
                  slant != FC_SLANT_ROMAN};
}

struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// The character weighs more in the match than the family: the family only chooses among the
// fonts that hold it.
bool addCharacter(FcPattern& pattern, char32_t character) {
  const std::unique_ptr<FcCharSet, CharSetDeleter> characters(FcCharSetCreate());
  if (!characters) return false;
  FcCharSetAddChar(characters.get(), character);
  // The pattern keeps its own hold on the set, so ours may be released on return.
  FcPatternAddCharSet(&pattern, FC_CHARSET, characters.get());
  if (const char* language = deviceLanguage())
    FcPatternAddString(&pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  return true;
}

// The set is borrowed from the match and must not be destroyed here.
bool holds(const FcPattern& match, char32_t character) {
  FcCharSet* characters = nullptr;
  return FcPatternGetCharSet(&match, FC_CHARSET, 0, &characters) == FcResultMatch &&
         FcCharSetHasChar(characters, character) == FcTrue;
}

// Takes the pattern over because both substitutions edit it. They have to run before the match:
// they apply the user's configuration, such as family aliases, and fill in what the request left
// open.
Pattern bestMatch(Pattern pattern) {
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

// Fontconfig answers an unknown family with its nearest font, so a face name that isn't installed
// usually still resolves.
std::optional<FontFace> matchWithFontconfig(const FontRequest& request) {
  Pattern pattern = patternFor(request);
  if (!pattern) return std::nullopt;
  const Pattern match = bestMatch(std::move(pattern));
  if (!match) return std::nullopt;
  return faceOfMatch(*match);
}

}  // namespace

// A scale below 1 counts as 1, which keeps later sizes from becoming zero or negative. If the
// libraries can't start, the object still exists, but open() returns nothing.
CFontService::CFontService(int dotsPerInch, std::filesystem::path wineFontFolder, int pixelScale)
    : dotsPerInch_(dotsPerInch),
      pixelScale_(std::max(pixelScale, 1)),
      wineFontFolder_(std::move(wineFontFolder)),
      library_(CFontLibraries::acquire()) {}

std::optional<CFont> CFontService::open(const FontRequest& request) const {
  const int64_t height = pixelHeight(request.pointSize);
  const int64_t rendered = height * pixelScale_;
  // The upper limit applies to the scaled height: at scale 2, 2048 pixels pass as 4096 and 2049
  // are refused. Checking before the narrowing to int also keeps the casts below within range.
  if (!library_ || height < 1 || rendered > kMaxPixelHeight) return std::nullopt;
  const auto face = resolve(request);
  if (!face) return std::nullopt;
  TTF_Font* font = library_->openFont(face->file, face->index, static_cast<int>(rendered));
  if (font == nullptr) return std::nullopt;
  // From here the CFont owns the open font and closes it. It gets the unscaled height and the
  // scale separately: 9 points at 96 dots per inch and scale 2 make a height of 12, opened at 24.
  return CFont(library_, font, request, static_cast<int>(height), *face, pixelScale_);
}

std::optional<FontFace> CFontService::resolve(const FontRequest& request) const {
  // Tried before the library check because it only looks at files, so Tahoma resolves even when
  // fontconfig couldn't start.
  if (auto tahoma = wineTahoma(request)) return tahoma;
  if (!library_) return std::nullopt;
  return matchWithFontconfig(request);
}

std::optional<FontFace> CFontService::fallbackFace(const FontRequest& request, char32_t character) {
  // Held while matching: fontconfig started by a match alone is never ended, and keeps its
  // configuration for the life of the process.
  const std::shared_ptr<CFontLibraries> libraries = CFontLibraries::acquire();
  if (!libraries) return std::nullopt;
  Pattern pattern = patternFor(request);
  if (!pattern || !addCharacter(*pattern, character)) return std::nullopt;
  const Pattern match = bestMatch(std::move(pattern));
  // The best match may still lack it when no font has it at all.
  if (!match || !holds(*match, character)) return std::nullopt;
  return faceOfMatch(*match);
}

int64_t CFontService::pixelHeight(int32_t pointSize) const {
  const int64_t product = int64_t{pointSize} * dotsPerInch_;
  // Division truncates toward zero, so the half takes the product's sign: at 96 dots per inch, 8
  // points give 804 / 72 = 11 and -8 points give -11. The 64-bit product can't overflow.
  const int64_t half = product >= 0 ? kPointsPerInch / 2 : -kPointsPerInch / 2;
  return (product + half) / kPointsPerInch;
}

std::optional<FontFace> CFontService::wineTahoma(const FontRequest& request) const {
  if (!sameFaceName(request.faceName, kTahoma)) return std::nullopt;
  const std::filesystem::path regular = wineFontFolder_ / kTahomaRegularFile;
  const std::filesystem::path bold = wineFontFolder_ / kTahomaBoldFile;
  // With an error code, a missing or unreadable folder reads as no such file instead of throwing.
  std::error_code error;
  if (request.bold && std::filesystem::is_regular_file(bold, error)) {
    return FontFace{bold, 0, true, false};
  }
  // Also reached for a bold request without a bold file; marking the face as not bold makes CFont
  // synthesise the weight. Italic is marked false in both cases, so a slant is always synthesised.
  if (std::filesystem::is_regular_file(regular, error)) return FontFace{regular, 0, false, false};
  return std::nullopt;
}

}  // namespace pocketeye
