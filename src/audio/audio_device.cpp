#include "audio/audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/mutex_lock.h"
#include "base/translation.h"

namespace pocketeye {

namespace {

// 32 ms at 8000 Hz: short enough for live sound, long enough not to wake SDL too often.
constexpr uint16_t kDeviceSamples = 256;

// SDL's audio subsystem, started once for the process and left up: a player may still be
// closing its device while static objects go away. A failed start is tried again by the next
// open, as a failed waveOutOpen is.
bool startAudioSubsystem() {
  struct Start {
    Mutex mutex;
    bool started GUARDED_BY(mutex) = false;
  };
  static Start start;
  MutexLock lock(start.mutex);
  if (!start.started) start.started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return start.started;
}

// Wave PCM samples are unsigned at 8 bits and signed little-endian above.
std::optional<SDL_AudioFormat> sdlFormat(const WaveFormat& format) {
  if (format.formatTag != WaveFormat::kPcmTag) return std::nullopt;
  switch (format.bitsPerSample) {
    case 8:
      return AUDIO_U8;
    case 16:
      return AUDIO_S16LSB;
    case 32:
      return AUDIO_S32LSB;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<CAudioDevice> CAudioDevice::open(const WaveFormat& format, DoneCallback done,
                                                 std::string& why) {
  const std::optional<SDL_AudioFormat> sampleFormat = sdlFormat(format);
  if (!sampleFormat || format.channels == 0 || format.channels > UINT8_MAX ||
      format.samplesPerSec == 0 || format.samplesPerSec > INT32_MAX) {
    why = tr("the sound output cannot play this format");
    return nullptr;
  }
  if (!startAudioSubsystem()) {
    why = trf("no sound output ({0})", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(format.samplesPerSec);
  wanted.format = *sampleFormat;
  wanted.channels = static_cast<uint8_t>(format.channels);
  wanted.samples = kDeviceSamples;
  wanted.callback = &CAudioDevice::fillCallback;
  const uint8_t silence = *sampleFormat == AUDIO_U8 ? 0x80 : 0;
  std::unique_ptr<CAudioDevice> device(new CAudioDevice(std::move(done), silence));
  wanted.userdata = device.get();
  // No changes allowed: SDL converts to whatever the hardware takes.
  device->deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device->deviceId_ == 0) {
    why = trf("the sound device cannot be opened ({0})", SDL_GetError());
    return nullptr;
  }
  SDL_PauseAudioDevice(device->deviceId_, 0);
  return device;
}

CAudioDevice::CAudioDevice(DoneCallback done, uint8_t silence)
    : done_(std::move(done)), silence_(silence) {}

CAudioDevice::~CAudioDevice() {
  if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
  // SDL's audio thread has ended: nothing else touches the queue now.
  handBack(takeQueue());
}

void CAudioDevice::write(std::unique_ptr<WaveHeader> header) {
  MutexLock lock(queueMutex_);
  queue_.push_back({std::move(header), 0});
}

void CAudioDevice::clear() {
  handBack(takeQueue());
}

void CAudioDevice::pause() {
  SDL_PauseAudioDevice(deviceId_, 1);
}

void CAudioDevice::restart() {
  SDL_PauseAudioDevice(deviceId_, 0);
}

void CAudioDevice::endThread() {
  SDL_TLSCleanup();
}

void CAudioDevice::fillCallback(void* self, uint8_t* stream, int length) {
  static_cast<CAudioDevice*>(self)->fill(stream, static_cast<std::size_t>(std::max(length, 0)));
}

void CAudioDevice::fill(uint8_t* stream, std::size_t length) {
  std::deque<QueuedBuffer> played;
  std::size_t filled = 0;
  {
    MutexLock lock(queueMutex_);
    while (filled < length && !queue_.empty()) {
      QueuedBuffer& front = queue_.front();
      const std::vector<uint8_t>& data = front.header->data;
      const std::size_t count = std::min(length - filled, data.size() - front.playedBytes);
      if (count > 0) std::memcpy(stream + filled, data.data() + front.playedBytes, count);
      filled += count;
      front.playedBytes += count;
      if (front.playedBytes == data.size()) {
        played.push_back(std::move(front));
        queue_.pop_front();
      }
    }
  }
  std::memset(stream + filled, silence_, length - filled);
  // Outside the queue lock, so that the callback may post or free as it likes.
  handBack(std::move(played));
}

std::deque<CAudioDevice::QueuedBuffer> CAudioDevice::takeQueue() {
  MutexLock lock(queueMutex_);
  return std::exchange(queue_, {});
}

void CAudioDevice::handBack(std::deque<QueuedBuffer> buffers) {
  for (QueuedBuffer& buffer : buffers)
    done_(std::move(buffer.header));
}

}  // namespace pocketeye
