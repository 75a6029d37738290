/*
 * Lays the video window out as a square grid of cells, keeps which channel each cell shows and
 * with what zoom and pan, and has the renderer draw the result. Pictures arrive through
 * setPicture, or through takeSurface and putSurface, and go into a slot that slots_ lends to the
 * channel; views_ and the renderer are indexed by that slot, the grids by channel number. A paint
 * turns the current mode's cells into slots and source rectangles, and the renderer calls back
 * into drawOverlay while it works. The shared state is guarded by mutex_: public methods lock it,
 * and the private helpers, such as those ending in Held, expect it to be held already.
 */
#include "media/video_wall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/mutex_lock.h"
#include "media/picture_size.h"

namespace pocketeye {
namespace {

using Lock = MutexLock<Mutex>;

// Cell size as a share of the window, and how much larger the selected cell is, per mode.
constexpr std::array<float, CVideoWall::kModeCount> kCellShare = {1.0F, 0.5F, 0.33333334F, 0.25F};
constexpr std::array<float, CVideoWall::kModeCount> kEnlargement = {0.0F, 0.2F, 0.3F, 0.5F};

// Truncation towards zero, kept inside int so that no value from a picture or a drag can
// overflow the conversion.
int truncated(double value) {
  // std::clamp would let NaN through, and converting NaN to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<int>::min());
  constexpr auto kHighest = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(value, kLowest, kHighest));
}

int halfUp(double value) {
  return truncated(value + 0.5);
}

// Rows and columns are equal in number, so mode 3 has 4 columns and 16 cells.
int columnsOf(int mode) {
  return mode + 1;
}

// Grows one side of a cell by ex (half of it to each side when there is room), keeping the cell
// inside 0..limit.
void widen(int& low, int& high, float grow, int limit) {
  const float half = grow * 0.5F;
  // A cell at the low edge puts the whole growth on its high side, and one at the high edge does
  // the reverse. With limit 800 and grow 80, 0..400 becomes 0..480 and 400..800 becomes 320..800.
  if (static_cast<float>(low) - half < 0.0F) {
    high += halfUp(grow);
  } else if (static_cast<float>(high) + half > static_cast<float>(limit)) {
    low -= halfUp(grow);
  } else {
    low -= halfUp(half);
    high += halfUp(half);
  }
}

}  // namespace

CVideoWall::CVideoWall(VideoPresenter& presenter) : presenter_(presenter), renderer_(presenter) {
  // Cells must start out as kNoChannel explicitly, because 0 is itself a channel number.
  for (Grid& grid : grids_)
    grid.channels.fill(kNoChannel);
}

// Slots and views are left alone here, so a channel's zoom and pan survive a change of window. A
// renderer that is already set up goes through reset, which runs the release hook while mutex_ is
// held.
void CVideoWall::attachWindow(WindowHandle window, bool fullScreen) {
  const Lock lock(mutex_);
  // Without a client rectangle the previous layout stays in use.
  if (const std::optional<Rect> client = presenter_.clientRectOnScreen(window)) {
    computeRects({client->width(), client->height()});
  }
  if (renderer_.isReady()) {
    renderer_.reset(window, fullScreen);
  } else {
    renderer_.setUp(window, fullScreen);
  }
}

void CVideoWall::resized(WindowHandle window) {
  const Lock lock(mutex_);
  if (const std::optional<Rect> client = presenter_.clientRectOnScreen(window)) {
    computeRects({client->width(), client->height()});
  }
  renderer_.resize(window);
}

bool CVideoWall::computeRects(Size client) {
  // An unchanged size returns before the layout is redone, which also keeps the selected cell's
  // enlargement. An empty client area keeps the last usable layout.
  if (client.cx < 1 || client.cy < 1 || client == client_) return false;
  client_ = client;
  // Modes other than the current one are laid out too, since setMode relies on finding their
  // rectangles ready.
  for (int mode = 0; mode < kModeCount; ++mode)
    layOutMode(mode);
  return true;
}

