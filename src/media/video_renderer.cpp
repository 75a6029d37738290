#include "media/video_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/translation.h"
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
constexpr const char* kCaption = untranslated("Direct Draw Error");
constexpr const char* kCreateFailed = untranslated("DirectDrawCreate ERROR");
constexpr const char* kNoScreenDescription =
    untranslated("Failed to get surface description of render target.");
constexpr const char* kClipperWindowFailed = untranslated("Failed to set window on clipper.");
constexpr const char* kBackBufferFailed = untranslated("Failed to create backbuffer surface.");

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

// A picture written at the cell's size goes to the back buffer row by row as it is.
void copy565(const CDibSection& source, CDibSection& target, const Rect& to, const Rect& clip) {
  const Rect area = to.intersect(clip).intersect(target.bounds());
  if (area.empty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * kBytesPerPixel;
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(target.bits().data() + target.byteOffset(area.left, y),
                source.bits().data() + source.byteOffset(area.left - to.left, y - to.top),
                rowBytes);
  }
}

// The part of a picture (in its own pixels) in the pixels of a surface that holds it whole at
// another size.
Rect onSurface(const Rect& part, Size picture, Size surface) {
  const auto across = [](int value, int from, int to) {
    return static_cast<int>(static_cast<int64_t>(value) * to / from);
  };
  return {across(part.left, picture.cx, surface.cx), across(part.top, picture.cy, surface.cy),
          across(part.right, picture.cx, surface.cx), across(part.bottom, picture.cy, surface.cy)};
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
  const int scale = presenter_.pixelScale();
  if (client) {
    backBuffer_ = CDibSection::create(client->width() * scale, client->height() * scale,
                                      CDibSection::Format::kRgb565);
  }
  if (backBuffer_) backBuffer_->setScale(scale);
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
    surface = {};
  for (auto& surface : waitingSurfaces_)
    surface = {};
  for (auto& spares : spareSurfaces_)
    spares.clear();
  unpainted_ = {};
  waiting_ = {};
  backBuffer_.reset();
}

bool CVideoRenderer::putPicture(int channel, std::span<const uint8_t> pixels, int width,
                                int height) {
  if (!isAcceptablePicture(pixels, width, height)) return false;
  PictureSurface surface = takeSurface(channel, {width, height}, {width, height});
  if (!surface) return false;
  copyPackedIntoRows(pixels, width, height, surface.pixels->bits(), surface.pixels->stride());
  return putSurface(channel, std::move(surface));
}

PictureSurface CVideoRenderer::takeSurface(int channel, Size picture, Size written) {
  if (!ready_ || !isChannel(channel) || !isPlausiblePictureSize(picture.cx, picture.cy) ||
      !isPlausiblePictureSize(written.cx, written.cy))
    return {};
  auto& spares = spareSurfaces_[static_cast<std::size_t>(channel)];
  while (!spares.empty()) {
    std::unique_ptr<CDibSection> surface = std::move(spares.back());
    spares.pop_back();
    if (surface->width() == written.cx && surface->height() == written.cy)
      return {std::move(surface), picture};
  }
  return {CDibSection::create(written.cx, written.cy, CDibSection::Format::kRgb565,
                              kPictureRowAlignment),
          picture};
}

bool CVideoRenderer::putSurface(int channel, PictureSurface surface) {
  if (!ready_ || !isChannel(channel) || !surface) return false;
  const auto index = static_cast<std::size_t>(channel);
  auto& current = channelSurfaces_[index];
  const bool sameSize =
      current && current.size() == surface.size() && current.picture == surface.picture;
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
  if (surface && spares.size() < kSpareSurfaces) spares.push_back(std::move(surface.pixels));
  return true;
}

void CVideoRenderer::releaseChannel(int channel) {
  if (!isChannel(channel)) return;
  const auto index = static_cast<std::size_t>(channel);
  channelSurfaces_[index] = {};
  waitingSurfaces_[index] = {};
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
  const PictureSurface* surface = surfaceOf(channel);
  if (surface == nullptr) return false;
  const CDibSection& pixels = *surface->pixels;
  if (destination.size() < pictureBytes(pixels.width(), pixels.height())) return false;
  copyRowsIntoPacked(pixels.bits(), pixels.stride(), pixels.width(), pixels.height(), destination);
  return true;
}

int CVideoRenderer::pictureWidth(int channel) const {
  const PictureSurface* surface = surfaceOf(channel);
  return surface != nullptr ? surface->size().cx : -1;
}

