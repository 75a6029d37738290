#include "media/video_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/picture_size.h"
#include "media/picture_writer.h"

namespace pocketeye {
namespace {

// Our surfaces are software ones instead of DirectDraw's, so each set-up message stands for the
// failure of its equivalent here:
// - "DirectDrawCreate ERROR": no window, or the presenter does not know it;
// - "Failed to get surface description of render target.": the screen reports no size;
// - "Failed to set window on clipper.": the window is gone when it is resized;
// - "Failed to create backbuffer surface.": the client area cannot hold a surface.
// The cooperative level, the capabilities, the clipper and the primary surface cannot fail here,
// and software surfaces are never lost, so their messages and the surface-lost recovery have no
// cause. A present refused because the window went meanwhile drops that one picture; a channel
// surface that cannot be made drops the picture.
constexpr const char* kCaption = "Direct Draw Error";
constexpr const char* kCreateFailed = "DirectDrawCreate ERROR";
constexpr const char* kNoScreenDescription = "Failed to get surface description of render target.";
constexpr const char* kClipperWindowFailed = "Failed to set window on clipper.";
constexpr const char* kBackBufferFailed = "Failed to create backbuffer surface.";

constexpr std::size_t kBytesPerPixel = 2;
constexpr std::size_t kCacheLineBytes = 64;
// The share of the back buffer past which a paint draws it whole: three quarters.
constexpr int64_t kWholeShareNumerator = 3;
constexpr int64_t kWholeShareDenominator = 4;

std::size_t pictureBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

bool isPortrait(Size screen) {
  return screen.cx < screen.cy;
}

// The source pixel whose centre is nearest the centre of the destination pixel, as StretchBlt
// picks it.
int nearest(int destOffset, int destLength, int sourceLength) {
  return static_cast<int>((2 * static_cast<int64_t>(destOffset) + 1) * sourceLength /
                          (2 * static_cast<int64_t>(destLength)));
}

// StretchBlt's nearest-neighbour pixels between two RGB565 surfaces, moved as 16-bit values
// instead of through a colour per pixel: composition runs on every tick. from lies inside the
// source; only the part of to inside clip is drawn.
void stretch565(const CDibSection& source, const Rect& from, CDibSection& target, const Rect& to,
                const Rect& clip) {
  const Rect area = to.intersect(clip).intersect(target.bounds());
  if (area.empty()) return;
  std::vector<std::size_t> columnOffsets;
  columnOffsets.reserve(static_cast<std::size_t>(area.width()));
  for (int x = area.left; x < area.right; ++x) {
    columnOffsets.push_back(
        source.byteOffset(from.left + nearest(x - to.left, to.width(), from.width()), 0));
  }
  const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * kBytesPerPixel;
  int previousSourceRow = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    const int sourceRow = from.top + nearest(y - to.top, to.height(), from.height());
    uint8_t* out = target.bits().data() + target.byteOffset(area.left, y);
    if (sourceRow == previousSourceRow) {
      std::memcpy(out, out - target.stride(), rowBytes);
      continue;
    }
    const uint8_t* in = source.bits().data() + source.byteOffset(0, sourceRow);
    // The surfaces were written on other processors: asking for the next row's lines while
    // this row is gathered saves most of the waiting for them.
    if (y + 1 < area.bottom) {
      const int nextRow = from.top + nearest(y + 1 - to.top, to.height(), from.height());
      const uint8_t* next = source.bits().data() + source.byteOffset(from.left, nextRow);
      const std::size_t span = static_cast<std::size_t>(from.width()) * kBytesPerPixel;
      for (std::size_t line = 0; line < span; line += kCacheLineBytes)
        __builtin_prefetch(next + line);
    }
    for (const std::size_t offset : columnOffsets) {
      std::memcpy(out, in + offset, kBytesPerPixel);
      out += kBytesPerPixel;
    }
    previousSourceRow = sourceRow;
  }
}

}  // namespace

CVideoRenderer::CVideoRenderer(VideoPresenter& presenter) : presenter_(presenter) {}