// Writes plain cells without the selection's enlargement, which selectHeld has to apply again
// afterwards. Edges are computed from the column and row numbers rather than by adding up rounded
// widths, so neighbours share an edge without gap or overlap: a width of 100 in mode 2 gives the
// edges 0, 33, 67 and 100.
void CVideoWall::layOutMode(int mode) {
  const int columns = columnsOf(mode);
  const float cellWidth =
      static_cast<float>(client_.cx) * kCellShare[static_cast<std::size_t>(mode)];
  const float cellHeight =
      static_cast<float>(client_.cy) * kCellShare[static_cast<std::size_t>(mode)];
  Grid& grid = grids_[static_cast<std::size_t>(mode)];
  for (int row = 0; row < columns; ++row) {
    for (int column = 0; column < columns; ++column) {
      grid.rects[static_cast<std::size_t>(row * columns + column)] = {
          halfUp(static_cast<float>(column) * cellWidth),
          halfUp(static_cast<float>(row) * cellHeight),
          halfUp(static_cast<float>(column + 1) * cellWidth),
          halfUp(static_cast<float>(row + 1) * cellHeight)};
    }
  }
}

void CVideoWall::enlarge(int cell) {
  const auto mode = static_cast<std::size_t>(mode_);
  const float cellWidth = static_cast<float>(client_.cx) * kCellShare[mode];
  const float cellHeight = static_cast<float>(client_.cy) * kCellShare[mode];
  Rect& rect = grids_[mode].rects[static_cast<std::size_t>(cell)];
  widen(rect.left, rect.right, cellWidth * kEnlargement[mode], client_.cx);
  widen(rect.top, rect.bottom, cellHeight * kEnlargement[mode], client_.cy);
}

// Starts the mode again at page 0 with channels 0, 1, 2 and so on, replacing what its cells held.
// It neither paints nor lays the selected cell out again; refreshSelection and paint do that.
void CVideoWall::setMode(int mode) {
  if (mode < 0 || mode >= kModeCount) return;
  const Lock lock(mutex_);
  mode_ = mode;
  page_ = 0;
  showChannels(0);
}

int CVideoWall::mode() const {
  const Lock lock(mutex_);
  return mode_;
}

// The 0 for an unknown mode makes cellRect refuse whatever cell number comes with it.
int CVideoWall::cellCount(int mode) {
  if (mode < 0 || mode >= kModeCount) return 0;
  return columnsOf(mode) * columnsOf(mode);
}

Rect CVideoWall::cellRect(int mode, int cell) const {
  if (cell < 0 || cell >= cellCount(mode)) return {};
  const Lock lock(mutex_);
  return grids_[static_cast<std::size_t>(mode)].rects[static_cast<std::size_t>(cell)];
}

// The numbers may run past channelCount_; showsSelectableChannel keeps such cells from being
// selected, and paintHeld filters out numbers that are no channel.
void CVideoWall::showChannels(int firstChannel) {
  Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  for (int cell = 0; cell < cellCount(mode_); ++cell)
    grid.channels[static_cast<std::size_t>(cell)] = firstChannel + cell;
}

// Fills the cells afresh from the page number, so page 2 of mode 1 shows channels 8 to 11,
// whatever was placed before. nextPage and prevPage instead move the channels already in the
// cells.
void CVideoWall::setPage(int page) {
  if (page < 0) return;
  const Lock lock(mutex_);
  page_ = page;
  showChannels(page * cellCount(mode_));
  refreshSelectionHeld();
  paintHeld();
}

void CVideoWall::nextPage() {
  const Lock lock(mutex_);
  if (!hasNextPageHeld()) return;
  shiftPage(1);
}

void CVideoWall::prevPage() {
  const Lock lock(mutex_);
  if (page_ <= 0) return;
  shiftPage(-1);
}

