#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/mutex.h"
#include "base/worker_thread.h"
#include "media/channel_number.h"
#include "media/channel_record.h"
#include "media/connect_worker.h"
#include "media/picture_budget.h"
#include "media/picture_writer.h"
#include "media/play_sound.h"
#include "media/status_pictures.h"
#include "media/still_picture_decoder.h"
#include "media/video_wall.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"
#include "windowing/window_messages.h"

namespace pocketeye {

// Turns the cameras' streams into the picture the user sees: 64 channel records, each given to
// one open channel (any camera's number) with its stream session, opened and closed one at a
// time by the connect worker; a 33 ms frame
// tick (this object's own thread) that animates the connecting and disconnected pictures and
// composes the video wall; decoded pictures routed to the wall and the audio of one chosen
// channel to the sound player.
//
// Locks, always in this order: the channel lock (records, audio channel, notify window), the
// display lock (video wall, renderer, picture hand-over), the wall's own lock. No lock is held
// during network traffic, except that selectAudioChannel holds the channel lock while the
// session sends ENABLEAUDIOVIDEO.
class CChannelEngine : public CWorkerThread {
 public:
  // Channels open at once.
  static constexpr int32_t kChannelCount = 64;
  static constexpr int32_t kNoAudioChannel = -1;
  static constexpr uint32_t kTickPeriodMs = 33;
  // Channel status.
  static constexpr int32_t kStatusNone = -1;
  static constexpr int32_t kStatusConnecting = 0;
  static constexpr int32_t kStatusLive = 1;
  // openChannel's result for a description no decoder takes, for a channel number past
  // kMaxChannelNumber and when all kChannelCount records serve other channels.
  static constexpr int32_t kNoDecoder = kResultNoConnection;
  static constexpr std::size_t kSnapshotBufferBytes = 153600;  // 320 x 240 RGB565
  static constexpr int32_t kWallPlacedChannels = 16;
  // A channel whose media flows but whose stream brought no picture for longer than this is
  // stale: its last picture stands frozen.
  static constexpr uint32_t kStaleAfterMs = 3000;

  // Tick thread commands.
  static constexpr int32_t kStopTicks = 0;
  static constexpr int32_t kPauseTicks = 1;
  static constexpr int32_t kResumeTicks = 2;

  // Starts the sound player's thread; the tick thread and the connect worker start with
  // startEngine.
  CChannelEngine(VideoPresenter& presenter, StatusPictureFolders statusFolders);
  // Stops the tick thread, completes the connect worker's queue without running it and stops
  // it, then closes every channel.
  ~CChannelEngine() override;

  // User-interface thread: life cycle.
  void startEngine();
  void stopEngine();
  void setNotifyWindow(WindowHandle window);
  void setClientGuid(const std::string& guid);
  void pauseTicks();
  void resumeTicks();

  // User-interface thread: channels. With noWait the request is queued and 0 returned at once;
  // otherwise the call waits for its result: 0 success (also: already open and healthy, or the
  // queue was full), or openChannel's failure code.
  int32_t requestOpenChannel(uint32_t userSessionNumber, int32_t channel, const std::string& url,
                             uint16_t port, bool noWait, bool audio, bool video);
  // The open without waiting; false when the connect worker's queue was full and refused it
  // (also for a channel out of range).
  bool queueOpenChannel(uint32_t userSessionNumber, int32_t channel, const std::string& url,
                        uint16_t port, bool audio, bool video);
  // Waits until the close has been handled; 1.
  int32_t requestCloseChannel(int32_t channel);
  // Requests the connect worker has still to handle, cancelled ones too.
  std::size_t queuedRequests() { return connectWorker_.queuedCount(); }
  // The close without waiting. It leaves the channel's cells and last picture on the wall, and
  // the channel ends closed even when an open for it was still queued.
  void queueCloseChannel(int32_t channel);
  // kStatusNone for a channel out of range, free or broken; kStatusConnecting before the first
  // media packet; kStatusLive once media flows.
  int32_t channelStatus(int32_t channel);
  // A channel, or kNoAudioChannel to switch audio off. Selecting another channel while one has
  // audio switches the old one off first. The sound device is opened first: without one, audio
  // stays off, the recorder is not asked for it, and the result says why.
  std::optional<std::string> selectAudioChannel(int32_t channel);
  int32_t audioChannel() const { return audioChannel_; }
  // Whether the channel's connection is open and delivers media while its stream brought no
  // picture for more than kStaleAfterMs, as the last tick saw it. Any thread; takes no lock, so
  // an overlay hook may ask.
  bool isStale(int32_t channel) const;
  // Draws the snapshot into the channel's cell (no bytes: the "Disconnect" picture) and places
  // the channel in the first free cell of every grid mode.
  void showSnapshot(std::span<const uint8_t> jpeg, int32_t channel);
  // The channel's current picture, pictureWidth x pictureHeight x 2 bytes; false when there is
  // none or the destination is too small.
  bool copyPicture(int32_t channel, std::span<uint8_t> destination);

