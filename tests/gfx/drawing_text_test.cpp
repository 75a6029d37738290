/*
 * Draws short texts on a 200 by 80 surface and checks the ink they leave, the sizes reported and
 * the way text is cut into lines and font runs. The fixture opens a font and readies a context on
 * grey paper; drawnInk lays fresh paper, draws into kBox and returns the bounds of the changed
 * pixels. Expected places are mostly worked out from textExtent, so they follow the font's own
 * measures. Paper has to be laid anew before a second drawing is judged, or the earlier ink counts
 * too. The fallback face test works without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "gfx/font_service.h"
#include "gfx/text_layout.h"

namespace pocketeye {
namespace {

constexpr Argb kPaper = argb(0xFF, 0x80, 0x80, 0x80);
constexpr ColorRef kInk = rgb(0xFF, 0x00, 0x00);
constexpr ColorRef kBackColour = rgb(0x00, 0x00, 0xFF);
// 160 by 60 pixels, with a margin of 20 at the sides and 10 above and below, so ink that strays
// out of the box still shows on the surface.
constexpr Rect kBox{20, 10, 180, 70};
constexpr int kSurfaceWidth = 200;
constexpr int kSurfaceHeight = 80;

// The smallest rectangle holding every pixel that is no longer the paper.
Rect inkBounds(const CDibSection& surface) {
  // Starts inside out, so that the first ink pixel sets all four sides. With no ink it stays {200,
  // 80, 0, 0} on the fixture's surface, which the tests expect to be empty().
  Rect bounds{surface.width(), surface.height(), 0, 0};
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) == kPaper) continue;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                std::max(bounds.bottom, y + 1)};
    }
  }
  return bounds;
}

int count(const CDibSection& surface, const Rect& area, Argb value) {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      found += surface.pixel(x, y) == value ? 1 : 0;
  return found;
}

// The context is given pointers to the font and the surface, so it is declared after them and
// destroyed before them. A failed font lookup ends SetUp before the font is dereferenced, and the
// test body is then not run.
class DrawingTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = service.open({"Tahoma", 10, false, false});
    ASSERT_TRUE(font);
    surface = CDibSection::create(kSurfaceWidth, kSurfaceHeight, CDibSection::Format::kArgb32);
    dc.selectBitmap(surface.get());
    dc.fillRect(surface->bounds(), rgb(0x80, 0x80, 0x80));
    dc.selectFont(&*font);
    dc.setTextColor(kInk);
    dc.setBkMode(BkMode::kTransparent);
  }

  // Where the text's ink lands for the format, on fresh paper.
  Rect drawnInk(const std::string& text, unsigned format) {
    dc.fillRect(surface->bounds(), rgb(0x80, 0x80, 0x80));
    dc.drawText(text, kBox, format);
    return inkBounds(*surface);
  }

  CFontService service;
  std::optional<CFont> font;
  std::unique_ptr<CDibSection> surface;
  CDeviceContext dc;
};

TEST_F(DrawingTextTest, TheTextLandsWhereTheFlagsSay) {
  const std::string text = "Hello";
  const Size extent = dc.textExtent(text);
  ASSERT_GT(extent.cx, 0);
  ASSERT_GT(extent.cy, 0);
  // The ink at the top left is the reference: the cases below expect the same ink merely moved, so
  // the font's own side bearings cancel out.
  const Rect topLeft = drawnInk(text, kDtLeft | kDtTop | kDtSingleLine);
  ASSERT_FALSE(topLeft.empty());
  EXPECT_GE(topLeft.left, kBox.left);
  EXPECT_LE(topLeft.right, kBox.left + extent.cx + 1);
  EXPECT_GE(topLeft.top, kBox.top);
  EXPECT_LE(topLeft.bottom, kBox.top + extent.cy);

  // The room left over in the box. For a text 25 wide spareX is 135, so right alignment moves the
  // ink by 135 and centring by 67, rounded down.
  const int spareX = kBox.width() - extent.cx;
  const int spareY = kBox.height() - extent.cy;
  // The last two cases hold the rule that vertical alignment needs kDtSingleLine; horizontal
  // alignment works without it, so the centred one still moves sideways.
  const struct {
    const char* name;
    unsigned format;
    int dx;
    int dy;
  } cases[] = {
      {"centre", kDtCenter | kDtSingleLine, spareX / 2, 0},
      {"right", kDtRight | kDtSingleLine, spareX, 0},
      {"vertical centre", kDtVCenter | kDtSingleLine, 0, spareY / 2},
      {"bottom right", kDtBottom | kDtRight | kDtSingleLine, spareX, spareY},
      {"bottom without single line stays on top", kDtBottom, 0, 0},
      {"vertical centre without single line stays on top", kDtVCenter | kDtCenter, spareX / 2, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drawnInk(text, c.format), topLeft.offset(c.dx, c.dy)) << c.name;
}

TEST_F(DrawingTextTest, TheInkLiesWhereTheDrawingWasRecorded) {
  for (const unsigned format : {kDtLeft | kDtTop, kDtCenter | kDtVCenter | kDtSingleLine,
                                kDtRight | kDtBottom | kDtSingleLine, kDtWordBreak}) {
    CDamageRegion drawn;
    dc.fillRect(surface->bounds(), rgb(0x80, 0x80, 0x80));
    // Recording begins after the paper is filled. Otherwise the region would span the whole
    // surface and hold the ink wherever it fell.
    dc.recordDrawing(&drawn);
    dc.drawText("Gate 3 &open", kBox, format);
    // The region lives for one round of the loop, so the context must let go of it before the next
    // fill.
    dc.recordDrawing(nullptr);
    const Rect ink = inkBounds(*surface);
    ASSERT_FALSE(ink.empty()) << format;
    EXPECT_TRUE(drawn.bounds().holds(ink)) << format;
  }
}

TEST_F(DrawingTextTest, InkIsTheTextColourBlendedOverThePaper) {
  dc.drawText("Wide ink", kBox, kDtLeft);
  const Rect ink = inkBounds(*surface);
  ASSERT_FALSE(ink.empty());
  int solid = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      const Argb value = surface->pixel(x, y);
      if (value == kPaper) continue;
      // The paper is equal parts of red, green and blue, so coverage raises red and lowers the
      // other two alike: a plain half blend gives about 0xC0, 0x40, 0x40.
      EXPECT_GT(argbRed(value), 0x80) << x << "," << y;
      EXPECT_EQ(argbGreen(value), argbBlue(value)) << "blends toward red only";
      solid += value == opaqueArgb(kInk) ? 1 : 0;
    }
  }
  EXPECT_GT(solid, 0) << "glyph cores are the text colour itself";
}

TEST_F(DrawingTextTest, TextDrawsOntoSixteenBitSurfaces) {
  const auto rgb16 =
      CDibSection::create(kSurfaceWidth, kSurfaceHeight, CDibSection::Format::kRgb565);
  dc.selectBitmap(rgb16.get());
  dc.drawText("Sixteen", kBox, kDtLeft);
  int solid = 0;
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const Argb value = rgb16->pixel(x, y);
      // This surface gets no grey paper; its untouched pixels read as opaque black, so whatever
      // differs is ink.
      if (value == argb(0xFF, 0, 0, 0)) continue;
      EXPECT_TRUE(kBox.contains(x, y)) << x << "," << y;
      EXPECT_EQ(argbGreen(value) | argbBlue(value), 0) << "red ink over black stays red";
      solid += value == opaqueArgb(kInk) ? 1 : 0;
    }
  }
  EXPECT_GT(solid, 0);
}

TEST_F(DrawingTextTest, OpaqueModeFillsTheLineWithTheBackgroundColour) {
  const std::string text = "Box";
  const Size extent = dc.textExtent(text);
  const Rect line{kBox.left, kBox.top, kBox.left + extent.cx, kBox.top + extent.cy};
  dc.setBkColor(kBackColour);
  EXPECT_EQ(dc.setBkMode(BkMode::kOpaque), BkMode::kTransparent);
  dc.drawText(text, kBox, kDtLeft);
  // The background covers the measured line and not the whole box, so the changed pixels are
  // exactly the text's extent, blank edges of the letters included.
  EXPECT_EQ(inkBounds(*surface), line);
  EXPECT_EQ(count(*surface, line, kPaper), 0);
  EXPECT_GT(count(*surface, line, opaqueArgb(kBackColour)), 0);

  dc.setBkMode(BkMode::kTransparent);
  drawnInk(text, kDtLeft);
  EXPECT_EQ(count(*surface, surface->bounds(), opaqueArgb(kBackColour)), 0);
  EXPECT_GT(count(*surface, line, kPaper), 0);
}

TEST_F(DrawingTextTest, LineFeedsAndWordBreaksMakeLines) {
  const int lineHeight = dc.textExtent("X").cy;
  // A carriage return with its line feed counts as one break, so the second case makes three lines
  // and not four.
  const struct {
    const char* name;
    std::string text;
    unsigned format;
    int lines;
  } cases[] = {
      {"one line", "Alpha", kDtLeft, 1},
      {"line feeds", "Alpha\nBeta\r\nGamma", kDtLeft, 3},
      {"single line ignores line feeds", "Alpha\nBeta", kDtSingleLine, 1},
      {"words stay on one line without word breaks", "one two three four five six seven eight nine",
       kDtLeft, 1},
  };
  for (const auto& c : cases) {
    dc.fillRect(surface->bounds(), rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(dc.drawText(c.text, kBox, c.format), c.lines * lineHeight) << c.name;
    const Rect ink = inkBounds(*surface);
    // Ink must reach into the last line without passing it. For three lines of height 12 it ends
    // 25 to 36 pixels below the top of the box.
    EXPECT_GT(ink.bottom, kBox.top + (c.lines - 1) * lineHeight) << c.name;
    EXPECT_LE(ink.bottom, kBox.top + c.lines * lineHeight) << c.name;
  }
}

TEST_F(DrawingTextTest, WordBreaksFillEachLineWithTheWordsThatFit) {
  // The exact width of two words is the limit that still fits, and the blank after them does not
  // count against it. One pixel less pushes "two" down and makes three lines.
  const int twoWords = dc.textExtent("one two").cx;
  const int lineHeight = dc.textExtent("X").cy;
  const struct {
    const char* name;
    int width;
    unsigned format;
    int lines;
  } cases[] = {
      {"two words fit", twoWords, kDtWordBreak, 2},
      {"one pixel short", twoWords - 1, kDtWordBreak, 3},
      {"a word wider than the line stands alone", 1, kDtWordBreak, 3},
      {"no word breaks", 1, kDtLeft, 1},
  };
  for (const auto& c : cases) {
    const Rect box{kBox.left, kBox.top, kBox.left + c.width, kBox.bottom};
    EXPECT_EQ(dc.drawText("one two three", box, c.format), c.lines * lineHeight) << c.name;
  }
}

// As a multi-line edit: a word wider than the line is broken after a slash where one fits, else
// between characters; nothing is lost and every line fits.
TEST_F(DrawingTextTest, LongWordsBreakAtTheirSlashesOrBetweenCharacters) {
  const std::string path = "/home/someone/.config/pocketeye/p.conf";
  // The width ends exactly at the last slash, so the first piece of the path just fits with its
  // slash kept at the end of the line.
  const int width = dc.textExtent("/home/someone/.config/").cx;
  // The path does not fit after "in", so it starts a new line before it is broken itself, and the
  // blank at that break belongs to neither piece.
  const std::vector<std::string> pieces = CTextLayout::lines(
      *font, "set passwordKey in " + path, width, false, CTextLayout::Wrap::kAlsoInsideWords);
  EXPECT_EQ(pieces, (std::vector<std::string>{"set passwordKey in", "/home/someone/.config/",
                                              "pocketeye/p.conf"}));
  const std::vector<std::string> atSpaces = CTextLayout::lines(
      *font, "set passwordKey in " + path, width, false, CTextLayout::Wrap::kAtSpaces);
  EXPECT_EQ(atSpaces.back(), path) << "without the flag the word stands alone, cut by the edge";

  const std::string noBreaks = "Überwachungskamera";
  const int narrow = dc.textExtent("Überwa").cx;
  const std::vector<std::string> split =
      CTextLayout::lines(*font, noBreaks, narrow, false, CTextLayout::Wrap::kAlsoInsideWords);
  ASSERT_GT(split.size(), 2U);
  std::string joined;
  for (const std::string& piece : split) {
    EXPECT_LE(dc.textExtent(piece).cx, narrow) << piece;
    joined += piece;
  }
  EXPECT_EQ(joined, noBreaks) << "cut between whole characters";
  EXPECT_EQ(split.front(), "Überwa");
  // Taking at least one character a line is what lets the splitting move forward when nothing
  // fits.
  EXPECT_EQ(CTextLayout::lines(*font, "W", 1, false, CTextLayout::Wrap::kAlsoInsideWords),
            std::vector<std::string>{"W"})
      << "a line narrower than one character still takes one";
  const int lineHeight = dc.textExtent("X").cy;
  const Rect box{kBox.left, kBox.top, kBox.left + width, kBox.bottom};
  // kDtEditControl brings the breaking inside words to the context's own measuring: the path alone
  // takes two lines, cut after ".config/".
  EXPECT_EQ(dc.measureText(path, box, kDtWordBreak | kDtEditControl).height(), 2 * lineHeight);
}

TEST_F(DrawingTextTest, MeasuringGivesTheWidestLineAndTheHeightOfAllLines) {
  const Size longest = dc.textExtent("a longer line");
  // The expected rectangles start at the top left of the box although the formats ask for centre
  // and bottom: measuring gives a size, not the place where the text will land.
  const struct {
    const char* name;
    std::string text;
    unsigned format;
    Rect expected;
  } cases[] = {
      {"lines",
       "short\na longer line\nmid",
       kDtCenter,
       {kBox.left, kBox.top, kBox.left + longest.cx, kBox.top + 3 * longest.cy}},
      {"single line",
       "a longer line",
       kDtSingleLine | kDtBottom,
       {kBox.left, kBox.top, kBox.left + longest.cx, kBox.top + longest.cy}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dc.measureText(c.text, kBox, c.format), c.expected) << c.name;
    EXPECT_TRUE(inkBounds(*surface).empty()) << "measuring draws nothing";
  }
}

TEST_F(DrawingTextTest, AlignedSingleLinesReportWhereTheirBottomLands) {
  const int lineHeight = dc.textExtent("X").cy;
  EXPECT_EQ(dc.drawText("X", kBox, kDtSingleLine | kDtBottom), kBox.height());
  EXPECT_EQ(dc.drawText("X", kBox, kDtSingleLine | kDtVCenter),
            (kBox.height() - lineHeight) / 2 + lineHeight);
  EXPECT_EQ(dc.drawText("X", kBox, kDtSingleLine), lineHeight);
}

// The pixels where two pictures differ.
std::vector<Point> differences(const CDibSection& one, const CDibSection& other) {
  // Both pictures must have the same size. Points come row by row from left to right, an order the
  // underline check relies on.
  std::vector<Point> found;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      if (one.pixel(x, y) != other.pixel(x, y)) found.push_back({x, y});
  return found;
}

TEST_F(DrawingTextTest, AnAmpersandUnderlinesTheNextCharacter) {
  drawnInk("File", kDtLeft);
  const auto plain =
      CDibSection::create(kSurfaceWidth, kSurfaceHeight, CDibSection::Format::kArgb32);
  // drawnInk reuses the one surface, so the plain picture is copied away first. Both surfaces have
  // the same size and format, which makes their bits line up.
  std::copy(surface->bits().begin(), surface->bits().end(), plain->bits().begin());

  drawnInk("F&ile", kDtLeft);
  const int start = kBox.left + dc.textExtent("F").cx;
  const int end = start + dc.textExtent("i").cx;
  const auto underline = differences(*plain, *surface);
  // The letters are drawn alike in both pictures, so the underline is all that differs: one pixel
  // for each column from start up to, but not including, end.
  ASSERT_EQ(underline.size(), static_cast<std::size_t>(end - start));
  for (std::size_t i = 0; i < underline.size(); ++i) {
    EXPECT_EQ(underline[i].x, start + static_cast<int>(i));
    EXPECT_EQ(underline[i].y, underline[0].y) << "one row";
    EXPECT_EQ(surface->pixel(underline[i].x, underline[i].y), opaqueArgb(kInk));
  }
  // The bottom of the ink bounds is exclusive, so the row equal to it is already the first one
  // free of letters.
  EXPECT_GE(underline[0].y, inkBounds(*plain).bottom) << "below the letters";

  // An ampersand with no character after it to underline is drawn as itself, and a doubled one is
  // drawn once.
  const struct {
    const char* name;
    std::string text;
    unsigned format;
    std::string sameAs;
  } cases[] = {
      {"doubled", "A&&B", kDtLeft, "A&B"},
      {"trailing", "AB&", kDtLeft, "AB&"},
  };
  for (const auto& c : cases) {
    const Rect expected = drawnInk(c.sameAs, kDtNoPrefix);
    EXPECT_EQ(drawnInk(c.text, c.format), expected) << c.name;
  }
  EXPECT_EQ(dc.measureText("A&&B", kBox, kDtLeft).width(), dc.textExtent("A&B").cx);
  EXPECT_GT(drawnInk("A&B", kDtNoPrefix).width(), drawnInk("A&B", kDtLeft).width())
      << "without prefix processing the ampersand shows";
}

TEST_F(DrawingTextTest, TextIsClippedToItsRectangleUnlessTold) {
  const std::string text = "Clipped text far too wide";
  // Smaller than the text in both directions, so the unclipped drawing has to run past the right
  // and the bottom edge.
  const Rect narrow{30, 20, 60, 30};
  dc.drawText(text, narrow, kDtLeft);
  const Rect clipped = inkBounds(*surface);
  // Cutting the ink to the rectangle changes nothing exactly when it lies inside already.
  EXPECT_EQ(clipped.intersect(narrow), clipped);
  EXPECT_FALSE(clipped.empty());

  dc.fillRect(surface->bounds(), rgb(0x80, 0x80, 0x80));
  dc.drawText(text, narrow, kDtLeft | kDtNoClip);
  const Rect unclipped = inkBounds(*surface);
  EXPECT_GT(unclipped.right, narrow.right);
  EXPECT_GT(unclipped.bottom, narrow.bottom);
}

// Each character drawn alone on fresh paper, with where its ink lies.
std::vector<Argb> inkOf(CDeviceContext& dc, CDibSection& surface, const std::string& character) {
  dc.fillRect(surface.bounds(), rgb(0x80, 0x80, 0x80));
  dc.drawText(character, kBox, kDtLeft | kDtTop | kDtSingleLine);
  std::vector<Argb> pixels;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      pixels.push_back(surface.pixel(x, y));
  return pixels;
}

// A script needs at least three characters, as the test compares the first with the second and the
// second with the third.
struct ScriptCase {
  const char* script;
  std::vector<std::string> characters;
};

// Characters the font lacks would all draw as its one missing-glyph box; drawn from fallback
// fonts, each looks like itself.
TEST_F(DrawingTextTest, EveryScriptDrawsItsOwnGlyphsNotTheMissingGlyphBox) {
  // The box is drawn at the same place as the characters, so whole pictures can be compared pixel
  // by pixel.
  const std::vector<Argb> box = inkOf(dc, *surface, "\U0010FFFD");  // held by no font
  const std::vector<ScriptCase> scripts{
      {"CJK", {"\u4e2d", "\u6587", "\u6536"}},
      {"Cyrillic", {"\u0416", "\u042f", "\u0444"}},
      {"Greek", {"\u03a9", "\u03bb", "\u03c8"}},
      {"Arabic", {"\u0633", "\u0644", "\u0645"}},
  };
  for (const ScriptCase& script : scripts) {
    std::vector<std::vector<Argb>> drawn;
    for (const std::string& character : script.characters) {
      drawn.push_back(inkOf(dc, *surface, character));
      EXPECT_TRUE(drawn.back() != box) << script.script << " " << character;
      EXPECT_FALSE(inkBounds(*surface).empty()) << script.script << " " << character;
    }
    EXPECT_TRUE(drawn[0] != drawn[1]) << script.script;
    EXPECT_TRUE(drawn[1] != drawn[2]) << script.script;
  }
}

TEST_F(DrawingTextTest, ALineSplitsIntoRunsByTheFontThatHoldsEachCharacter) {
  const auto ascii = font->runs("TOTAL 25.00");
  ASSERT_EQ(ascii.size(), 1U);
  EXPECT_EQ(ascii[0].font, font->native());

  // The blank and the sign go with the run they stand in.
  const auto mixed = font->runs("TOTAL \u5408\u8ba1: 25");
  // The colon and blank after the Chinese stay in its run, while the digits start a new one,
  // although the fallback run had already taken other signs.
  ASSERT_EQ(mixed.size(), 3U);
  EXPECT_EQ(mixed[0].text, "TOTAL ");
  EXPECT_EQ(mixed[1].text, "\u5408\u8ba1: ");
  EXPECT_NE(mixed[1].font, font->native());
  EXPECT_EQ(mixed[2].text, "25");
  // Runs are set side by side with nothing added between them, so the width of the line is the sum
  // of its runs.
  EXPECT_EQ(font->textWidth("TOTAL \u5408\u8ba1: 25"),
            *font->textWidth("TOTAL ") + *CFont::runWidth(mixed[1]) + *font->textWidth("25"));

  const auto arabic = font->runs("\u0633\u0644\u0627\u0645 OK");
  ASSERT_EQ(arabic.size(), 2U);
  // A run written from right to left carries its four-letter script code; for a run from left to
  // right the pointer is null.
  EXPECT_STREQ(arabic[0].rightToLeftScript, "Arab");
  EXPECT_EQ(arabic[1].text, "OK");
  EXPECT_EQ(arabic[1].rightToLeftScript, nullptr);
}

TEST(FallbackFaceTest, TheDeviceCodePagesLanguageChoosesAmongFacesOfTheSameCharacter) {
  const FontRequest tahoma{"Tahoma", 10, false, false};
  std::map<std::string, std::optional<FontFace>> faces;
  for (const char* codePage : {"CP936", "CP932", "CP950"}) {
    ASSERT_TRUE(setDeviceCodePage(codePage));
    // The character exists in Chinese and Japanese alike, so the character alone cannot decide the
    // face; the code page set just before does. CP936 is simplified Chinese, CP932 Japanese and
    // CP950 traditional Chinese.
    faces[codePage] = CFontService::fallbackFace(tahoma, U'\u4e2d');
    ASSERT_TRUE(faces[codePage]) << codePage;
  }
  // Moves off CP950, the last page of the loop, so that later lookups do not prefer its faces.
  ASSERT_TRUE(setDeviceCodePage("CP1252"));
  // A font file can hold several faces, so a face is known by its file and index together; two
  // languages may share the file.
  EXPECT_NE(std::pair(faces["CP936"]->file, faces["CP936"]->index),
            std::pair(faces["CP932"]->file, faces["CP932"]->index));
  EXPECT_NE(std::pair(faces["CP936"]->file, faces["CP936"]->index),
            std::pair(faces["CP950"]->file, faces["CP950"]->index));
  EXPECT_FALSE(CFontService::fallbackFace(tahoma, U'\U0010FFFD'));
}

TEST_F(DrawingTextTest, NoFontDrawsNothing) {
  // Without a font the calls report zero sizes and leave the paper as it was.
  dc.selectFont(nullptr);
  EXPECT_EQ(dc.drawText("Nothing", kBox, kDtLeft), 0);
  EXPECT_EQ(dc.textExtent("Nothing"), (Size{0, 0}));
  EXPECT_TRUE(inkBounds(*surface).empty());
}

}  // namespace
}  // namespace pocketeye