// Empty cells stay empty: moving "no channel" by a page would show a camera nobody placed.
void CVideoWall::shiftPage(int direction) {
  page_ += direction;
  const int shift = direction * cellCount(mode_);
  Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  for (int cell = 0; cell < cellCount(mode_); ++cell) {
    int& channel = grid.channels[static_cast<std::size_t>(cell)];
    // A number that would drop below kNoChannel is raised to it. The cell is then empty and stays
    // so when paging forward again.
    if (channel != kNoChannel) channel = std::max(channel + shift, kNoChannel);
  }
  refreshSelectionHeld();
  paintHeld();
}

bool CVideoWall::hasNextPage() const {
  const Lock lock(mutex_);
  return hasNextPageHeld();
}

bool CVideoWall::hasNextPageHeld() const {
  // The division is done in double so that a partly filled last page counts. With 5 channels in 4
  // cells the limit is 0.25, so page 0 has a next page and page 1 has none; with 4 channels the
  // limit is 0.
  return page_ < static_cast<double>(channelCount_) / cellCount(mode_) - 1.0;
}

bool CVideoWall::hasPrevPage() const {
  const Lock lock(mutex_);
  return page_ > 0;
}

int CVideoWall::page() const {
  const Lock lock(mutex_);
  return page_;
}

CVideoWall::PageInfo CVideoWall::pageInfo() const {
  const Lock lock(mutex_);
  const int cells = cellCount(mode_);
  // Rounds up to whole pages: 5 channels in 4 cells make 2. The page number is reported from 1, or
  // as 0 when there are no pages.
  const int total = (std::max(channelCount_, 0) + cells - 1) / cells;
  return {total < 1 ? 0 : page_ + 1, total};
}

void CVideoWall::setChannelCount(int count) {
  const Lock lock(mutex_);
  channelCount_ = count;
}

int CVideoWall::channelCount() const {
  const Lock lock(mutex_);
  return channelCount_;
}

int CVideoWall::placedCount() const {
  const Lock lock(mutex_);
  return placedCount_;
}

int CVideoWall::channelAtCell(int cell) const {
  const Lock lock(mutex_);
  return channelAtCellHeld(cell);
}

int CVideoWall::channelAtCellHeld(int cell) const {
  // An out-of-range cell counts as empty, so showsSelectableChannel can be asked about kNoCell
  // without a check of its own.
  if (cell < 0 || cell >= cellCount(mode_)) return kNoChannel;
  return grids_[static_cast<std::size_t>(mode_)].channels[static_cast<std::size_t>(cell)];
}

int CVideoWall::cellOfChannel(int channel) const {
  const Lock lock(mutex_);
  return cellOfChannelHeld(channel);
}

int CVideoWall::cellOfChannelHeld(int channel) const {
  // Without this check, kNoChannel would match the first empty cell.
  if (channel < 0) return kNoCell;
  const Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  for (int cell = 0; cell < cellCount(mode_); ++cell) {
    if (grid.channels[static_cast<std::size_t>(cell)] == channel) return cell;
  }
  return kNoCell;
}

void CVideoWall::addChannel(int channel, bool place) {
  if (!isChannel(channel)) return;
  const Lock lock(mutex_);
  if (place) {
    // Each mode has its own cells, so the channel takes the first empty one in each. A grid with
    // none free stays as it is.
    for (int mode = 0; mode < kModeCount; ++mode)
      replaceFirst(mode, kNoChannel, channel);
  }
  // Counts the added channel whether or not a cell took it.
  ++placedCount_;
}

// Empties the first cell holding the channel in each mode and gives up its slot, and with it the
// picture, zoom and pan.
void CVideoWall::removeChannel(int channel) {
  if (!isChannel(channel)) return;
  const Lock lock(mutex_);
  for (int mode = 0; mode < kModeCount; ++mode)
    replaceFirst(mode, channel, kNoChannel);
  placedCount_ = std::max(placedCount_ - 1, 0);
  releaseSlot(channel);
}

