#include "media/channel_engine.h"

#include <algorithm>
#include <utility>

#include "base/event.h"
#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "base/time.h"
#include "media/multimedia_timer.h"
#include "media/presentation_clock.h"
#include "media/stream_answers.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {

namespace {

constexpr int32_t kPlayerChannels = 1;
constexpr int32_t kPlayerBits = 16;
constexpr int32_t kPlayerRate = 8000;
constexpr std::size_t kBytesPerPixel = 2;

std::size_t pictureBytes(int32_t width, int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

std::span<const uint8_t> bytesOf(const std::vector<uint16_t>& pixels) {
  return {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * kBytesPerPixel};
}

}  // namespace

CChannelEngine::CChannelEngine(VideoPresenter& presenter, StatusPictureFolders statusFolders)
    : statusPictures_(std::move(statusFolders)),
      wall_(presenter),
      connectWorker_([this](const ConnectRequest& request) { return openChannel(request); },
                     [this](const ConnectRequest& request) {
                       // Nobody waits for a close that lets a channel go: its cells keep showing
                       // their last picture.
                       return closeChannel(request.channel, !request.noWait);
                     }) {}

CChannelEngine::~CChannelEngine() {
  sendCommand(kStopTicks);
  stopThread(kStopTimeoutMs);
  connectWorker_.shutDown();
  closeAllChannels();
}

void CChannelEngine::startEngine() {
  start();
  if (!connectWorker_.isRunning()) connectWorker_.start();
}

void CChannelEngine::stopEngine() {
  closeAllChannels();
  sendCommand(kStopTicks);
  stopThread(kStopTimeoutMs);
  {
    MutexLock display(displayMutex_);
    wall_.releaseAll();
  }
  MutexLock channels(channelMutex_);
  notifyWindow_ = WindowHandle{};
}

void CChannelEngine::setNotifyWindow(WindowHandle window) {
  MutexLock channels(channelMutex_);
  notifyWindow_ = window;
}

void CChannelEngine::setClientGuid(const std::string& guid) {
  MutexLock channels(channelMutex_);
  clientGuid_ = guid;
}

void CChannelEngine::pauseTicks() {
  sendCommand(kPauseTicks);
}

void CChannelEngine::resumeTicks() {
  sendCommand(kResumeTicks);
}

int32_t CChannelEngine::requestOpenChannel(uint32_t userSessionNumber, int32_t channel,
                                           const std::string& url, uint16_t port, bool noWait,
                                           bool audio, bool video) {
  if (channel < 0) return CConnectWorker::kOpenSkipped;
  if (!isChannel(channel)) return noWait ? CConnectWorker::kOpenSkipped : kNoDecoder;
  if (noWait) {
    queueOpenChannel(userSessionNumber, channel, url, port, audio, video);
    return CConnectWorker::kOpenSkipped;
  }
  return queueAndWait(openRequest(userSessionNumber, channel, url, port, false, audio, video));
}

bool CChannelEngine::queueOpenChannel(uint32_t userSessionNumber, int32_t channel,
                                      const std::string& url, uint16_t port, bool audio,
                                      bool video) {
  if (!isChannel(channel)) return false;
  return connectWorker_.queue(
      openRequest(userSessionNumber, channel, url, port, true, audio, video));
}

ConnectRequest CChannelEngine::openRequest(uint32_t userSessionNumber, int32_t channel,
                                           const std::string& url, uint16_t port, bool noWait,
                                           bool audio, bool video) {
  ConnectRequest request;
  request.userSessionNumber = userSessionNumber;
  request.channel = channel;
  request.url = url;
  request.port = port;
  request.noWait = noWait;
  request.audio = audio;
  request.video = video;
  return request;
}

int32_t CChannelEngine::requestCloseChannel(int32_t channel) {
  if (channel < 0) return CConnectWorker::kOpenSkipped;
  // A close that cancels a queued open never runs: the channel is let go here already.
  forgetFailedOpen(channel);
  ConnectRequest request;
  request.open = false;
  request.channel = channel;
  return queueAndWait(std::move(request));
}

void CChannelEngine::queueCloseChannel(int32_t channel) {
  if (!isChannel(channel)) return;
  forgetFailedOpen(channel);
  ConnectRequest request;
  request.open = false;
  request.channel = channel;
  request.noWait = true;
  connectWorker_.queue(std::move(request));
}

int32_t CChannelEngine::queueAndWait(ConnectRequest request) {
  Event done(Event::Reset::kManual);
  int32_t result = request.open ? CConnectWorker::kOpenSkipped : CConnectWorker::kCloseSkipped;
  request.done = &done;
  request.result = &result;
  connectWorker_.queue(std::move(request));
  done.wait(Event::kInfinite);
  return result;
}

int32_t CChannelEngine::channelStatus(int32_t channel) {
  if (!isChannel(channel)) return kStatusNone;
  MutexLock channels(channelMutex_);
  const ChannelRecord* slot = recordOf(channel);
  if (slot == nullptr || !slot->session || slot->session->isBroken()) return kStatusNone;
  return slot->session->hasMedia() ? kStatusLive : kStatusConnecting;
}

bool CChannelEngine::isOverBudget(int32_t channel) {
  MutexLock channels(channelMutex_);
  const ChannelRecord* slot = recordOf(channel);
  return slot != nullptr && slot->session && slot->session->isOverBudget();
}

bool CChannelEngine::isStale(int32_t channel) const {
  const ChannelRecord* slot = atomicsOf(channel);
  return slot != nullptr && slot->stale;
}

ChannelRecord* CChannelEngine::recordOf(int32_t channel) {
  if (!isChannel(channel)) return nullptr;
  for (ChannelRecord& slot : records_) {
    if (slot.channel == channel) return &slot;
  }
  return nullptr;
}

ChannelRecord* CChannelEngine::claimRecord(int32_t channel) {
  if (ChannelRecord* slot = recordOf(channel)) return slot;
  for (ChannelRecord& slot : records_) {
    if (slot.channel != ChannelRecord::kFree) continue;
    slot.channel = channel;
    return &slot;
  }
  return nullptr;
}

bool CChannelEngine::hasRoomFor(int32_t channel) {
  return recordOf(channel) != nullptr ||
         std::ranges::any_of(records_, [](const ChannelRecord& slot) {
           return slot.channel == ChannelRecord::kFree;
         });
}

ChannelRecord* CChannelEngine::atomicsOf(int32_t channel) const {
  if (!isChannel(channel)) return nullptr;
  for (ChannelRecord& slot : records_) {
    if (slot.channel == channel) return &slot;
  }
  return nullptr;
}

// The device opens before the channel lock is taken: the wait for the player must not hold the
// tick.
std::optional<std::string> CChannelEngine::selectAudioChannel(int32_t channel) {
  if (channel == kNoAudioChannel) {
    MutexLock channels(channelMutex_);
    switchAudioOff();
    return std::nullopt;
  }
  if (!isChannel(channel) || channel == audioChannel_) return std::nullopt;
  if (std::optional<std::string> noSound = soundPlayer_.openAudio()) {
    logWarning("media", "no audio for channel ", channel, ": ", *noSound);
    return noSound;
  }
  MutexLock channels(channelMutex_);
  if (audioChannel_ != kNoAudioChannel) switchAudioOff();
  switchAudioOn(channel);
  return std::nullopt;
}

void CChannelEngine::switchAudioOff() {
  const ChannelRecord* previous = recordOf(audioChannel_);
  if (previous != nullptr && previous->session) previous->session->setAudioEnabled(false);
  audioChannel_ = kNoAudioChannel;
  playerResetDue_ = true;
  audioOn_ = false;
  soundPlayer_.stopAudio();
}

void CChannelEngine::switchAudioOn(int32_t channel) {
  audioOn_ = true;
  const ChannelRecord* slot = recordOf(channel);
  if (slot == nullptr || !slot->session) return;
  slot->session->setAudioEnabled(true);
  audioChannel_ = channel;
}

void CChannelEngine::showSnapshot(std::span<const uint8_t> jpeg, int32_t channel) {
  if (!isChannel(channel)) return;
  if (jpeg.empty()) {
    MutexLock channels(channelMutex_);
    showStatusPicture(channel, CStatusPictures::kDisconnect);
  } else if (const auto size = stillPictures_.decode(jpeg, kSnapshotBufferBytes, snapshot_)) {
    handOver(channel, bytesOf(snapshot_).data(), size->width, size->height, PictureSource::kStill);
  }
  MutexLock display(displayMutex_);
  wall_.addChannel(channel, true);
  markRepaint();
}

bool CChannelEngine::copyPicture(int32_t channel, std::span<uint8_t> destination) {
  MutexLock display(displayMutex_);
  return wall_.readPicture(channel, destination);
}

void CChannelEngine::attachVideoWindow(WindowHandle window, bool fullScreen) {
  MutexLock display(displayMutex_);
  videoWindow_ = window;
  wall_.attachWindow(window, fullScreen);
  for (int32_t channel = 0; channel < kWallPlacedChannels; ++channel)
    wall_.addChannel(channel, true);
  markRepaint();
}

void CChannelEngine::videoWindowResized(WindowHandle window) {
  MutexLock display(displayMutex_);
  if (window != videoWindow_) return;
  wall_.resized(window);
  markRepaint();
}

void CChannelEngine::repaint() {
  MutexLock display(displayMutex_);
  wall_.paint();
  markRepaint();
}

void CChannelEngine::setOverlayHooks(CVideoWall::DrawHook draw,
                                     CVideoRenderer::ReleaseHook release) {
  MutexLock display(displayMutex_);
  wall_.setOverlayHooks(std::move(draw), std::move(release));
  markRepaint();
}

void CChannelEngine::setGridMode(int mode) {
  MutexLock display(displayMutex_);
  wall_.setMode(mode);
  markRepaint();
}

void CChannelEngine::selectCell(int cell) {
  MutexLock display(displayMutex_);
  wall_.select(cell);
  markRepaint();
}

void CChannelEngine::nextPage() {
  MutexLock display(displayMutex_);
  wall_.nextPage();
  markRepaint();
}

void CChannelEngine::prevPage() {
  MutexLock display(displayMutex_);
  wall_.prevPage();
  markRepaint();
}

int CChannelEngine::pictureWidth(int32_t channel) {
  MutexLock display(displayMutex_);
  return wall_.pictureWidth(channel);
}

int CChannelEngine::pictureHeight(int32_t channel) {
  MutexLock display(displayMutex_);
  return wall_.pictureHeight(channel);
}

void CChannelEngine::setPictureObserver(PictureObserver observer) {
  MutexLock display(displayMutex_);
  pictureObserver_ = std::move(observer);
}

void CChannelEngine::onPicture(int32_t channel, const PictureWriter& write, int32_t width,
                               int32_t height, uint32_t presentationTime) {
  if (!isChannel(channel)) return;
  if (ChannelRecord* slot = atomicsOf(channel)) {
    slot->lastStreamPictureMs = timeGetTime();
    ++slot->frameCount;
  }
  PictureSurface surface;
  {
    MutexLock display(displayMutex_);
    surface = wall_.takeSurface(channel, width, height);
  }
  // The picture is converted (and scaled to its cell) straight into its surface without the
  // display lock, so that the channels and the tick do not wait for each other's work.
  if (!surface || !write(surface.pixels->bits(), surface.pixels->stride(), surface.size())) return;
  MutexLock display(displayMutex_);
  std::deque<PendingPicture>& pending = pendingPictures_[channel];
  if (pending.size() == kMaxPendingPictures) pending.pop_front();
  pending.push_back({std::move(surface), presentationTime});
}

void CChannelEngine::presentDuePictures() {
  const uint32_t shownAt = timeGetTime() + kPaintLeadMs;
  MutexLock display(displayMutex_);
  for (auto& [channel, pending] : pendingPictures_) {
    while (!pending.empty() &&
           msUntilPresentation(pending.front().presentationTime, shownAt) == 0) {
      const uint32_t due = pending.front().presentationTime;
      const bool shown = wall_.putSurface(channel, std::move(pending.front().surface));
      pending.pop_front();
      markRepaint();
      if (shown && pictureObserver_) pictureObserver_(channel, PictureSource::kStream, due);
    }
  }
}

void CChannelEngine::dropPendingPictures(int32_t channel) {
  pendingPictures_.erase(channel);
}

void CChannelEngine::handOver(int32_t channel, const uint8_t* pixels, int32_t width, int32_t height,
                              PictureSource source) {
  if (!isChannel(channel) || pixels == nullptr) return;
  if (ChannelRecord* slot = atomicsOf(channel)) ++slot->frameCount;
  MutexLock display(displayMutex_);
  // A still takes the place of the stream's pictures that wait for their time.
  if (source == PictureSource::kStill) dropPendingPictures(channel);
  const bool shown =
      wall_.setPicture(channel, std::span(pixels, pictureBytes(width, height)), width, height);
  markRepaint();
  if (shown && pictureObserver_) pictureObserver_(channel, source, timeGetTime());
}

void CChannelEngine::onAudio(int32_t channel, const uint8_t* samples, std::size_t byteCount) {
  if (channel != audioChannel_) return;
  if (playerResetDue_.exchange(false)) soundPlayer_.stopAudio();
  if (audioOn_)
    soundPlayer_.playBlock(samples, byteCount, kPlayerChannels, kPlayerBits, kPlayerRate);
}

int32_t CChannelEngine::openChannel(const ConnectRequest& request) {
  const int32_t channel = request.channel;
  if (!isChannel(channel)) return kNoDecoder;
  const int32_t result = openStreamFor(request);
  MutexLock channels(channelMutex_);
  if (result == kResultOk) {
    failedOpens_.erase(channel);
  } else {
    failedOpens_.insert(channel);
  }
  return result;
}

int32_t CChannelEngine::openStreamFor(const ConnectRequest& request) {
  try {
    return startSession(request);
  } catch (const std::exception& error) {
    logInfo("media", "channel ", request.channel, " not opened: ", error.what());
    return kResultNoConnection;
  }
}

int32_t CChannelEngine::startSession(const ConnectRequest& request) {
  const int32_t channel = request.channel;
  {
    MutexLock channels(channelMutex_);
    if (!makeRoomFor(request)) return kResultOk;
    // Only the connect worker opens, so the room found stays free until the open ends.
    if (!hasRoomFor(channel)) {
      logInfo("media", "channel ", channel, " not opened: all ", kChannelCount,
              " channels play other cameras");
      return kNoDecoder;
    }
  }
  std::unique_ptr<CStreamSession> session = makeSession(request);
  {
    MutexLock channels(channelMutex_);
    showStatusPicture(channel, CStatusPictures::kDisconnect);
  }
  // Network traffic: no lock held.
  // A failure leaves the record free: makeRoomFor closed any earlier session.
  const Outcome<void> opened = session->openStream(request.url);
  if (!opened) return streamResult(opened);
  if (!session->createDecoder()) return kNoDecoder;
  session->startStream();
  {
    MutexLock channels(channelMutex_);
    ChannelRecord& slot = *claimRecord(channel);
    slot.description = session->description();
    session->decoderPictureSize(slot.width, slot.height);
    slot.session = std::move(session);
    slot.url = request.url;
    slot.port = request.port;
    slot.inUse = true;
  }
  if (!request.noWait) placeOnWall(channel);
  return kResultOk;
}

void CChannelEngine::forgetFailedOpen(int32_t channel) {
  MutexLock channels(channelMutex_);
  failedOpens_.erase(channel);
}

bool CChannelEngine::makeRoomFor(const ConnectRequest& request) {
  ChannelRecord* slot = recordOf(request.channel);
  if (slot == nullptr || !slot->inUse) return true;
  if (slot->session && !slot->session->takeBreakNotice()) return false;
  failedOpens_.erase(request.channel);
  if (slot->session) closeRecord(*slot, !request.noWait);
  return true;
  return true;
}

std::unique_ptr<CStreamSession> CChannelEngine::makeSession(const ConnectRequest& request) {
  auto session = std::make_unique<CStreamSession>();
  session->setPictureBudget(&pictureBudget_);
  session->setChannel(request.channel);
  session->setUserSessionNumber(request.userSessionNumber);
  session->setPort(request.port);
  session->setMediaFlags(request.audio, request.video);
  {
    MutexLock channels(channelMutex_);
    session->setClientGuid(clientGuid_);
  }
  session->setCallbacks(
      [this](int32_t channel, const PictureWriter& write, int32_t width, int32_t height,
             uint32_t presentationTime) {
        onPicture(channel, write, width, height, presentationTime);
      },
      [this](int32_t channel, const uint8_t* samples, std::size_t byteCount, int32_t, int32_t,
             int32_t) { onAudio(channel, samples, byteCount); });
  return session;
}

void CChannelEngine::placeOnWall(int32_t channel) {
  MutexLock display(displayMutex_);
  wall_.addChannel(channel, true);
  wall_.resetZoom(channel);
  markRepaint();
}

int32_t CChannelEngine::closeChannel(int32_t channel, bool removeFromWall) {
  if (!isChannel(channel)) return CConnectWorker::kCloseSkipped;
  MutexLock channels(channelMutex_);
  failedOpens_.erase(channel);
  ChannelRecord* slot = recordOf(channel);
  if (slot == nullptr || !slot->inUse || !slot->session) return CConnectWorker::kCloseSkipped;
  closeRecord(*slot, removeFromWall);
  return CConnectWorker::kCloseSkipped;
}

void CChannelEngine::closeRecord(ChannelRecord& slot, bool removeFromWall) {
  const int32_t channel = slot.channel;
  // The session goes before the display lock is taken: its decoder may be waiting for it.
  slot.reset();
  MutexLock display(displayMutex_);
  dropPendingPictures(channel);
  if (removeFromWall) {
    wall_.removeChannel(channel);
    markRepaint();
  }
}

void CChannelEngine::closeAllChannels() {
  MutexLock channels(channelMutex_);
  failedOpens_.clear();
  for (ChannelRecord& slot : records_) {
    if (slot.inUse) closeRecord(slot, true);
  }
  MutexLock display(displayMutex_);
  wall_.clearCells();
  markRepaint();
}

uint32_t CChannelEngine::run() {
  nameThisThread("frame tick");
  CMultimediaTimer timer(kTickPeriodMs);
  CMultimediaTimer::Clock::time_point restEnd = CMultimediaTimer::Clock::now();
  bool ticking = true;
  while (true) {
    int32_t command = 0;
    if (peekCommand(&command)) {
      if (command == kStopTicks) break;
      if (command == kPauseTicks) ticking = false;
      if (command == kResumeTicks) ticking = true;
      replyCommand(0);
    }
    if (!ticking) {
      waitCommand();
      continue;
    }
    // Waiting for the timer itself, rather than polling it for a millisecond between 30 ms
    // rests, takes every period: the poll missed one period in about sixteen, and the wall
    // then stood still for two. The rest still keeps ticks apart when one runs long.
    if (waitCommandUntil(std::max(timer.nextDue(), restEnd))) continue;
    timer.takePeriod();
    tick();
    restEnd = CMultimediaTimer::Clock::now() + kTickRest;
  }
  replyCommand(0);
  return 0;
}

void CChannelEngine::tick() {
  ++tickCount_;
  {
    MutexLock channels(channelMutex_);
    for (ChannelRecord& slot : records_) {
      if (slot.inUse) tickChannel(slot);
    }
    for (const int32_t channel : failedOpens_)
      reportLost(channel);
  }
  presentDuePictures();
  paintWall();
}

void CChannelEngine::tickChannel(ChannelRecord& slot) {
  const int32_t channel = slot.channel;
  if (!slot.session) return;
  const bool broken = slot.session->isBroken();
  updateStale(slot, !broken && slot.session->hasMedia());
  if (broken) {
    reportLost(channel);
    showStatusPicture(channel, CStatusPictures::kDisconnect);
    slot.frameCountAtLastStatus = slot.frameCount;
  } else if (!slot.session->hasMedia()) {
    setLive(channel, false);
    const auto picture = static_cast<int32_t>(animationPhase_ % kAnimationPictures) + 1;
    // Once per connecting channel: with several connecting, the animation runs faster.
    if (tickCount_ % kAnimationTicks == kAnimationTicks - 1) ++animationPhase_;
    showStatusPicture(channel, picture);
    slot.frameCountAtLastStatus = slot.frameCount;
  } else if (slot.session->isOverBudget()) {
    showOverBudget(slot);
  } else {
    slot.overBudgetShown = false;
    if (slot.frameCount > slot.frameCountAtLastStatus) setLive(channel, true);
  }
}

// Once: the picture stays until the stream's pictures fit again.
void CChannelEngine::showOverBudget(ChannelRecord& slot) {
  if (slot.overBudgetShown) return;
  slot.overBudgetShown = true;
  setLive(slot.channel, false);
  showStatusPicture(slot.channel, CStatusPictures::kDisconnect);
  slot.frameCountAtLastStatus = slot.frameCount;
}

// Until media flows the clock of the last picture stands at the tick, so that a stream is
// never stale before it could bring a picture.
void CChannelEngine::updateStale(ChannelRecord& slot, bool mediaFlows) {
  const uint32_t now = timeGetTime();
  if (!mediaFlows) slot.lastStreamPictureMs = now;
  // Signed: a decoder may stamp a picture after now was read.
  const auto quietMs = static_cast<int32_t>(now - slot.lastStreamPictureMs);
  const bool stale = mediaFlows && quietMs > static_cast<int32_t>(kStaleAfterMs);
  if (slot.stale.exchange(stale) != stale) markRepaint();
}

void CChannelEngine::showStatusPicture(int32_t channel, int32_t index) {
  const CStatusPictures::Picture* picture = statusPictures_.picture(index, stillPictures_);
  if (picture == nullptr) return;
  handOver(channel, bytesOf(picture->pixels).data(), picture->size.width, picture->size.height,
           PictureSource::kStill);
}

void CChannelEngine::reportLost(int32_t channel) {
  setLive(channel, false);
  PostMessage(notifyWindow_, WM_CHANNEL_LOST, static_cast<WParam>(channel), 0);
}

void CChannelEngine::setLive(int32_t channel, bool live) {
  MutexLock display(displayMutex_);
  wall_.setLive(channel, live);
}

void CChannelEngine::paintWall() {
  // An unchanged wall is composed again only now and then: an idle wall costs next to nothing.
  ++ticksSincePaint_;
  if (!repaintDue_.exchange(false) && ticksSincePaint_ < kIdleRepaintTicks) return;
  ticksSincePaint_ = 0;
  MutexLock display(displayMutex_);
  wall_.paint();
  // A picture held back behind the one just painted is shown by the next tick.
  if (wall_.hasUnpaintedPicture()) markRepaint();
}

}  // namespace pocketeye
