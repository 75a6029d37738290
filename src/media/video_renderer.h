#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "gfx/damage_region.h"
#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "media/picture_surface.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// Puts the latest picture of each of up to 64 channels into the video window: one RGB565 surface
// per channel (rows aligned for the converters that write into them), composed with stretching into
// a back buffer of the window's client size (times the presenter's pixel scale: the cells are
// given in the window's coordinates, and drawn at the display's resolution), which the overlay
// draws on and the presenter puts on the screen.
//
// The back buffer keeps what the last paint left, so a paint draws again only the cells whose
// picture changed and the places the overlay drew on last time (the overlay draws afresh on every
// paint, blending too, so what it left must be undone first); the presenter is told which parts
// changed. A change of the cells' layout, sources or selection draws everything.
//
// A picture that arrives before the channel's previous one has been painted waits in a second
// surface for the next paint instead of replacing it: pictures come at the cameras' rates and
// paints at the tick's, so two of a channel can fall between two paints without either being
// late. Only a third before the next paint replaces the waiting one.
//
// Takes no lock of its own: every call comes under the channel engine's display lock.
class CVideoRenderer {
 public:
  static constexpr int kChannelCount = 64;

  using DrawHook = std::function<void(CDeviceContext&)>;
  using ReleaseHook = std::function<void()>;

  explicit CVideoRenderer(VideoPresenter& presenter);

  // Makes the back buffer for the window; a failure is shown as a warning and leaves the renderer
  // not ready.
  bool setUp(WindowHandle window, bool fullScreen);
  // Releases everything, tells the release hook, then sets up again.
  void reset(WindowHandle window, bool fullScreen);
  // After the video window changed size: a back buffer of its new client size. Another window's
  // resize is not ours and changes nothing.
  void resize(WindowHandle window);
  // Releases every surface and the back buffer; the renderer is not ready afterwards.
  void releaseAll();
  bool isReady() const { return ready_; }
  WindowHandle window() const { return window_; }

  // Copies an RGB565 picture (rows top to bottom, no gaps) into the channel's surface, made anew
  // when the size changes; into the waiting surface while the surface holds a picture of the
  // same size that no paint has shown yet. False when not ready, for a channel outside 0..63, for a
  // size that is not a plausible picture size or when pixels holds less than width x height x 2
  // bytes.
  bool putPicture(int channel, std::span<const uint8_t> pixels, int width, int height);
  // Whether putPicture takes a picture of this size from these pixels.
  static bool isAcceptablePicture(std::span<const uint8_t> pixels, int width, int height);
  // A surface for the channel's next picture of that size, to be written at the written size
  // (rows aligned to kPictureRowAlignment) without the display lock: no paint reads it until
  // putSurface takes it back. Nothing when not ready, for a channel outside 0..63 or a size that
  // is not a plausible picture size.
  PictureSurface takeSurface(int channel, Size picture, Size written);
  // Places a surface from takeSurface, written meanwhile, as putPicture places a picture; false
  // when not ready, for a channel outside 0..63 or without pixels.
  bool putSurface(int channel, PictureSurface surface);
  void releaseChannel(int channel);
  // Copies the channel's picture out as its surface holds it (pictureWidth x 2 bytes per row);
  // false without a surface or when the destination is too small for it.
  bool readPicture(int channel, std::span<uint8_t> destination) const;
  // Whether a picture waits for a paint: the one taken since the last paint, or the one held
  // back behind it.
  bool hasUnpaintedPicture() const;
  // The size the channel's surface was made for, -1 without a surface.
  int pictureWidth(int channel) const;
  int pictureHeight(int channel) const;
  bool fullScreen() const { return fullScreen_; }

  // Composes the cells (channel -1 draws nothing) into the back buffer, the selected cell last so
  // that it lies on top, calls the draw hook and presents what changed (nothing when nothing
  // did); then every held-back picture takes its channel's surface, for the next paint. In
  // full-screen mode every cell is stretched over the whole back buffer and nothing is presented
  // while the screen is taller than wide.
  void paint(std::span<const int> channels, std::span<const Rect> cellRects,
             std::span<const Rect> sourceRects, int selectedCell);

  void setDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }
  void setReleaseHook(ReleaseHook hook) { releaseHook_ = std::move(hook); }

 private:
  // What one paint composes.
  struct Cells {
    std::span<const int> channels;
    std::span<const Rect> rects;
    std::span<const Rect> sources;
    int selected = -1;  // -1 or an index of rects
  };
  // The layout the back buffer shows, to tell a paint what it must draw again.
  struct PaintedLayout {
    std::vector<int> channels;
    std::vector<Rect> rects;
    std::vector<Rect> sources;
    int selected = -1;

    bool matches(const Cells& cells) const;
  };

  bool createBackBuffer();
  void releaseSurfaces();
  CDamageRegion changedSinceLastPaint(const Cells& cells) const;
  void drawCells(const Cells& cells, const Rect& area);
  // Whether a picture will cover all of the area, which then needs no clearing.
  bool coveredByPicture(const Cells& cells, const Rect& area) const;
  Rect placeOf(const Cells& cells, std::size_t cell) const;
  void clearArea(const Rect& area);
  // After a paint: held-back pictures move up, the others count as shown.
  void advancePictures();
  const PictureSurface* surfaceOf(int channel) const;
  void drawCell(const PictureSurface& picture, const Rect& cellRect, const Rect& sourceRect,
                const Rect& area);
  void drawOverlay(CDamageRegion& changed);
  void present(bool handOver);
  void warn(const char* text) const;
  static bool isChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

  VideoPresenter& presenter_;
  WindowHandle window_;
  bool fullScreen_ = false;
  bool ready_ = false;
  std::unique_ptr<CDibSection> backBuffer_;
  std::array<PictureSurface, kChannelCount> channelSurfaces_;
  std::array<PictureSurface, kChannelCount> waitingSurfaces_;  // made when needed
  // What a channel's next pictures are written into: the surfaces puts displaced, a few of them,
  // since written pictures may wait for their time before they are put.
  static constexpr std::size_t kSpareSurfaces = 4;
  std::array<std::vector<std::unique_ptr<CDibSection>>, kChannelCount> spareSurfaces_;
  std::array<bool, kChannelCount> unpainted_{};  // the surface's picture was not painted yet
  std::array<bool, kChannelCount> waiting_{};    // a picture waits behind it
  PaintedLayout painted_;
  std::vector<Rect> cellPixels_;  // the cells of the paint under way, in back buffer pixels
  bool wholeStale_ = true;        // the back buffer is new, or a channel's surface went
  bool givenBack_ = false;        // the presenter gave this back buffer for the one it kept
  CDamageRegion overlayDrawn_;    // what the draw hook drew over at the last paint
  CDamageRegion unpresented_;     // what changed since the last present
  DrawHook drawHook_;
  ReleaseHook releaseHook_;
};

}  // namespace pocketeye
