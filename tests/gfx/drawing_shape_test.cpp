/*
 * Draws lines, rectangles and fills on a 6 by 5 surface and compares the result with pictures
 * written as text, one character a pixel. The table tests hand their cases to checkShapes, which
 * lays the background, lets the case draw through a CDeviceContext, turns the pixels into rows and
 * then checks that the damage region recorded meanwhile covers them. Two tests work without a
 * table: one reads a new context's state from the old values its setters return, the other looks
 * at the recorded rectangles themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"

namespace pocketeye {
namespace {

constexpr ColorRef kPenColour = rgb(0xFF, 0x00, 0x00);
constexpr ColorRef kBrushColour = rgb(0x00, 0x00, 0xFF);
constexpr Argb kBackground = argb(0xFF, 0x00, 0x80, 0x00);

// The surface as text: '#' pen colour, 'o' brush colour, '.' untouched background.
std::vector<std::string> picture(const CDibSection& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height(); ++y) {
    std::string row;
    for (int x = 0; x < surface.width(); ++x) {
      const Argb value = surface.pixel(x, y);
      // Matching is exact, so a blended or otherwise unexpected colour becomes '?', which no
      // expected picture contains, and the case fails.
      row.push_back(value == opaqueArgb(kPenColour)     ? '#'
                    : value == opaqueArgb(kBrushColour) ? 'o'
                    : value == kBackground              ? '.'
                                                        : '?');
    }
    rows.push_back(row);
  }
  return rows;
}

// Every pixel drawn on lies in the region recorded while drawing.
void expectRecorded(const CDibSection& surface, const CDamageRegion& drawn, const char* name) {
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) == kBackground) continue;
      EXPECT_TRUE(std::ranges::any_of(drawn.rects(),
                                      [x, y](const Rect& rect) { return rect.contains(x, y); }))
          << name << ": (" << x << ", " << y << ") drawn but not recorded";
    }
  }
}

// The expected picture is five strings of six characters, top row first, the size of the surface
// checkShapes creates.
struct ShapeCase {
  const char* name;
  std::function<void(CDeviceContext&)> draw;
  std::vector<std::string> expected;
};

void checkShapes(const std::vector<ShapeCase>& cases) {
  for (const auto& c : cases) {
    auto surface = CDibSection::create(6, 5, CDibSection::Format::kArgb32);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        surface->setPixel(x, y, kBackground);
    CDeviceContext dc(surface.get());
    CDamageRegion drawn;
    // Recording starts after the background is laid, and setPixel bypasses the context, so the
    // region holds what the case itself drew.
    dc.recordDrawing(&drawn);
    c.draw(dc);
    EXPECT_EQ(picture(*surface), c.expected) << c.name;
    expectRecorded(*surface, drawn, c.name);
  }
}

void line(CDeviceContext& dc, int width, Point from, Point to) {
  dc.selectPen({kPenColour, width});
  dc.moveTo(from);
  dc.lineTo(to);
}

TEST(DrawingShapeTest, LinesLeaveOutTheirEndPointAndWidenAroundTheirPath) {
  checkShapes({
      {"1 px across",
       [](CDeviceContext& dc) {
         line(dc, 1, {1, 2}, {5, 2});
       },
       {"......", "......", ".####.", "......", "......"}},
      {"1 px backwards",
       [](CDeviceContext& dc) {
         line(dc, 1, {5, 2}, {1, 2});
       },
       {"......", "......", "..####", "......", "......"}},
      {"1 px down",
       [](CDeviceContext& dc) {
         line(dc, 1, {3, 0}, {3, 3});
       },
       {"...#..", "...#..", "...#..", "......", "......"}},
      {"1 px diagonal",
       [](CDeviceContext& dc) {
         line(dc, 1, {0, 0}, {4, 4});
       },
       {"#.....", ".#....", "..#...", "...#..", "......"}},
      {"0 px is 1 px",
       [](CDeviceContext& dc) {
         line(dc, 0, {1, 2}, {5, 2});
       },
       {"......", "......", ".####.", "......", "......"}},
      {"2 px across",
       [](CDeviceContext& dc) {
         // An even pen takes its extra pixel to the left and above: row 2 widens to rows 1 and 2,
         // and the points 2 to 4 to columns 1 to 4.
         line(dc, 2, {2, 2}, {5, 2});
       },
       {"......", ".####.", ".####.", "......", "......"}},
      {"2 px down",
       [](CDeviceContext& dc) {
         line(dc, 2, {3, 1}, {3, 4});
       },
       {"..##..", "..##..", "..##..", "..##..", "......"}},
      {"3 px across",
       [](CDeviceContext& dc) {
         line(dc, 3, {1, 2}, {3, 2});
       },
       {"......", "####..", "####..", "####..", "......"}},
      {"clipped at the edge",
       [](CDeviceContext& dc) {
         // The pen covers rows -1 and 0 and columns -4 to 1; row 0 with columns 0 and 1 is what
         // remains on the surface.
         line(dc, 2, {-3, 0}, {2, 0});
       },
       {"##....", "......", "......", "......", "......"}},
      {"shifted by the origin",
       [](CDeviceContext& dc) {
         dc.setViewportOrigin({-1, 1});
         line(dc, 1, {2, 0}, {5, 0});
       },
       {"......", ".###..", "......", "......", "......"}},
  });
}

TEST(DrawingShapeTest, LineToMovesTheCurrentPosition) {
  checkShapes({
      {"two segments",
       [](CDeviceContext& dc) {
         line(dc, 1, {0, 0}, {3, 0});
         // The first segment leaves out (3, 0) and the second starts there, so the corner is drawn
         // and the lines join without a gap.
         dc.lineTo({3, 3});
         EXPECT_EQ(dc.moveTo({0, 0}), (Point{3, 3}));
       },
       {"####..", "...#..", "...#..", "......", "......"}},
  });
}

TEST(DrawingShapeTest, ANewContextHasGdisDefaults) {
  CDeviceContext dc;
  // A setter returns what it replaces, so the first call reveals the default pen and the second
  // the pen just selected.
  EXPECT_EQ(dc.selectPen({kPenColour, 2}).color, rgb(0, 0, 0)) << "black pen";
  EXPECT_EQ(dc.selectPen({kPenColour, 2}).width, 2);
  EXPECT_EQ(dc.selectBrush(std::nullopt), std::optional<ColorRef>(kWhite)) << "white brush";
  EXPECT_EQ(dc.setBkMode(BkMode::kTransparent), BkMode::kOpaque);
  EXPECT_EQ(dc.setBkColor(kBrushColour), kWhite);
  EXPECT_EQ(dc.setTextColor(kPenColour), rgb(0, 0, 0));
  EXPECT_EQ(dc.setViewportOrigin({1, 1}), (Point{0, 0}));
  EXPECT_TRUE(dc.deviceClip().empty()) << "no surface, nothing to draw on";
}

TEST(DrawingShapeTest, RectanglesOutlineWithThePenAndFillWithTheBrush) {
  checkShapes({
      {"1 px pen, brush",
       [](CDeviceContext& dc) {
         dc.selectPen({kPenColour, 1});
         dc.selectBrush(kBrushColour);
         dc.rectangle({1, 0, 5, 4});
       },
       {".####.", ".#oo#.", ".#oo#.", ".####.", "......"}},
      {"1 px pen, null brush",
       [](CDeviceContext& dc) {
         dc.selectPen({kPenColour, 1});
         dc.selectBrush(std::nullopt);
         dc.rectangle({1, 0, 5, 4});
       },
       {".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      {"2 px pen, null brush",
       [](CDeviceContext& dc) {
         dc.selectPen({kPenColour, 2});
         dc.selectBrush(std::nullopt);
         // The path runs through columns 0 and 5 and rows 0 and 4, and the pen adds the pixel to
         // the left and above. Half of the left and top sides falls off the surface, while the
         // right side shows columns 4 and 5 and the bottom rows 3 and 4.
         dc.rectangle({0, 0, 6, 5});
       },
       {"######", "#...##", "#...##", "######", "######"}},
      {"fill clipped",
       [](CDeviceContext& dc) {
         dc.setClipRect(Rect{2, 1, 4, 3});
         dc.fillRect({0, 0, 6, 5}, kBrushColour);
       },
       {"......", "..oo..", "..oo..", "......", "......"}},
      {"fill past the surface",
       [](CDeviceContext& dc) {
         dc.setViewportOrigin({-2, -2});
         dc.fillRect({5, 4, 20, 20}, kBrushColour);
       },
       {"......", "......", "...ooo", "...ooo", "...ooo"}},
  });
}

// A frame drawn over a video cell must not make the whole cell count as drawn on.
TEST(DrawingShapeTest, AnOutlineRecordsItsSidesAndNotItsInside) {
  auto surface = CDibSection::create(20, 20, CDibSection::Format::kArgb32);
  CDeviceContext dc(surface.get());
  CDamageRegion drawn;
  dc.recordDrawing(&drawn);
  dc.selectPen({kPenColour, 2});
  // With a brush the inside would be drawn as well, and the record would then contain the centre.
  dc.selectBrush(std::nullopt);
  dc.rectangle({2, 2, 18, 18});
  EXPECT_EQ(drawn.rects().size(), 4U);
  for (const Rect& side : drawn.rects())
    EXPECT_FALSE(side.contains(10, 10));
  // The path runs through 2 and 17 each way; the 2 px pen covers 1 to 2 and 16 to 17, so the
  // bounds start at 1 and end, exclusively, at 18.
  EXPECT_EQ(drawn.bounds(), (Rect{1, 1, 18, 18}));
}

}  // namespace
}  // namespace pocketeye