  // Video wall operations; each marks the wall for repaint.
  void attachVideoWindow(WindowHandle window, bool fullScreen);
  void videoWindowResized(WindowHandle window);
  void repaint();
  void setOverlayHooks(CVideoWall::DrawHook draw, CVideoRenderer::ReleaseHook release);
  void setGridMode(int mode);
  void selectCell(int cell);
  void nextPage();
  void prevPage();
  int pictureWidth(int32_t channel);
  int pictureHeight(int32_t channel);
  // Page queries and the cell-to-channel lookup go to the wall directly.
  CVideoWall& videoWall() { return wall_; }

  // Told of every picture that reached a channel's surface, under the display lock, so that it
  // comes before the paint that shows it, with the time (timeGetTime) it was due to be shown;
  // for measurements. A still is a status picture or a snapshot, due at once, the rest came from
  // the channel's stream.
  enum class PictureSource { kStream, kStill };
  using PictureObserver =
      std::function<void(int32_t channel, PictureSource source, uint32_t dueMs)>;
  void setPictureObserver(PictureObserver observer);

  // The memory the channels' pictures may take together (CPictureBudget::kDefaultBytes); a
  // channel whose pictures do not fit shows its status picture.
  void setPictureBudget(std::size_t bytes) { pictureBudget_.setBytes(bytes); }
  const CPictureBudget& pictureBudget() const { return pictureBudget_; }
  // Whether the channel's pictures are not decoded for want of room in the budget; takes the
  // channel lock, as channelStatus does.
  bool isOverBudget(int32_t channel);

  // The stream sessions' callbacks, on receiver threads. A picture is written into a surface at
  // once and handed to the wall by the first tick whose paint reaches the screen at or after its
  // presentation time (kPaintLeadMs after the tick starts).
  void onPicture(int32_t channel, const PictureWriter& write, int32_t width, int32_t height,
                 uint32_t presentationTime);
  void onAudio(int32_t channel, const uint8_t* samples, std::size_t byteCount);

  // The frame tick's work, run by the tick thread every 33 ms while ticking is on.
  void tick();
  uint32_t tickCount() const { return tickCount_; }
  uint32_t animationPhase() const { return animationPhase_; }
  // True from switching audio off until the next audio block resets the player.
  bool playerResetDue() const { return playerResetDue_; }

 protected:
  uint32_t run() override;

 private:
  // Repaints even an unchanged wall this often, so that an overlay or a turned screen is never
  // left stale for longer.
  static constexpr uint32_t kIdleRepaintTicks = 30;
  static constexpr std::chrono::milliseconds kTickRest{30};
  // Presentation times count whole milliseconds, and a paint takes up to about one to reach the
  // screen: a picture due within the coming millisecond goes with this tick's paint rather than
  // being shown a whole tick late by the next.
  static constexpr uint32_t kPaintLeadMs = 1;
  static constexpr uint32_t kAnimationPictures = 4;
  static constexpr uint32_t kAnimationTicks = 5;
  // More stream pictures than two paints can show; past them the oldest waiting is lost.
  static constexpr std::size_t kMaxPendingPictures = 4;

  // A stream picture written into its surface, waiting for its presentation time.
  struct PendingPicture {
    PictureSurface surface;
    uint32_t presentationTime = 0;
  };

  static bool isChannel(int32_t channel) { return isChannelNumber(channel); }
  // The record serving the channel; nullptr when none does.
  ChannelRecord* recordOf(int32_t channel) REQUIRES(channelMutex_);
  // The channel's record, or a free one given to it; nullptr when every record serves another.
  ChannelRecord* claimRecord(int32_t channel) REQUIRES(channelMutex_);
  bool hasRoomFor(int32_t channel) REQUIRES(channelMutex_);
  // The record serving the channel, for its atomics, which receiver threads and readers use
  // without the channel lock (a record never moves, and keeps its channel while its session
  // lives); nullptr when none does.
  ChannelRecord* atomicsOf(int32_t channel) const NO_THREAD_SAFETY_ANALYSIS;