void CVideoWall::replaceFirst(int mode, int from, int to) {
  Grid& grid = grids_[static_cast<std::size_t>(mode)];
  // The search stops at the cells this mode uses; the rest of the array is not part of its grid.
  const auto cells = grid.channels.begin() + cellCount(mode);
  const auto found = std::find(grid.channels.begin(), cells, from);
  if (found != cells) *found = to;
}

// Empties the grids but keeps the slots with their pictures and views, which releaseAll lets go.
void CVideoWall::clearCells() {
  const Lock lock(mutex_);
  for (Grid& grid : grids_)
    grid.channels.fill(kNoChannel);
  channelCount_ = 0;
}

void CVideoWall::select(int cell) {
  const Lock lock(mutex_);
  selectHeld(cell);
}

void CVideoWall::selectHeld(int cell) {
  // Laying out first undoes the enlargement of the cell selected before, also when the new
  // selection is none.
  layOutMode(mode_);
  if (cell < 0 || cell >= cellCount(mode_)) {
    selectedCell_ = kNoCell;
    return;
  }
  // The single cell of mode 0 already fills the window.
  if (mode_ > 0) enlarge(cell);
  selectedCell_ = cell;
}

void CVideoWall::refreshSelection() {
  const Lock lock(mutex_);
  refreshSelectionHeld();
}

void CVideoWall::refreshSelectionHeld() {
  // The selection belongs to the cell, not the channel: after a page change the same cell stays
  // selected if it now shows a channel below channelCount_, otherwise the selection is dropped.
  selectHeld(showsSelectableChannel(selectedCell_) ? selectedCell_ : kNoCell);
}

void CVideoWall::selectAt(int x, int y) {
  const Lock lock(mutex_);
  // The hit test has to come before selectHeld, which rebuilds the rectangles the user pointed at.
  // A point on an empty cell or outside the grid clears the selection.
  const int cell = hitCell(x, y);
  selectHeld(showsSelectableChannel(cell) ? cell : kNoCell);
}

int CVideoWall::selectedCell() const {
  const Lock lock(mutex_);
  return selectedCell_;
}

bool CVideoWall::showsSelectableChannel(int cell) const {
  const int channel = channelAtCellHeld(cell);
  return channel >= 0 && channel < channelCount_;
}

// The selected cell lies on top of its neighbours, so it is hit first.
int CVideoWall::hitCell(int x, int y) const {
  const Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  const int cells = cellCount(mode_);
  // The range check matters because setMode leaves selectedCell_ alone, so it may be a cell of a
  // larger grid.
  if (selectedCell_ >= 0 && selectedCell_ < cells &&
      grid.rects[static_cast<std::size_t>(selectedCell_)].contains(x, y)) {
    return selectedCell_;
  }
  for (int cell = 0; cell < cells; ++cell) {
    if (grid.rects[static_cast<std::size_t>(cell)].contains(x, y)) return cell;
  }
  return kNoCell;
}

std::optional<int> CVideoWall::slotOf(int channel) const {
  return slots_.find(channel);
}

// A channel that a cell of the mode shows keeps its picture; of the others, the one whose
// picture came longest ago gives its place up.
std::optional<int> CVideoWall::takeSlot(int channel) {
  // The callback tells which holders may be evicted. It runs within this call, so mutex_ is still
  // held while it reads the grid.
  const auto taken =
      slots_.take(channel, [this](int holder) REQUIRES(mutex_) { return !isShown(holder); });
  if (!taken) return std::nullopt;
  // The slot changes hands, so the old channel's picture and view are cleared; otherwise the new
  // channel would start with another camera's zoom and pan.
  if (taken->evicted != CChannelSlots::kNoChannel) {
    renderer_.releaseChannel(taken->slot);
    views_[static_cast<std::size_t>(taken->slot)] = ChannelView{};
  }
  return taken->slot;
}

bool CVideoWall::isShown(int channel) const {
  const Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  const auto cells = grid.channels.begin() + cellCount(mode_);
  return std::find(grid.channels.begin(), cells, channel) != cells;
}

