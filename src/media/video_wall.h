#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/mutex.h"
#include "gfx/drawing_rect.h"
#include "media/video_renderer.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// Arranges channel pictures in the video window: a grid of 1, 4, 9 or 16 cells that pages
// through the cameras, one selected cell drawn enlarged on top of its neighbours, and per channel
// a digital zoom (1x to 8x) with a pan position. Owns the renderer that draws the cells.
//
// Reached from the user-interface thread (layout, paging, selection, zoom, pan), the frame tick
// (paint, setLive, setPicture, putSurface) and receiver threads (takeSurface), the latter two
// under the channel engine's display lock, which is always taken before the wall's own lock.
class CVideoWall {
 public:
  static constexpr int kChannelCount = CVideoRenderer::kChannelCount;
  static constexpr int kModeCount = 4;  // 0: 1 x 1, 1: 2 x 2, 2: 3 x 3, 3: 4 x 4
  static constexpr int kMaxCells = 16;
  static constexpr int kNoChannel = -1;
  static constexpr int kNoCell = -1;
  static constexpr float kMaxZoom = 8.0F;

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
  // CVideoRenderer::takeSurface.
  std::unique_ptr<CDibSection> takeSurface(int channel, int width, int height);
  bool putSurface(int channel, std::unique_ptr<CDibSection> surface);
  void setLive(int channel, bool live);
  void zoomIn(int channel, float factor);
  void zoomOut(int channel, float factor);
  void savePan(int channel);
  // A drag of (dx, dy) screen pixels since savePan; shown from the next paint on.
  void panBy(int channel, int dx, int dy);
  void resetZoom(int channel);
  void releaseAll();
  float zoom(int channel) const;
  Point pan(int channel) const;
  // The part of the channel's picture the current pan and zoom show (a paint first moves the pan
  // of a zoomed picture whose size changed).
  Rect shownPart(int channel) const;
  void paint();
  // Whether a picture is still to be painted (one held back behind another, say).
  bool hasUnpaintedPicture() const;

  // The draw hook is called with a context on the back buffer and the paint's layout on every
  // paint, under the wall's lock: it draws from the layout and asks the wall nothing. The release
  // hook is called whenever the renderer's surfaces go.
  void setOverlayHooks(CVideoRenderer::DrawHook draw, CVideoRenderer::ReleaseHook release);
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
  void resetZoomHeld(int channel) REQUIRES(mutex_);
  bool computeRects(Size client) REQUIRES(mutex_);
  void layOutMode(int mode) REQUIRES(mutex_);
  void enlarge(int cell) REQUIRES(mutex_);
  void showChannels(int firstChannel) REQUIRES(mutex_);
  void shiftPage(int direction) REQUIRES(mutex_);
  void replaceFirst(int mode, int from, int to) REQUIRES(mutex_);
  bool showsSelectableChannel(int cell) const REQUIRES(mutex_);
  int hitCell(int x, int y) const REQUIRES(mutex_);
  ChannelView& view(int channel) REQUIRES(mutex_) {
    return views_[static_cast<std::size_t>(channel)];
  }
  const ChannelView& view(int channel) const REQUIRES(mutex_) {
    return views_[static_cast<std::size_t>(channel)];
  }
  void rezoom(int channel, float newZoom) REQUIRES(mutex_);
  static Size visibleSize(const ChannelView& shown);
  static void clampPan(ChannelView& shown);
  static void followPictureSize(ChannelView& shown);
  static bool isChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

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
  std::array<ChannelView, kChannelCount> views_ GUARDED_BY(mutex_){};
};

}  // namespace pocketeye