bool CVideoRenderer::isAcceptablePicture(std::span<const uint8_t> pixels, int width, int height) {
  return isPlausiblePictureSize(width, height) && pixels.size() >= pictureBytes(width, height);
}

bool CVideoRenderer::setUp(WindowHandle window, bool fullScreen) {
  window_ = window;
  fullScreen_ = fullScreen;
  if (!window || !presenter_.clientRectOnScreen(window)) {
    warn(kCreateFailed);
    return false;
  }
  const Size screen = presenter_.screenSize();
  if (screen.cx < 1 || screen.cy < 1) {
    warn(kNoScreenDescription);
    return false;
  }
  if (!createBackBuffer()) return false;
  ready_ = true;
  return true;
}

void CVideoRenderer::reset(WindowHandle window, bool fullScreen) {
  ready_ = false;
  releaseSurfaces();
  if (releaseHook_) releaseHook_();
  setUp(window, fullScreen);
}

void CVideoRenderer::resize(WindowHandle window) {
  if (!ready_ || window != window_) return;
  backBuffer_.reset();
  if (!presenter_.clientRectOnScreen(window_)) {
    warn(kClipperWindowFailed);
    return;
  }
  createBackBuffer();
}

void CVideoRenderer::releaseAll() {
  if (!ready_) return;
  ready_ = false;
  releaseSurfaces();
  if (releaseHook_) releaseHook_();
}

bool CVideoRenderer::createBackBuffer() {
  const std::optional<Rect> client = presenter_.clientRectOnScreen(window_);
  if (client) {
    backBuffer_ =
        CDibSection::create(client->width(), client->height(), CDibSection::Format::kRgb565);
  }
  if (!backBuffer_) {
    warn(kBackBufferFailed);
    return false;
  }
  wholeStale_ = true;
  overlayDrawn_.clear();
  unpresented_.clear();
  return true;
}

void CVideoRenderer::releaseSurfaces() {
  for (auto& surface : channelSurfaces_)
    surface.reset();
  for (auto& surface : waitingSurfaces_)
    surface.reset();
  for (auto& spares : spareSurfaces_)
    spares.clear();
  unpainted_ = {};
  waiting_ = {};
  backBuffer_.reset();
}

bool CVideoRenderer::putPicture(int channel, std::span<const uint8_t> pixels, int width,
                                int height) {
  if (!isAcceptablePicture(pixels, width, height)) return false;
  std::unique_ptr<CDibSection> surface = takeSurface(channel, width, height);
  if (!surface) return false;
  copyPackedIntoRows(pixels, width, height, surface->bits(), surface->stride());
  return putSurface(channel, std::move(surface));
}

std::unique_ptr<CDibSection> CVideoRenderer::takeSurface(int channel, int width, int height) {
  if (!ready_ || !isChannel(channel) || !isPlausiblePictureSize(width, height)) return nullptr;
  auto& spares = spareSurfaces_[static_cast<std::size_t>(channel)];
  while (!spares.empty()) {
    std::unique_ptr<CDibSection> surface = std::move(spares.back());
    spares.pop_back();
    if (surface->width() == width && surface->height() == height) return surface;
  }
  return CDibSection::create(width, height, CDibSection::Format::kRgb565, kPictureRowAlignment);
}

bool CVideoRenderer::putSurface(int channel, std::unique_ptr<CDibSection> surface) {
  if (!ready_ || !isChannel(channel) || !surface) return false;
  const auto index = static_cast<std::size_t>(channel);
  auto& current = channelSurfaces_[index];
  const bool sameSize =
      current && current->width() == surface->width() && current->height() == surface->height();
  // A picture of another size starts afresh: the wall already lays the cell out for it.
  const bool holdBack = sameSize && unpainted_[index];
  std::swap(holdBack ? waitingSurfaces_[index] : current, surface);
  if (holdBack) {
    waiting_[index] = true;
  } else {
    unpainted_[index] = true;
    waiting_[index] = false;
  }
  // The picture displaced (a waiting one replaced, or one already painted) takes a next one.
  auto& spares = spareSurfaces_[index];
  if (surface && spares.size() < kSpareSurfaces) spares.push_back(std::move(surface));
  return true;
}