void CVideoWall::releaseSlot(int channel) {
  const std::optional<int> slot = slotOf(channel);
  if (!slot) return;
  // The renderer and view are cleared while the slot still belongs to the channel, before slots_
  // can lend it out again.
  renderer_.releaseChannel(*slot);
  views_[static_cast<std::size_t>(*slot)] = ChannelView{};
  slots_.release(channel);
}

// Null means that the channel holds no slot. Use the pointer only under the same lock, since a
// later takeSlot can give the entry to another channel.
CVideoWall::ChannelView* CVideoWall::view(int channel) {
  const std::optional<int> slot = slotOf(channel);
  return slot ? &views_[static_cast<std::size_t>(*slot)] : nullptr;
}

const CVideoWall::ChannelView* CVideoWall::view(int channel) const {
  const std::optional<int> slot = slotOf(channel);
  return slot ? &views_[static_cast<std::size_t>(*slot)] : nullptr;
}

bool CVideoWall::setPicture(int channel, std::span<const uint8_t> pixels, int width, int height) {
  // A refused picture leaves the size alone, so zoom and pan keep working on the last good one.
  if (!isChannel(channel) || !CVideoRenderer::isAcceptablePicture(pixels, width, height))
    return false;
  const Lock lock(mutex_);
  const std::optional<int> slot = takeSlot(channel);
  if (!slot) return false;
  views_[static_cast<std::size_t>(*slot)].picture = {width, height};
  slots_.touch(*slot);
  return renderer_.putPicture(*slot, pixels, width, height);
}

PictureSurface CVideoWall::takeSurface(int channel, int width, int height) {
  if (!isChannel(channel)) return {};
  const Lock lock(mutex_);
  const std::optional<int> slot = takeSlot(channel);
  if (!slot) return {};
  const Size picture{width, height};
  // The surface is written without the lock, at the size the cell will show if possible. The
  // view's picture size stays as it is until putSurface.
  return renderer_.takeSurface(*slot, picture, writtenSizeHeld(channel, picture));
}

bool CVideoWall::putSurface(int channel, PictureSurface surface) {
  if (!isChannel(channel) || !surface) return false;
  const Lock lock(mutex_);
  // Looked up again rather than remembered from takeSurface, because the channel may have lost its
  // slot while the surface was being written.
  const std::optional<int> slot = takeSlot(channel);
  if (!slot) return false;
  // This is the camera picture's own size, not the size the surface was written at, because zoom
  // and pan are measured in the picture's pixels.
  views_[static_cast<std::size_t>(*slot)].picture = surface.picture;
  slots_.touch(*slot);
  return renderer_.putSurface(*slot, std::move(surface));
}

Size CVideoWall::writtenSize(int channel, Size picture) const {
  const Lock lock(mutex_);
  return writtenSizeHeld(channel, picture);
}

// Chooses the size at which a picture is written. The cell's size serves when the whole picture is
// shown; a zoomed picture keeps its own size so that the enlarged part keeps its detail.
Size CVideoWall::writtenSizeHeld(int channel, Size picture) const {
  const int cell = cellOfChannelHeld(channel);
  const ChannelView* shown = view(channel);
  if (!isChannel(channel) || cell == kNoCell || (shown != nullptr && shown->zoom != 1.0F))
    return picture;
  if (mode_ == 0 && !renderer_.fullScreen()) return picture;
  // In full screen every cell covers the whole window.
  const Rect& rect = grids_[static_cast<std::size_t>(mode_)].rects[static_cast<std::size_t>(cell)];
  const Size shownIn = renderer_.fullScreen() ? client_ : Size{rect.width(), rect.height()};
  // Cells are in window coordinates and the back buffer in display pixels: a 400 by 300 cell at
  // scale 2 asks for 800 by 600.
  const int scale = presenter_.pixelScale();
  const Size cellPixels{shownIn.cx * scale, shownIn.cy * scale};
  return isPlausiblePictureSize(cellPixels.cx, cellPixels.cy) ? cellPixels : picture;
}

