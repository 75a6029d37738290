#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/mutex.h"

namespace pocketeye {

// WAVEFORMATEX of a PCM stream.
struct WaveFormat {
  static constexpr uint16_t kPcmTag = 1;  // WAVE_FORMAT_PCM

  uint16_t formatTag = kPcmTag;
  uint16_t channels = 1;
  uint32_t samplesPerSec = 8000;
  uint32_t avgBytesPerSec = 16000;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
  uint16_t extraSize = 0;  // cbSize

  bool operator==(const WaveFormat&) const = default;
};

// One buffer of samples for the audio device, as a WAVEHDR: the sender allocates it, the device
// hands it back once it has been played or cleared.
struct WaveHeader {
  std::vector<uint8_t> data;
};

// An SDL audio output device used as a wave-out device: buffers are played in the order they
// were written, and each is handed back exactly once through the done callback, when its last
// byte has gone to the device or when clear or close drops it. Not thread-safe: one thread
// (the sound player's) makes, drives and destroys it.
class CAudioDevice {
 public:
  // Called on SDL's audio thread for played buffers and on the caller's for cleared ones.
  using DoneCallback = std::function<void(std::unique_ptr<WaveHeader>)>;

  // Nothing when SDL has no audio or cannot play this format, and why in words for the user.
  // The device starts playing at once.
  static std::unique_ptr<CAudioDevice> open(const WaveFormat& format, DoneCallback done,
                                            std::string& why);

  // Stops the device, then hands back every buffer still queued.
  ~CAudioDevice();
  CAudioDevice(const CAudioDevice&) = delete;
  CAudioDevice& operator=(const CAudioDevice&) = delete;

  void write(std::unique_ptr<WaveHeader> header);
  // Hands back every queued buffer at once; the device keeps running (waveOutReset).
  void clear();
  void pause();
  void restart();

  // What SDL keeps for a thread that is not its own (its error text) lasts until that thread
  // says it is done; the thread that drove devices calls this as it ends.
  static void endThread();

 private:
  struct QueuedBuffer {
    std::unique_ptr<WaveHeader> header;
    std::size_t playedBytes = 0;
  };

  CAudioDevice(DoneCallback done, uint8_t silence);

  static void fillCallback(void* self, uint8_t* stream, int length);
  void fill(uint8_t* stream, std::size_t length);
  std::deque<QueuedBuffer> takeQueue();
  void handBack(std::deque<QueuedBuffer> buffers);

  const DoneCallback done_;
  const uint8_t silence_;
  uint32_t deviceId_ = 0;

  Mutex queueMutex_;  // taken by SDL's audio thread inside its own device lock
  std::deque<QueuedBuffer> queue_ GUARDED_BY(queueMutex_);
};

}  // namespace pocketeye
