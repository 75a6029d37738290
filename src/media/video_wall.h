#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/mutex.h"
#include "gfx/drawing_rect.h"
#include "media/channel_number.h"
#include "media/channel_slots.h"
#include "media/video_renderer.h"
#include "media/wall_layout.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// Arranges channel pictures in the video window: a grid of 1, 4, 9 or 16 cells that pages
// through the cameras, one selected cell drawn enlarged on top of its neighbours, and per channel
// a digital zoom (1x to 8x) with a pan position. Owns the renderer that draws the cells.
//
// Cells hold channel numbers, as many as the recorder has cameras. The pictures, zoom and pan
// are kept for at most 64 channels at once: a channel whose picture comes takes the place of the
// one whose picture came longest ago among those no cell of the mode shows.
//
// Reached from the user-interface thread (layout, paging, selection, zoom, pan), the frame tick
// (paint, setLive, setPicture, putSurface) and receiver threads (takeSurface), the latter two
// under the channel engine's display lock, which is always taken before the wall's own lock.
class CVideoWall {
 public:
  static constexpr int kModeCount = 4;  // 0: 1 x 1, 1: 2 x 2, 2: 3 x 3, 3: 4 x 4
  static constexpr int kMaxCells = 16;
  static constexpr int kNoChannel = -1;
  static constexpr int kNoCell = -1;
  static constexpr float kMaxZoom = 8.0F;

  using DrawHook = std::function<void(CDeviceContext&, const WallLayout&)>;

  struct PageInfo {
    int current = 0;  // 1-based; 0 when there is no page
    int total = 0;

    bool operator==(const PageInfo&) const = default;
  };

  explicit CVideoWall(VideoPresenter& presenter);

  // Layout and paging.
  void attachWindow(WindowHandle window, bool fullScreen);
  void resized(WindowHandle window);
  void setMode(int mode);
  int mode() const;
  static int cellCount(int mode);
  // A cell of a mode in window client coordinates; empty outside the mode.
  Rect cellRect(int mode, int cell) const;
  void setPage(int page);
  void nextPage();
  void prevPage();
  bool hasNextPage() const;
  bool hasPrevPage() const;
  int page() const;
  PageInfo pageInfo() const;
  void setChannelCount(int count);
  int channelCount() const;
  int placedCount() const;
  int channelAtCell(int cell) const;
  int cellOfChannel(int channel) const;
  void addChannel(int channel, bool place);
  void removeChannel(int channel);
  void clearCells();

  // Selection.
  void select(int cell);
  void refreshSelection();
  void selectAt(int x, int y);
  int selectedCell() const;

  // Pictures, zoom and pan.
  bool setPicture(int channel, std::span<const uint8_t> pixels, int width, int height);
  // The renderer's surface for a picture written without the display lock, and its return; see
  // CVideoRenderer::takeSurface. The surface is of the size the picture is to be written at; a
  // channel whose place went meanwhile takes another.
  PictureSurface takeSurface(int channel, int width, int height);
  bool putSurface(int channel, PictureSurface surface);
  // Written at the size of the cell that shows it (in the back buffer's pixels), a picture needs
  // no second stretch: so the whole picture is written in full screen and in a grid of several
  // cells. One cell outside full screen (the live view's page, whose snapshot takes the picture
  // as it came), a magnified picture (whose shown part the paint stretches) and a channel off the
  // page keep the picture's own size.
  Size writtenSize(int channel, Size picture) const;
  void setLive(int channel, bool live);
  void zoomIn(int channel, float factor);
  void zoomOut(int channel, float factor);
  void savePan(int channel);
  // A drag of (dx, dy) screen pixels since savePan; shown from the next paint on.
  void panBy(int channel, int dx, int dy);
  void resetZoom(int channel);
  // Zooms by the factor (within 1x to 8x) so that the picture's point at the window's point (in
  // client coordinates) stays where it is, as a wheel zooms around the pointer.
  void zoomAround(int channel, float factor, Point at);
  void releaseAll();
  float zoom(int channel) const;
  Point pan(int channel) const;
  // The part of the channel's picture the current pan and zoom show (a paint first moves the pan
  // of a zoomed picture whose size changed).
  Rect shownPart(int channel) const;
  void paint();
  // Whether a picture is still to be painted (one held back behind another, say).
  bool hasUnpaintedPicture() const;