void CVideoWall::setLive(int channel, bool live) {
  const Lock lock(mutex_);
  if (ChannelView* shown = view(channel)) shown->live = live;
}

void CVideoWall::zoomIn(int channel, float factor) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(factor > 1.0F)) return;
  const Lock lock(mutex_);
  const ChannelView* shown = view(channel);
  if (shown == nullptr || shown->zoom >= kMaxZoom) return;
  rezoom(channel, std::min(shown->zoom * factor, kMaxZoom));
}

void CVideoWall::zoomOut(int channel, float factor) {
  if (!(factor > 1.0F)) return;
  const Lock lock(mutex_);
  const ChannelView* shown = view(channel);
  if (shown == nullptr || shown->zoom <= 1.0F) return;
  rezoom(channel, std::max(shown->zoom / factor, 1.0F));
}

// Keeps the centre of the shown part where it was.
void CVideoWall::rezoom(int channel, float newZoom) {
  // The caller must have found the view under the same lock, as the pointer is not checked here.
  ChannelView& shown = *view(channel);
  const auto width = static_cast<float>(shown.picture.cx);
  const auto height = static_cast<float>(shown.picture.cy);
  // The shown width shrinks by this much, and half of it moves the left edge. Going from zoom 1 to
  // 2 on a 640 wide picture shows 320 less, so the pan moves by 160.
  const float widthChange = width / shown.zoom - width / newZoom;
  const float heightChange = height / shown.zoom - height / newZoom;
  shown.pan.x += halfUp(static_cast<double>(widthChange) * 0.5);
  shown.pan.y += halfUp(static_cast<double>(heightChange) * 0.5);
  shown.zoom = newZoom;
  // Needs the new zoom in place, since the pan's limits depend on how much is visible.
  clampPan(shown);
  paintHeld();
}

// Marks the start of a drag. panBy takes its distances from this point, so they are totals since
// savePan and not steps since the last call.
void CVideoWall::savePan(int channel) {
  const Lock lock(mutex_);
  if (ChannelView* shown = view(channel)) shown->savedPan = shown->pan;
}

void CVideoWall::panBy(int channel, int dx, int dy) {
  const Lock lock(mutex_);
  const int cell = cellOfChannelHeld(channel);
  ChannelView* viewed = view(channel);
  if (cell == kNoCell || viewed == nullptr) return;
  ChannelView& shown = *viewed;
  const Rect& rect = grids_[static_cast<std::size_t>(mode_)].rects[static_cast<std::size_t>(cell)];
  // Window units per picture pixel: an 800 wide cell showing an 800 wide picture at zoom 2 gives
  // 2, so a drag of 50 moves the pan by 25. A picture width of 0 gives infinity or NaN, which the
  // check below catches.
  const float scaleX =
      static_cast<float>(rect.width()) / static_cast<float>(shown.picture.cx) * shown.zoom;
  const float scaleY =
      static_cast<float>(rect.height()) / static_cast<float>(shown.picture.cy) * shown.zoom;
  // Without a cell area or a picture there is nothing a drag could move.
  if (!(scaleX > 0.0F) || !(scaleY > 0.0F) || std::isinf(scaleX) || std::isinf(scaleY)) return;
  shown.pan.x = shown.savedPan.x + halfUp(static_cast<float>(dx) / scaleX);
  shown.pan.y = shown.savedPan.y + halfUp(static_cast<float>(dy) / scaleY);
  clampPan(shown);
}

