#include "media/play_sound.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "base/translation.h"

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace pocketeye {

namespace {

WaveHeader* headerOf(intptr_t lParam) {
  return reinterpret_cast<WaveHeader*>(lParam);
}

intptr_t lParamOf(WaveHeader* header) {
  return reinterpret_cast<intptr_t>(header);
}

// A wait for the device that ends the user's wait in any case: an open that hangs in the sound
// server must not hold the screen.
constexpr std::chrono::seconds kOpenPatience{5};

// What openAudio waits for, carried by its open message.
using OpenReply = std::promise<std::optional<std::string>>;

bool fitsIn(int32_t value, uint64_t limit) {
  return value > 0 && static_cast<uint64_t>(value) <= limit;
}

}  // namespace

// The thread starts in the body, once the queue and the other members exist, because run() uses
// them at once.
CPlaySound::CPlaySound(ReleaseObserver observer) : observer_(std::move(observer)) {
  thread_ = std::thread([this] { run(); });
}

CPlaySound::~CPlaySound() {
  postMessage(CThreadMessageQueue::kQuitMessage);
  // The join has to finish before the members are destroyed: run() still uses the device, queue
  // and observer while it winds down.
  thread_.join();
}

void CPlaySound::playBlock(const uint8_t* samples, std::size_t byteCount, int32_t channels,
                           int32_t bitsPerSample, int32_t sampleRate) {
  if (samples == nullptr || byteCount == 0) return;
  const WaveFormat current = waveFormat();
  const bool sameFormat = current.channels == channels && current.bitsPerSample == bitsPerSample &&
                          current.samplesPerSec == static_cast<uint32_t>(sampleRate);
  if (!sameFormat && !setFormat(channels, bitsPerSample, sampleRate)) return;
  auto header = std::make_unique<WaveHeader>();
  header->data.assign(samples, samples + byteCount);
  if (postMessage(UM_SOUND_PLAY, lParamOf(header.get()))) {
    header.release();  // the player's now
  } else {
    release(std::move(header));
  }
}

bool CPlaySound::setFormat(int32_t channels, int32_t bitsPerSample, int32_t sampleRate) {
  constexpr uint64_t kWordLimit = std::numeric_limits<uint16_t>::max();
  constexpr uint64_t kDoubleWordLimit = std::numeric_limits<uint32_t>::max();
  if (!fitsIn(channels, kWordLimit) || !fitsIn(bitsPerSample, kWordLimit) ||
      bitsPerSample % 8 != 0 || !fitsIn(sampleRate, kDoubleWordLimit)) {
    return false;
  }
  const uint64_t blockAlign =
      static_cast<uint64_t>(channels) * static_cast<uint64_t>(bitsPerSample / 8);
  const uint64_t avgBytesPerSec = static_cast<uint64_t>(sampleRate) * blockAlign;
  if (blockAlign > kWordLimit || avgBytesPerSec > kDoubleWordLimit) return false;
  {
    MutexLock lock(formatMutex_);
    format_.channels = static_cast<uint16_t>(channels);
    format_.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
    format_.samplesPerSec = static_cast<uint32_t>(sampleRate);
    format_.blockAlign = static_cast<uint16_t>(blockAlign);
    format_.avgBytesPerSec = static_cast<uint32_t>(avgBytesPerSec);
  }
  postMessage(UM_SOUND_CLOSE);
  postMessage(UM_SOUND_OPEN);
  return true;
}

void CPlaySound::startAudio() {
  postMessage(UM_SOUND_OPEN);
}

std::optional<std::string> CPlaySound::openAudio() {
  auto reply = std::make_unique<OpenReply>();
  std::future<std::optional<std::string>> answer = reply->get_future();
  if (!postMessage(UM_SOUND_OPEN, reinterpret_cast<intptr_t>(reply.get())))
    return tr("the sound player has ended");
  reply.release();  // the open message carries it now
  if (answer.wait_for(kOpenPatience) != std::future_status::ready)
    return trf("the sound device did not open within {0} s", kOpenPatience.count());
  return answer.get();
}

void CPlaySound::stopAudio() {
  postMessage(UM_SOUND_RESET);
}

void CPlaySound::pauseAudio() {
  postMessage(UM_SOUND_PAUSE);
}

bool CPlaySound::postMessage(uint32_t message, intptr_t lParam) {
  return queue_.post(message, 0, lParam);
}

WaveFormat CPlaySound::waveFormat() const {
  MutexLock lock(formatMutex_);
  return format_;
}

void CPlaySound::run() {
  nameThisThread("sound player");
  for (;;) {
    const std::optional<ThreadMessage> message = queue_.get();
    if (!message || message->message == CThreadMessageQueue::kQuitMessage) break;
    handle(*message);
  }
  // Closing hands the device's buffers back as done messages; closing the queue then collects
  // them with every play posted after the quit.
  device_.reset();
  CAudioDevice::endThread();
  releaseLeftovers();
}

void CPlaySound::handle(const ThreadMessage& message) {
  switch (message.message) {
    case UM_SOUND_OPEN:
      openDevice();
      answerOpen(message.lParam);
      break;
    case UM_SOUND_CLOSE:
      device_.reset();
      break;
    case UM_SOUND_PLAY:
      playHeader(std::unique_ptr<WaveHeader>(headerOf(message.lParam)));
      break;
    case UM_SOUND_PAUSE:
      if (device_) device_->pause();
      break;
    case UM_SOUND_RESET:
      if (device_) device_->clear();
      break;
    case MM_WOM_DONE:
      release(std::unique_ptr<WaveHeader>(headerOf(message.lParam)));
      break;
    default:
      break;
  }
}

void CPlaySound::openDevice() {
  if (device_) {
    device_->restart();
    return;
  }
  device_ = CAudioDevice::open(
      waveFormat(), [this](std::unique_ptr<WaveHeader> header) { handBack(std::move(header)); },
      openFailure_);
}

// An open message of openAudio carries its reply; a plain one carries none.
void CPlaySound::answerOpen(intptr_t reply) {
  if (reply == 0) return;
  std::unique_ptr<OpenReply> waiting(reinterpret_cast<OpenReply*>(reply));
  waiting->set_value(device_ ? std::nullopt : std::optional<std::string>(openFailure_));
}

void CPlaySound::playHeader(std::unique_ptr<WaveHeader> header) {
  if (!header) return;
  // With no device to take it nobody would ever hand the buffer back, so it goes now.
  if (device_) {
    device_->write(std::move(header));
  } else {
    release(std::move(header));
  }
}

// The device's done callback, on SDL's audio thread or on the player's: the buffer comes back
// through the queue as MM_WOM_DONE does.
void CPlaySound::handBack(std::unique_ptr<WaveHeader> header) {
  if (postMessage(MM_WOM_DONE, lParamOf(header.get()))) {
    header.release();  // the done message carries it now
  } else {
    release(std::move(header));
  }
}

// Runs on whichever thread holds the buffer last and takes no lock, so the observer must cope with
// calls from several threads.
void CPlaySound::release(std::unique_ptr<WaveHeader> header) {
  if (!header) return;
  if (observer_) observer_(header->data.size());
  header.reset();
}

void CPlaySound::releaseLeftovers() {
  for (const ThreadMessage& message : queue_.close()) {
    if (message.message == UM_SOUND_PLAY || message.message == MM_WOM_DONE) {
      release(std::unique_ptr<WaveHeader>(headerOf(message.lParam)));
    } else if (message.message == UM_SOUND_OPEN && message.lParam != 0) {
      std::unique_ptr<OpenReply>(reinterpret_cast<OpenReply*>(message.lParam))
          ->set_value(tr("the sound player has ended"));
    }
  }
}

}  // namespace pocketeye