void CVideoRenderer::releaseChannel(int channel) {
  if (!isChannel(channel)) return;
  const auto index = static_cast<std::size_t>(channel);
  channelSurfaces_[index].reset();
  waitingSurfaces_[index].reset();
  spareSurfaces_[index].clear();
  unpainted_[index] = false;
  waiting_[index] = false;
  wholeStale_ = true;
}

bool CVideoRenderer::hasUnpaintedPicture() const {
  return std::ranges::any_of(unpainted_, [](bool unpainted) { return unpainted; });
}

void CVideoRenderer::advancePictures() {
  for (std::size_t index = 0; index < channelSurfaces_.size(); ++index) {
    unpainted_[index] = waiting_[index];
    if (!waiting_[index]) continue;
    std::swap(channelSurfaces_[index], waitingSurfaces_[index]);
    waiting_[index] = false;
  }
}

bool CVideoRenderer::readPicture(int channel, std::span<uint8_t> destination) const {
  const CDibSection* surface = surfaceOf(channel);
  if (surface == nullptr || destination.size() < pictureBytes(surface->width(), surface->height()))
    return false;
  copyRowsIntoPacked(surface->bits(), surface->stride(), surface->width(), surface->height(),
                     destination);
  return true;
}

int CVideoRenderer::pictureWidth(int channel) const {
  const CDibSection* surface = surfaceOf(channel);
  return surface != nullptr ? surface->width() : -1;
}

int CVideoRenderer::pictureHeight(int channel) const {
  const CDibSection* surface = surfaceOf(channel);
  return surface != nullptr ? surface->height() : -1;
}

const CDibSection* CVideoRenderer::surfaceOf(int channel) const {
  return isChannel(channel) ? channelSurfaces_[static_cast<std::size_t>(channel)].get() : nullptr;
}

bool CVideoRenderer::PaintedLayout::matches(const WallLayout& cells) const {
  return selected == cells.selected && std::ranges::equal(channels, cells.channels) &&
         std::ranges::equal(rects, cells.rects) && std::ranges::equal(sources, cells.sources);
}

void CVideoRenderer::paint(std::span<const int> channels, std::span<const Rect> cellRects,
                           std::span<const Rect> sourceRects, int selectedCell) {
  if (!ready_ || !backBuffer_) return;
  const std::size_t count = std::min({channels.size(), cellRects.size(), sourceRects.size()});
  const bool hasSelected =
      !fullScreen_ && selectedCell >= 0 && static_cast<std::size_t>(selectedCell) < count;
  const WallLayout cells{channels.first(count), cellRects.first(count), sourceRects.first(count),
                         hasSelected ? selectedCell : -1};
  CDamageRegion changed = changedSinceLastPaint(cells);
  const Rect whole = backBuffer_->bounds();
  // Handed over only when the wall changed all over by itself: a buffer given back holds an
  // older picture and is drawn whole, but drawing it whole is no reason to hand it over again
  // (every paint after one handed over would then be whole).
  const bool handOver = changed.holds(whole);
  if (givenBack_) {
    changed.clear();
    changed.add(whole);
  }
  wholeStale_ = false;
  givenBack_ = false;
  for (const Rect& area : changed.rects()) {
    if (!coveredByPicture(cells, area)) clearArea(area);
    drawCells(cells, area);
  }
  drawOverlay(cells, changed);
  unpresented_.add(changed);
  present(handOver);
  advancePictures();
  painted_.channels.assign(cells.channels.begin(), cells.channels.end());
  painted_.rects.assign(cells.rects.begin(), cells.rects.end());
  painted_.sources.assign(cells.sources.begin(), cells.sources.end());
  painted_.selected = cells.selected;
}

