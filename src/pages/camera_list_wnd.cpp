#include "pages/camera_list_wnd.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "gfx/device_context.h"
#include "media/channel_engine.h"
#include "pages/camera_list_page.h"

namespace pocketeye {
namespace {

constexpr ColorRef kNoPicture = rgb(0, 0, 0);
constexpr int kSmallestBadge = 7;
constexpr int kLargestBadge = 24;
constexpr int kBadgeShare = 6;  // of the cell's shorter side

std::unique_ptr<CDibSection> blackPixel() {
  auto pixel = CDibSection::create(1, 1, CDibSection::Format::kArgb32);
  if (pixel) pixel->setPixel(0, 0, argb(kOpaqueAlpha, 0, 0, 0));
  return pixel;
}

// What of a cell lies outside another rectangle: up to four bands.
std::vector<Rect> outside(const Rect& cell, const Rect& cover) {
  const Rect overlap = cell.intersect(cover);
  if (overlap.empty()) return {cell};
  const std::array<Rect, 4> bands{{
      {cell.left, cell.top, cell.right, overlap.top},
      {cell.left, overlap.bottom, cell.right, cell.bottom},
      {cell.left, overlap.top, overlap.left, overlap.bottom},
      {overlap.right, overlap.top, cell.right, overlap.bottom},
  }};
  std::vector<Rect> parts;
  for (const Rect& band : bands) {
    if (!band.empty()) parts.push_back(band);
  }
  return parts;
}

// The badge in the cell's top-right corner, or in the first other corner that the selected
// cell, drawn on top, leaves free.
Rect badgeRect(const Rect& cell, const Rect& cover) {
  const int side = std::clamp(std::min(cell.width(), cell.height()) / kBadgeShare, kSmallestBadge,
                              kLargestBadge);
  const int margin = std::max(2, side / 4);
  const int left = cell.left + margin;
  const int right = cell.right - margin - side;
  const int top = cell.top + margin;
  const int bottom = cell.bottom - margin - side;
  const std::array<Point, 4> corners{{{right, top}, {left, top}, {right, bottom}, {left, bottom}}};
  for (const Point corner : corners) {
    const Rect badge{corner.x, corner.y, corner.x + side, corner.y + side};
    if (badge.intersect(cover).empty()) return badge;
  }
  return {right, top, right + side, top + side};
}

void drawBadge(CDeviceContext& dc, const Rect& badge) {
  dc.fillRect(badge, CCameraListWnd::kStaleBadge);
  const int side = badge.width();
  const int bar = std::max(1, side / 5);
  const int height = side * 3 / 5;
  const int top = badge.top + (side - height) / 2;
  const int left = badge.left + (side - 3 * bar) / 2;
  dc.fillRect({left, top, left + bar, top + height}, CCameraListWnd::kStaleBars);
  dc.fillRect({left + 2 * bar, top, left + 3 * bar, top + height}, CCameraListWnd::kStaleBars);
}

}  // namespace

CCameraListWnd::CCameraListWnd(CCameraListPage& owner) : owner_(owner), shade_(blackPixel()) {}

bool CCameraListWnd::createIn(CCameraListPage& page) {
  return create(kClassName, kCaption, WS_CHILD | WS_VISIBLE, kInitialRect, &page, kId);
}

// The window system puts the newest composed wall on the window after every paint: asking the
// engine to compose here would make each picture it presents ask for the next one.
void CCameraListWnd::onPaint(CDeviceContext&) {}

bool CCameraListWnd::onEraseBackground(CDeviceContext& dc) {
  dc.fillRect(clientRect(), kNoPicture);
  return true;
}

void CCameraListWnd::onLButtonDown(Point point) {
  setFocus();
  selectAt(point);
}

void CCameraListWnd::onMouseMove(Point point) {
  selectAt(point);
}

void CCameraListWnd::selectAt(Point point) {
  CVideoWall& wall = owner_.engine().videoWall();
  const int before = wall.selectedCell();
  wall.selectAt(point.x, point.y);
  if (wall.selectedCell() == before) return;
  owner_.engine().repaint();
  owner_.showSelectedName();
}

void CCameraListWnd::onSetFocus(WindowHandle previous) {
  CWnd::onSetFocus(previous);
  selectFirstCellIfNone();
  focused_ = true;
  owner_.engine().repaint();
}

// The name shows with the selection, as after any other way of selecting.
void CCameraListWnd::selectFirstCellIfNone() {
  CVideoWall& wall = owner_.engine().videoWall();
  if (wall.selectedCell() != CVideoWall::kNoCell || !owner_.isCamera(wall.channelAtCell(0))) return;
  owner_.engine().selectCell(0);
  wall.refreshSelection();
  owner_.showSelectedName();
}

void CCameraListWnd::onKillFocus(WindowHandle next) {
  CWnd::onKillFocus(next);
  focused_ = false;
  owner_.engine().repaint();
}

bool CCameraListWnd::keyReleased(int key) {
  if (std::exchange(pressedKey_, 0) != key) return false;
  return handleListKey(key);
}

bool CCameraListWnd::handleListKey(int key) {
  CChannelEngine& engine = owner_.engine();
  CVideoWall& wall = engine.videoWall();
  if (wall.channelCount() < 1) return false;
  if (key == VK_RETURN) {
    owner_.playSelected();
    return true;
  }
  const bool sideways = key == VK_LEFT || key == VK_RIGHT;
  // Without a selection there is nothing to move: Right does not pick the first cell.
  if (sideways && wall.selectedCell() == CVideoWall::kNoCell) return false;
  const int cells = CVideoWall::cellCount(wall.mode());
  const int target = wall.selectedCell() + (key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0);
  if (target >= 0 && target < cells) {
    if (!owner_.isCamera(wall.channelAtCell(target))) return sideways;
    engine.selectCell(target);
    owner_.showSelectedName();
    return false;
  }
  if (target == -1 && key == VK_LEFT && wall.hasPrevPage()) {
    engine.prevPage();
    engine.selectCell(cells - 1);
    owner_.pageChanged();
  } else if (target == cells && key == VK_RIGHT && wall.hasNextPage()) {
    engine.nextPage();
    engine.selectCell(0);
    owner_.pageChanged();
  }
  return false;
}

void CCameraListWnd::drawOverlay(CDeviceContext& dc, const WallLayout& layout) {
  drawStaleMarks(dc, layout);
  drawSelectionFrame(dc, layout);
}

// A frozen picture is dimmed and badged, so that it is never taken for a still scene. The
// selected cell lies on top of its neighbours: their marks keep off it.
void CCameraListWnd::drawStaleMarks(CDeviceContext& dc, const WallLayout& layout) {
  const auto selected = static_cast<std::size_t>(layout.selected);
  const Rect top = layout.selected >= 0 ? layout.rects[selected] : Rect{};
  const CDeviceContext shade(shade_.get());
  const BlendFunction dim{kStaleDimAlpha, false};
  for (std::size_t cell = 0; cell < layout.channels.size(); ++cell) {
    if (!owner_.engine().isStale(layout.channels[cell])) continue;
    const Rect rect = layout.rects[cell];
    const Rect cover = cell == selected ? Rect{} : top;
    for (const Rect& part : outside(rect, cover))
      dc.alphaBlend(part, shade, {0, 0, 1, 1}, dim);
    drawBadge(dc, badgeRect(rect, cover));
  }
}

void CCameraListWnd::drawSelectionFrame(CDeviceContext& dc, const WallLayout& layout) {
  if (layout.selected < 0) return;
  const Rect rect = layout.rects[static_cast<std::size_t>(layout.selected)];
  const Pen previous = dc.selectPen(Pen{focused_ ? kFocusedFrame : kUnfocusedFrame, kFrameWidth});
  dc.moveTo({rect.left, rect.top});
  dc.lineTo({rect.right, rect.top});
  dc.lineTo({rect.right, rect.bottom});
  dc.lineTo({rect.left, rect.bottom});
  dc.lineTo({rect.left, rect.top});
  dc.selectPen(previous);
}

}  // namespace pocketeye