int CVideoRenderer::pictureHeight(int channel) const {
  const PictureSurface* surface = surfaceOf(channel);
  return surface != nullptr ? surface->size().cy : -1;
}

const PictureSurface* CVideoRenderer::surfaceOf(int channel) const {
  if (!isChannel(channel)) return nullptr;
  const PictureSurface& surface = channelSurfaces_[static_cast<std::size_t>(channel)];
  return surface ? &surface : nullptr;
}

bool CVideoRenderer::PaintedLayout::matches(const Cells& cells) const {
  return selected == cells.selected && std::ranges::equal(channels, cells.channels) &&
         std::ranges::equal(rects, cells.rects) && std::ranges::equal(sources, cells.sources);
}

void CVideoRenderer::paint(std::span<const int> channels, std::span<const Rect> cellRects,
                           std::span<const Rect> sourceRects, int selectedCell) {
  if (!ready_ || !backBuffer_) return;
  const std::size_t count = std::min({channels.size(), cellRects.size(), sourceRects.size()});
  const bool hasSelected =
      !fullScreen_ && selectedCell >= 0 && static_cast<std::size_t>(selectedCell) < count;
  const int scale = backBuffer_->scale();
  cellPixels_.clear();
  for (const Rect& rect : cellRects.first(count))
    cellPixels_.push_back(
        {rect.left * scale, rect.top * scale, rect.right * scale, rect.bottom * scale});
  const Cells cells{channels.first(count), cellPixels_, sourceRects.first(count),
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
  drawOverlay(changed);
  unpresented_.add(changed);
  present(handOver);
  advancePictures();
  painted_.channels.assign(cells.channels.begin(), cells.channels.end());
  painted_.rects.assign(cells.rects.begin(), cells.rects.end());
  painted_.sources.assign(cells.sources.begin(), cells.sources.end());
  painted_.selected = cells.selected;
}

CDamageRegion CVideoRenderer::changedSinceLastPaint(const Cells& cells) const {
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
Rect CVideoRenderer::placeOf(const Cells& cells, std::size_t cell) const {
  return fullScreen_ ? backBuffer_->bounds() : cells.rects[cell];
}

// The cells in drawing order, the selected one last so that it lies on top.
void CVideoRenderer::drawCells(const Cells& cells, const Rect& area) {
  const auto drawAt = [&](std::size_t cell) {
    const PictureSurface* picture = surfaceOf(cells.channels[cell]);
    if (picture != nullptr) drawCell(*picture, placeOf(cells, cell), cells.sources[cell], area);
  };
  for (std::size_t cell = 0; cell < cells.channels.size(); ++cell) {
    if (static_cast<int>(cell) != cells.selected) drawAt(cell);
  }
  if (cells.selected >= 0) drawAt(static_cast<std::size_t>(cells.selected));
}

bool CVideoRenderer::coveredByPicture(const Cells& cells, const Rect& area) const {
  for (std::size_t cell = 0; cell < cells.channels.size(); ++cell) {
    const PictureSurface* picture = surfaceOf(cells.channels[cell]);
    const Rect whole{0, 0, picture != nullptr ? picture->picture.cx : 0,
                     picture != nullptr ? picture->picture.cy : 0};
    if (picture != nullptr && !cells.sources[cell].intersect(whole).empty() &&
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

// The source rectangle is in the picture's pixels, and follows the wall's idea of the picture
// size, which may lag behind a new picture: never read past the surface. A picture written at the
// cell's size is copied; any other is stretched.
void CVideoRenderer::drawCell(const PictureSurface& picture, const Rect& cellRect,
                              const Rect& sourceRect, const Rect& area) {
  const Size size = picture.size();
  const Rect shown = sourceRect.intersect({0, 0, picture.picture.cx, picture.picture.cy});
  const Rect from = onSurface(shown, picture.picture, size).intersect(picture.pixels->bounds());
  if (from.empty() || cellRect.empty()) return;
  if (from == picture.pixels->bounds() && cellRect.width() == size.cx &&
      cellRect.height() == size.cy) {
    copy565(*picture.pixels, *backBuffer_, cellRect, area);
    return;
  }
  stretch565(*picture.pixels, from, *backBuffer_, cellRect, area);
}

void CVideoRenderer::drawOverlay(CDamageRegion& changed) {
  overlayDrawn_.clear();
  if (!drawHook_) return;
  CDeviceContext context(backBuffer_.get());
  context.recordDrawing(&overlayDrawn_);
  drawHook_(context);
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
  presenter_.warn(tr(text), tr(kCaption));
}

}  // namespace pocketeye