  // Connect worker thread.
  int32_t openChannel(const ConnectRequest& request);
  // The open itself; a thread or memory the stream cannot have fails it like a broken answer.
  int32_t openStreamFor(const ConnectRequest& request);
  int32_t startSession(const ConnectRequest& request);
  void forgetFailedOpen(int32_t channel);
  int32_t closeChannel(int32_t channel, bool removeFromWall);
  std::unique_ptr<CStreamSession> makeSession(const ConnectRequest& request);
  // False when the channel is open and healthy.
  bool makeRoomFor(const ConnectRequest& request) REQUIRES(channelMutex_);
  void placeOnWall(int32_t channel);
  void closeAllChannels();

  // Tick thread.
  void tickChannel(ChannelRecord& slot) REQUIRES(channelMutex_);
  void reportLost(int32_t channel) REQUIRES(channelMutex_);
  void showOverBudget(ChannelRecord& slot) REQUIRES(channelMutex_);
  void updateStale(ChannelRecord& slot, bool mediaFlows) REQUIRES(channelMutex_);
  void showStatusPicture(int32_t channel, int32_t index) REQUIRES(channelMutex_);
  void handOver(int32_t channel, const uint8_t* pixels, int32_t width, int32_t height,
                PictureSource source);
  void setLive(int32_t channel, bool live);
  // Hands the wall every waiting stream picture whose time has come, oldest first.
  void presentDuePictures();
  void dropPendingPictures(int32_t channel) REQUIRES(displayMutex_);
  void closeRecord(ChannelRecord& slot, bool removeFromWall) REQUIRES(channelMutex_);
  void paintWall();

  void switchAudioOff() REQUIRES(channelMutex_);
  // The sound device is open.
  void switchAudioOn(int32_t channel) REQUIRES(channelMutex_);

  int32_t queueAndWait(ConnectRequest request);
  static ConnectRequest openRequest(uint32_t userSessionNumber, int32_t channel,
                                    const std::string& url, uint16_t port, bool noWait, bool audio,
                                    bool video);
  void markRepaint() { repaintDue_ = true; }

  // The channel lock.
  Mutex channelMutex_;
  // Before the records: their sessions give their shares back to it.
  CPictureBudget pictureBudget_;
  mutable std::array<ChannelRecord, kChannelCount> records_ GUARDED_BY(channelMutex_){};
  WindowHandle notifyWindow_ GUARDED_BY(channelMutex_);
  std::string clientGuid_ GUARDED_BY(channelMutex_);
  CStatusPictures statusPictures_ GUARDED_BY(channelMutex_);
  // Channels whose last open failed and that no close let go since: the tick reports them lost
  // as it does broken ones, so that whoever wants them playing opens them again.
  std::set<int32_t> failedOpens_ GUARDED_BY(channelMutex_);

  // The display lock. An overlay hook, called under it, draws from the paint's layout and takes
  // it no more.
  Mutex displayMutex_;
  CVideoWall wall_ GUARDED_BY(displayMutex_);
  WindowHandle videoWindow_ GUARDED_BY(displayMutex_);
  PictureObserver pictureObserver_ GUARDED_BY(displayMutex_);
  std::map<int32_t, std::deque<PendingPicture>> pendingPictures_ GUARDED_BY(displayMutex_);

  // Written under the channel lock, read by receiver threads without it.
  std::atomic<int32_t> audioChannel_{kNoAudioChannel};
  std::atomic<bool> audioOn_{false};
  std::atomic<bool> playerResetDue_{false};
  CPlaySound soundPlayer_;

  CStillPictureDecoder stillPictures_;  // has its own lock
  std::vector<uint16_t> snapshot_;      // user-interface thread only

  // The tick thread's own.
  std::atomic<uint32_t> tickCount_{0};
  std::atomic<uint32_t> animationPhase_{0};
  uint32_t ticksSincePaint_ = 0;
  std::atomic<bool> repaintDue_{true};

  CConnectWorker connectWorker_;  // made last, stopped first: it runs openChannel
};

}  // namespace pocketeye
