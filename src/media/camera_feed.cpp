#include "media/camera_feed.h"

#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "media/stream_answers.h"
#include "media/stream_session.h"
#include "net/cancel_scope.h"

namespace pocketeye {

CCameraFeed::CCameraFeed(TargetSource target, CodedFrameSink& sink, Carries carries,
                         uint32_t reopenPeriodMs)
    : target_(std::move(target)),
      sink_(sink),
      carries_(std::move(carries)),
      reopenPeriodMs_(reopenPeriodMs) {}

CCameraFeed::~CCameraFeed() {
  stopFeed();
}

void CCameraFeed::startFeed() {
  if (isRunning()) return;
  wake_.clear();
  {
    // A feed started again tells of its own first open.
    MutexLock lock(figuresMutex_);
    figures_.firstOpenResult = kNotTried;
  }
  firstOpenTried_.reset();
  start();
}

void CCameraFeed::stopFeed() {
  if (!isRunning()) return;
  wake_.signal();
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
}

std::optional<int32_t> CCameraFeed::waitFirstOpen(uint32_t timeoutMs) {
  if (!firstOpenTried_.wait(timeoutMs)) return std::nullopt;
  MutexLock lock(figuresMutex_);
  return figures_.firstOpenResult;
}

CCameraFeed::Figures CCameraFeed::figures() const {
  MutexLock lock(figuresMutex_);
  return figures_;
}

uint32_t CCameraFeed::run() {
  nameThisThread("camera feed");
  // A stop ends every connect and answer this thread waits for.
  const CCancelScope cancel(wake_.handle());
  for (;;) {
    if (openStream() == kResultOk) {
      const bool broken = watchUntilBroken();
      closeStream();
      if (!broken) break;
      MutexLock lock(figuresMutex_);
      ++figures_.breaks;
    } else {
      closeStream();
    }
    if (waitCommandFor(reopenPeriodMs_)) break;
  }
  waitCommand();
  replyCommand(0);
  return 0;
}

int32_t CCameraFeed::openStream() {
  const FeedTarget target = target_();
  stream_ = std::make_unique<CStreamSession>();
  stream_->setPort(target.port);
  stream_->setUserSessionNumber(target.userSessionNumber);
  stream_->setClientGuid(target.clientGuid);
  stream_->setMediaFlags(true, true);
  stream_->setCodedFrameSink(&sink_);
  const Outcome<void> opened = stream_->openStream(target.url);
  if (!opened) {
    const int32_t result = streamResult(opened);
    noteOpen(result, opened.failure().describe());
    return result;
  }
  const StreamDescription description = stream_->description();
  if (!carries_(description)) {
    noteOpen(kResultNoConnection,
             "the codec tag \"" + description.codecTag() + "\" cannot be carried");
    return kResultNoConnection;
  }
  sink_.onStreamDescription(description);
  stream_->startStream();
  {
    MutexLock lock(figuresMutex_);
    figures_.codecTag = description.codecTag();
  }
  noteOpen(kResultOk, "");
  return kResultOk;
}

void CCameraFeed::closeStream() {
  // The receiver's thread, which calls the sink, has ended once the stream is gone.
  stream_.reset();
}

bool CCameraFeed::watchUntilBroken() {
  while (!waitCommandFor(kWatchPeriodMs)) {
    if (stream_->isBroken()) {
      logInfo("media", "the stream of ", stream_->description().codecTag(), " broke");
      return true;
    }
  }
  return false;
}

void CCameraFeed::noteOpen(int32_t result, const std::string& failure) {
  {
    MutexLock lock(figuresMutex_);
    if (figures_.firstOpenResult == kNotTried) figures_.firstOpenResult = result;
    if (result == kResultOk) {
      ++figures_.opens;
    } else {
      figures_.lastFailure = failure;
    }
  }
  firstOpenTried_.set();
}

}  // namespace pocketeye
