/*
 * Keeps the composed screen and redraws the areas marked as out of date. Marking and painting are
 * separate: invalidate and invalidateScreen gather rectangles on the windows and for the desktop,
 * and paintInvalid later draws them, the desktop first. Painting a window sends messages to it
 * through the window system, and what its handler marks meanwhile is left for a further pass. The
 * painted bounds add up in paintedArea_ until takePaintedArea hands them over.
 */
#include "windowing/screen_painter.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "windowing/scroll_bar_painter.h"
#include "windowing/video_slots.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

// A window that invalidates itself while painting would otherwise keep the loop going for ever;
// after this many passes the rest stays marked for the next paintInvalid.
constexpr int kMaxPaintPasses = 8;
constexpr Argb kDesktopColour = argb(0xFF, 0x20, 0x20, 0x28);
constexpr ColorRef kBorderColour = 0;

}  // namespace

CScreenPainter::CScreenPainter(CWindowSystem& system, const CVideoSlots& video, Size screen,
                               int pixelScale)
    : system_(system),
      video_(video),
      pixelScale_(pixelScale),
      pixels_(makePixels(screen)),
      desktopInvalid_(Rect{0, 0, screen.cx, screen.cy}) {}

std::unique_ptr<CDibSection> CScreenPainter::makePixels(Size size) const {
  // The bitmap is sized in real pixels while areas stay in drawing units: 240x320 at scale 2 makes
  // 480x640 pixels.
  auto pixels = CDibSection::create(size.cx * pixelScale_, size.cy * pixelScale_,
                                    CDibSection::Format::kArgb32);
  if (pixels) pixels->setScale(pixelScale_);
  return pixels;
}

bool CScreenPainter::resize(Size size) {
  auto pixels = makePixels(size);
  if (!pixels) return false;
  pixels_ = std::move(pixels);
  invalidateScreen({0, 0, size.cx, size.cy});
  return true;
}

void CScreenPainter::invalidate(WindowHandle window, std::optional<Rect> rect, bool erase) {
  const CWindowTree& tree = system_.tree();
  const WindowNode* node = tree.find(window);
  if (node == nullptr) return;
  const Point origin = tree.clientOriginOnScreen(*node);
  // A given rectangle is in client coordinates and is moved to the screen; without one, the border
  // and scroll bars are taken in too.
  const Rect area = rect ? rect->offset(origin.x, origin.y) : tree.windowRectOnScreen(*node);
  markInvalid(area.intersect(tree.visibleRectOnScreen(*node)), window, erase);
}

void CScreenPainter::invalidateScreen(const Rect& screenArea) {
  if (screenArea.empty()) return;
  desktopInvalid_ = desktopInvalid_.value_or(Rect{}).unite(screenArea);
  markInvalid(screenArea, {}, true);
}

// Windows are drawn over each other in drawing order, so every window drawn after the one
// invalidated (its descendants and whatever lies above it) must be drawn again where they meet.
void CScreenPainter::markInvalid(const Rect& screenArea, WindowHandle from, bool erase) {
  if (screenArea.empty()) return;
  CWindowTree& tree = system_.tree();
  // With no starting window, the walk counts as reached from the first window on.
  bool reached = !from;
  tree.forEachInDrawingOrder([&](WindowNode& node) {
    const bool isOrigin = node.handle == from;
    reached = reached || isOrigin;
    if (!reached) return;
    const Rect overlap = screenArea.intersect(tree.visibleRectOnScreen(node));
    if (overlap.empty()) return;
    node.invalid = node.invalid.value_or(Rect{}).unite(overlap);
    // The starting window is erased only if asked, but those drawn after it lose their background
    // to its drawing. An earlier wish to erase is kept until the window is painted.
    node.eraseWanted = node.eraseWanted || erase || !isOrigin;
  });
}

bool CScreenPainter::hasInvalid() const {
  if (desktopInvalid_) return true;
  CWindowTree& tree = system_.tree();
  bool any = false;
  for (const WindowHandle top : tree.topLevels()) {
    tree.forEachDescendant(top,
                           [&any](WindowNode& node) { any = any || node.invalid.has_value(); });
  }
  return any;
}

