#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/failure.h"
#include "base/mutex.h"
#include "base/worker_thread.h"
#include "media/coded_frame_sink.h"
#include "media/stream_description.h"
#include "net/wake_signal.h"
#include "protocol/recorder_port.h"
#include "protocol/result_codes.h"

namespace pocketeye {

class CStreamSession;

// What a feed opens: the recorder, the camera's stream URL and the login it belongs to.
struct FeedTarget {
  std::string url;
  uint16_t port = kDefaultRecorderPort;
  uint32_t userSessionNumber = 0;
  std::string clientGuid;
};

// One camera's live stream carried as it comes, never decoded, into a coded-frame sink, on a
// thread of its own: opened as the channel engine opens a channel (DESCRIBE, SETUP, PLAY, video
// and audio asked for), and, when its media connection breaks or an open fails, opened again a
// reopen period later, until it is stopped. The target is asked again at every open, so that a
// new login's session number is used.
class CCameraFeed : public CWorkerThread {
 public:
  using TargetSource = std::function<FeedTarget()>;
  // Whether the sink can carry a stream of this description (its codec).
  using Carries = std::function<bool(const StreamDescription& description)>;

  static constexpr int32_t kStopCommand = 0;
  // How often an open stream is looked at for a broken media connection: often enough against
  // a reopen period of seconds, seldom enough that sixteen feeds cost nothing.
  static constexpr uint32_t kWatchPeriodMs = 500;
  // The first open's result while it has not been tried yet.
  static constexpr int32_t kNotTried = -1;

  struct Figures {
    int32_t firstOpenResult = kNotTried;
    uint32_t opens = 0;  // successful ones, the first included
    uint32_t breaks = 0;
    std::string codecTag;     // of the last stream opened
    std::string lastFailure;  // why the last open failed
  };

  CCameraFeed(TargetSource target, CodedFrameSink& sink, Carries carries, uint32_t reopenPeriodMs);
  // Stops the feed.
  ~CCameraFeed() override;

  // Nothing while it runs; a feed stopped may be started again.
  void startFeed();
  // Ends the stream and the thread; nothing reaches the sink once it returns. An open under way
  // is cut short.
  void stopFeed();
  // Waits up to the time for the first open to end; its result (kResultOk, the stream's failure,
  // or kResultNoConnection for a codec the sink cannot carry), nothing while it is still tried.
  std::optional<int32_t> waitFirstOpen(uint32_t timeoutMs);
  Figures figures() const;

 protected:
  uint32_t run() override;

 private:
  // The result of one open; the stream is kept when it opened.
  int32_t openStream();
  void closeStream();
  // Until the stream breaks (true) or a stop comes (false).
  bool watchUntilBroken();
  void noteOpen(int32_t result, const std::string& failure);

  const TargetSource target_;
  CodedFrameSink& sink_;
  const Carries carries_;
  const uint32_t reopenPeriodMs_;
  WakeSignal wake_;  // cuts an open short when the feed stops
  Event firstOpenTried_{Event::Reset::kManual};

  // The feed's thread only.
  std::unique_ptr<CStreamSession> stream_;

  mutable Mutex figuresMutex_;
  Figures figures_ GUARDED_BY(figuresMutex_);
};

}  // namespace pocketeye