  // The draw hook is called with a context on the back buffer and the paint's layout (the cells'
  // channels, places in window coordinates and shown parts) on every paint, under the wall's
  // lock: it draws from the layout and asks the wall nothing. The release hook is called whenever
  // the renderer's surfaces go.
  void setOverlayHooks(DrawHook draw, CVideoRenderer::ReleaseHook release);
  // The renderer's picture of a channel, read under the wall's lock.
  int pictureWidth(int channel) const;
  int pictureHeight(int channel) const;
  bool readPicture(int channel, std::span<uint8_t> destination) const;
  bool isReady() const;

 private:
  struct ChannelView {
    float zoom = 1.0F;
    Point pan;
    Point savedPan;
    Size picture;
    Size previousPicture;
    bool live = true;
  };

  struct Grid {
    std::array<Rect, kMaxCells> rects{};
    std::array<int, kMaxCells> channels{};
  };

  // All under the wall lock; the public calls of the same names take it and call these.
  void selectHeld(int cell) REQUIRES(mutex_);
  void refreshSelectionHeld() REQUIRES(mutex_);
  void paintHeld() REQUIRES(mutex_);
  int channelAtCellHeld(int cell) const REQUIRES(mutex_);
  int cellOfChannelHeld(int channel) const REQUIRES(mutex_);
  Rect shownPartHeld(int channel) const REQUIRES(mutex_);
  bool hasNextPageHeld() const REQUIRES(mutex_);
  Size writtenSizeHeld(int channel, Size picture) const REQUIRES(mutex_);
  // The renderer's draw hook: the overlay hook with the layout of the paint under way.
  void drawOverlay(CDeviceContext& dc) REQUIRES(mutex_);
  bool computeRects(Size client) REQUIRES(mutex_);
  void layOutMode(int mode) REQUIRES(mutex_);
  void enlarge(int cell) REQUIRES(mutex_);
  void showChannels(int firstChannel) REQUIRES(mutex_);
  void shiftPage(int direction) REQUIRES(mutex_);
  void replaceFirst(int mode, int from, int to) REQUIRES(mutex_);
  bool showsSelectableChannel(int cell) const REQUIRES(mutex_);
  int hitCell(int x, int y) const REQUIRES(mutex_);
  // The renderer's channel (the slot) of a channel that has a picture; nothing without.
  std::optional<int> slotOf(int channel) const REQUIRES(mutex_);
  // The slot, taking one for a channel without; nothing when every slot is shown.
  std::optional<int> takeSlot(int channel) REQUIRES(mutex_);
  bool isShown(int channel) const REQUIRES(mutex_);
  void releaseSlot(int channel) REQUIRES(mutex_);
  // The channel's zoom, pan and picture size; nullptr for one without a picture.
  ChannelView* view(int channel) REQUIRES(mutex_);
  const ChannelView* view(int channel) const REQUIRES(mutex_);
  void rezoom(int channel, float newZoom) REQUIRES(mutex_);
  static Size visibleSize(const ChannelView& shown);
  static void clampPan(ChannelView& shown);
  static void followPictureSize(ChannelView& shown);
  static bool isChannel(int channel) { return isChannelNumber(channel); }

  VideoPresenter& presenter_;
  // The wall lock. The renderer is reached only under it too, so that a paint after a zoom on the
  // user-interface thread cannot meet a decoder's picture.
  mutable Mutex mutex_;
  CVideoRenderer renderer_ GUARDED_BY(mutex_);
  std::array<Grid, kModeCount> grids_ GUARDED_BY(mutex_){};
  int mode_ GUARDED_BY(mutex_) = 3;
  int page_ GUARDED_BY(mutex_) = 0;
  int selectedCell_ GUARDED_BY(mutex_) = kNoCell;
  int channelCount_ GUARDED_BY(mutex_) = 0;
  int placedCount_ GUARDED_BY(mutex_) = 0;
  Size client_ GUARDED_BY(mutex_);
  CChannelSlots slots_ GUARDED_BY(mutex_);
  std::array<ChannelView, CChannelSlots::kSlotCount> views_ GUARDED_BY(mutex_){};
  DrawHook drawHook_ GUARDED_BY(mutex_);
  // The layout of the paint under way, for the draw hook; nullptr outside a paint.
  const WallLayout* painting_ GUARDED_BY(mutex_) = nullptr;
};

}  // namespace pocketeye