void CScreenPainter::paintInvalid() {
  for (int pass = 0; pass < kMaxPaintPasses && hasInvalid(); ++pass) {
    if (desktopInvalid_) paintDesktop();
    system_.tree().forEachInDrawingOrder([this](WindowNode& node) {
      if (node.invalid) paintWindow(node);
    });
  }
}

std::optional<Rect> CScreenPainter::takePaintedArea() {
  const Rect painted = std::exchange(paintedArea_, Rect{});
  if (painted.empty()) return std::nullopt;
  return painted;
}

void CScreenPainter::paintDesktop() {
  CDeviceContext desktop(pixels_.get());
  desktop.setClipRect(*desktopInvalid_);
  const Rect whole = pixels_->logicalBounds();
  desktop.fillRect(
      whole, rgb(argbRed(kDesktopColour), argbGreen(kDesktopColour), argbBlue(kDesktopColour)));
  // The marked area can reach past the screen after a resize: going from 320x240 to 240x320 with
  // the old screen still marked gives 320x320, cut here to 240x320.
  paintedArea_ = paintedArea_.unite(desktopInvalid_->intersect(whole));
  desktopInvalid_.reset();
}

void CScreenPainter::paintWindow(WindowNode& node) {
  const CWindowTree& tree = system_.tree();
  const Rect area = node.invalid->intersect(tree.visibleRectOnScreen(node));
  const bool erase = node.eraseWanted;
  // Cleared before any message goes out, so that what the handler invalidates while painting is
  // kept for the next pass.
  node.invalid.reset();
  node.eraseWanted = false;
  if (area.empty()) return;
  paintedArea_ = paintedArea_.unite(area);
  paintNonClient(node, area);
  const Point origin = tree.clientOriginOnScreen(node);
  const Rect clip = area.intersect(tree.clientRect(node).offset(origin.x, origin.y));
  if (clip.empty()) return;
  const WindowHandle window = node.handle;
  const CFont* font = node.font != nullptr ? node.font : system_.systemFont();
  if (erase) {
    CDeviceContext dc(pixels_.get());
    dc.setViewportOrigin(origin);
    dc.setClipRect(clip);
    dc.selectFont(font);
    system_.send(window, WM_ERASEBKGND, reinterpret_cast<WParam>(&dc));
  }
  // A fresh context, so that nothing the erase handler selected carries over into WM_PAINT.
  CDeviceContext dc(pixels_.get());
  dc.setViewportOrigin(origin);
  dc.setClipRect(clip);
  dc.selectFont(font);
  system_.send(window, WM_PAINT, reinterpret_cast<WParam>(&dc));
  // The handler may have destroyed the window, so it is looked up again by handle before its video
  // is drawn.
  if (const WindowNode* still = tree.find(window)) paintVideo(*still, clip);
}

void CScreenPainter::paintNonClient(const WindowNode& node, const Rect& area) {
  const CWindowTree& tree = system_.tree();
  CDeviceContext dc(pixels_.get());
  dc.setClipRect(area);
  for (const int bar : {SB_HORZ, SB_VERT}) {
    if (const std::optional<Rect> strip = tree.scrollBarRectOnScreen(node, bar)) {
      drawScrollBar(dc, *strip, node.scroll[static_cast<size_t>(bar)], bar == SB_VERT);
    }
  }
  if ((node.style & WS_BORDER) == 0) return;
  dc.selectPen(Pen{kBorderColour, 1});
  dc.selectBrush(std::nullopt);
  dc.rectangle(tree.windowRectOnScreen(node));
}

void CScreenPainter::paintVideo(const WindowNode& node, const Rect& clip) {
  CDeviceContext dc(pixels_.get());
  dc.setClipRect(clip);
  video_.paint(node.handle, dc, system_.tree().clientOriginOnScreen(node));
}

}  // namespace pocketeye