// Zooms so that the picture point under the given window point stays there; a factor below 1 zooms
// out. Like panBy it does not paint, while zoomIn and zoomOut do.
void CVideoWall::zoomAround(int channel, float factor, Point at) {
  if (!isChannel(channel) || !(factor > 0.0F) || std::isinf(factor)) return;
  const Lock lock(mutex_);
  const int cell = cellOfChannelHeld(channel);
  ChannelView* viewed = view(channel);
  if (cell == kNoCell || viewed == nullptr) return;
  ChannelView& shown = *viewed;
  if (shown.picture.cx < 1 || shown.picture.cy < 1) return;
  const Rect& rect = grids_[static_cast<std::size_t>(mode_)].rects[static_cast<std::size_t>(cell)];
  if (rect.empty()) return;
  // The point's position as a share of the cell; a point outside the cell counts as its nearest
  // edge.
  const double across = std::clamp(static_cast<double>(at.x - rect.left) / rect.width(), 0.0, 1.0);
  const double down = std::clamp(static_cast<double>(at.y - rect.top) / rect.height(), 0.0, 1.0);
  // Must be measured before the zoom changes. For an 800 wide picture at pan 0 and a point a
  // quarter across, the point is at 200; at zoom 2 the visible width is 400, so the pan becomes
  // 200 - 100 = 100.
  const Size before = visibleSize(shown);
  const double pointX = shown.pan.x + across * before.cx;
  const double pointY = shown.pan.y + down * before.cy;
  shown.zoom = std::clamp(shown.zoom * factor, 1.0F, kMaxZoom);
  const Size after = visibleSize(shown);
  shown.pan = {halfUp(pointX - across * after.cx), halfUp(pointY - down * after.cy)};
  clampPan(shown);
}

void CVideoWall::resetZoom(int channel) {
  const Lock lock(mutex_);
  ChannelView* shown = view(channel);
  if (shown == nullptr) return;
  shown->zoom = 1.0F;
  shown->pan = {};
  shown->savedPan = {};
}

void CVideoWall::releaseAll() {
  const Lock lock(mutex_);
  // Renderer, views and slots go together because they share the slot numbers. The cells keep
  // their channels, and paints do nothing until attachWindow sets the renderer up again.
  renderer_.releaseAll();
  views_.fill(ChannelView{});
  slots_.releaseAll();
}

float CVideoWall::zoom(int channel) const {
  const Lock lock(mutex_);
  const ChannelView* shown = view(channel);
  return shown != nullptr ? shown->zoom : 1.0F;
}

Point CVideoWall::pan(int channel) const {
  const Lock lock(mutex_);
  const ChannelView* shown = view(channel);
  return shown != nullptr ? shown->pan : Point{};
}

Rect CVideoWall::shownPart(int channel) const {
  const Lock lock(mutex_);
  return shownPartHeld(channel);
}

Rect CVideoWall::shownPartHeld(int channel) const {
  const ChannelView* viewed = view(channel);
  if (viewed == nullptr) return {};
  const ChannelView& shown = *viewed;
  // A channel that is not live shows its whole picture, while its zoom and pan are kept for when
  // it is live again.
  if (!shown.live) return {0, 0, shown.picture.cx, shown.picture.cy};
  const Size visible = visibleSize(shown);
  return {shown.pan.x, shown.pan.y, shown.pan.x + visible.cx, shown.pan.y + visible.cy};
}

Size CVideoWall::visibleSize(const ChannelView& shown) {
  const float share = 1.0F / shown.zoom;
  return {truncated(static_cast<float>(shown.picture.cx) * share),
          truncated(static_cast<float>(shown.picture.cy) * share)};
}

void CVideoWall::clampPan(ChannelView& shown) {
  const Size visible = visibleSize(shown);
  // The upper limit is kept from going below 0 because std::clamp needs its low bound to be no
  // greater than its high one.
  shown.pan.x = std::clamp(shown.pan.x, 0, std::max(shown.picture.cx - visible.cx, 0));
  shown.pan.y = std::clamp(shown.pan.y, 0, std::max(shown.picture.cy - visible.cy, 0));
}