CDamageRegion CVideoRenderer::changedSinceLastPaint(const WallLayout& cells) const {
  CDamageRegion changed;
  if (wholeStale_ || !painted_.matches(cells)) {
    changed.add(backBuffer_->bounds());
    return changed;
  }
  for (std::size_t cell = 0; cell < cells.channels.size(); ++cell) {
    const int channel = cells.channels[cell];
    if (isChannel(channel) && unpainted_[static_cast<std::size_t>(channel)])
      changed.add(placeOf(cells, cell).intersect(backBuffer_->bounds()));
  }
  changed.add(overlayDrawn_);
  // Parts that overlap (an enlarged selected cell over its neighbours) are drawn once for each
  // part: when most of the wall changed, drawing it whole is less work.
  const Rect whole = backBuffer_->bounds();
  if (changed.pixelCount() * kWholeShareDenominator >=
      static_cast<int64_t>(whole.width()) * whole.height() * kWholeShareNumerator) {
    changed.clear();
    changed.add(whole);
  }
  return changed;
}

// In full-screen mode every cell covers the whole back buffer.
Rect CVideoRenderer::placeOf(const WallLayout& cells, std::size_t cell) const {
  return fullScreen_ ? backBuffer_->bounds() : cells.rects[cell];
}

// The cells in drawing order, the selected one last so that it lies on top.
void CVideoRenderer::drawCells(const WallLayout& cells, const Rect& area) {
  const auto drawAt = [&](std::size_t cell) {
    const CDibSection* picture = surfaceOf(cells.channels[cell]);
    if (picture != nullptr) drawCell(*picture, placeOf(cells, cell), cells.sources[cell], area);
  };
  for (std::size_t cell = 0; cell < cells.channels.size(); ++cell) {
    if (static_cast<int>(cell) != cells.selected) drawAt(cell);
  }
  if (cells.selected >= 0) drawAt(static_cast<std::size_t>(cells.selected));
}

bool CVideoRenderer::coveredByPicture(const WallLayout& cells, const Rect& area) const {
  for (std::size_t cell = 0; cell < cells.channels.size(); ++cell) {
    const CDibSection* picture = surfaceOf(cells.channels[cell]);
    if (picture != nullptr && !cells.sources[cell].intersect(picture->bounds()).empty() &&
        placeOf(cells, cell).holds(area))
      return true;
  }
  return false;
}

void CVideoRenderer::clearArea(const Rect& area) {
  const Rect clipped = area.intersect(backBuffer_->bounds());
  if (clipped.empty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(clipped.width()) * kBytesPerPixel;
  for (int y = clipped.top; y < clipped.bottom; ++y)
    std::memset(backBuffer_->bits().data() + backBuffer_->byteOffset(clipped.left, y), 0, rowBytes);
}

void CVideoRenderer::drawCell(const CDibSection& picture, const Rect& cellRect,
                              const Rect& sourceRect, const Rect& area) {
  // The source rectangle follows the wall's idea of the picture size, which may lag behind a new
  // picture: never read past the surface.
  const Rect from = sourceRect.intersect(picture.bounds());
  if (from.empty() || cellRect.empty()) return;
  stretch565(picture, from, *backBuffer_, cellRect, area);
}

void CVideoRenderer::drawOverlay(const WallLayout& cells, CDamageRegion& changed) {
  overlayDrawn_.clear();
  if (!drawHook_) return;
  CDeviceContext context(backBuffer_.get());
  context.recordDrawing(&overlayDrawn_);
  drawHook_(context, cells);
  changed.add(overlayDrawn_);
}

// What changed meanwhile is kept until a present succeeds. A back buffer to be handed over goes
// to the presenter instead of being copied; the one given back for it holds other pixels.
void CVideoRenderer::present(bool handOver) {
  if (unpresented_.empty() || !presenter_.clientRectOnScreen(window_)) return;
  // In full screen the picture waits until the display has been turned to landscape.
  if (fullScreen_ && isPortrait(presenter_.screenSize())) return;
  if (!handOver) {
    if (presenter_.present(window_, *backBuffer_, unpresented_.rects())) unpresented_.clear();
    return;
  }
  const CDibSection* handedOver = backBuffer_.get();
  if (presenter_.presentWhole(window_, backBuffer_)) unpresented_.clear();
  givenBack_ = backBuffer_.get() != handedOver;
}

void CVideoRenderer::warn(const char* text) const {
  presenter_.warn(text, kCaption);
}

}  // namespace pocketeye