// A zoomed picture that changed size keeps showing the same part: the pan moves with the size.
void CVideoWall::followPictureSize(ChannelView& shown) {
  const Size previous = shown.previousPicture;
  if (shown.zoom != 1.0F && shown.picture != previous && previous.cx > 0 && previous.cy > 0) {
    // If the width goes from 640 to 1280, a pan of 160 becomes 320. The product is formed in
    // double so that it cannot overflow int.
    shown.pan.x = truncated(static_cast<double>(shown.pan.x) * shown.picture.cx / previous.cx);
    shown.pan.y = truncated(static_cast<double>(shown.pan.y) * shown.picture.cy / previous.cy);
  }
  // Recorded at zoom 1 as well, so that a later zoom starts from the right size.
  shown.previousPicture = shown.picture;
}

void CVideoWall::paint() {
  const Lock lock(mutex_);
  paintHeld();
}

void CVideoWall::paintHeld() {
  if (!renderer_.isReady()) return;
  const int cells = cellCount(mode_);
  const Grid& grid = grids_[static_cast<std::size_t>(mode_)];
  std::array<int, kMaxCells> channels{};
  std::array<int, kMaxCells> slots{};
  std::array<Rect, kMaxCells> sources{};
  // The renderer knows the channels by their slots; the overlay by their numbers.
  for (std::size_t cell = 0; cell < static_cast<std::size_t>(cells); ++cell) {
    const int channel = grid.channels[cell];
    channels[cell] = isChannel(channel) ? channel : kNoChannel;
    const std::optional<int> slot = slotOf(channel);
    slots[cell] = slot.value_or(kNoChannel);
    if (!slot) continue;
    ChannelView& shown = views_[static_cast<std::size_t>(*slot)];
    // Has to run before shownPartHeld, which would otherwise cut the new picture with a pan meant
    // for the old size.
    if (shown.live) followPictureSize(shown);
    sources[cell] = shownPartHeld(channel);
  }
  const auto count = static_cast<std::size_t>(cells);
  const WallLayout layout{std::span(channels).first(count), std::span(grid.rects).first(count),
                          std::span(sources).first(count), selectedCell_};
  // The renderer calls the draw hook from inside paint, and drawOverlay finds the layout through
  // this pointer. The layout lives on this stack frame, so the pointer is cleared as soon as paint
  // returns.
  painting_ = &layout;
  renderer_.paint(std::span(slots).first(count), layout.rects, layout.sources, selectedCell_);
  painting_ = nullptr;
}

void CVideoWall::drawOverlay(CDeviceContext& dc) {
  if (painting_ != nullptr) drawHook_(dc, *painting_);
}

bool CVideoWall::hasUnpaintedPicture() const {
  const Lock lock(mutex_);
  return renderer_.hasUnpaintedPicture();
}

void CVideoWall::setOverlayHooks(DrawHook draw, CVideoRenderer::ReleaseHook release) {
  const Lock lock(mutex_);
  drawHook_ = std::move(draw);
  // The renderer gets a hook only when there is something to call, so drawOverlay does not invoke
  // an empty std::function, which would throw. The overlay hook runs with mutex_ held.
  if (drawHook_) {
    renderer_.setDrawHook([this](CDeviceContext& dc) REQUIRES(mutex_) { drawOverlay(dc); });
  } else {
    renderer_.setDrawHook({});
  }
  renderer_.setReleaseHook(std::move(release));
}

int CVideoWall::pictureWidth(int channel) const {
  const Lock lock(mutex_);
  const std::optional<int> slot = slotOf(channel);
  // A channel without a slot gives the same -1 as the renderer gives for a slot without a surface.
  return slot ? renderer_.pictureWidth(*slot) : -1;
}

int CVideoWall::pictureHeight(int channel) const {
  const Lock lock(mutex_);
  const std::optional<int> slot = slotOf(channel);
  return slot ? renderer_.pictureHeight(*slot) : -1;
}

bool CVideoWall::readPicture(int channel, std::span<uint8_t> destination) const {
  const Lock lock(mutex_);
  const std::optional<int> slot = slotOf(channel);
  return slot && renderer_.readPicture(*slot, destination);
}

bool CVideoWall::isReady() const {
  const Lock lock(mutex_);
  return renderer_.isReady();
}

}  // namespace pocketeye
