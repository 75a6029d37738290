#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_device.h"
#include "base/mutex.h"
#include "base/thread_message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {

// The sound player: a thread of its own that owns one audio output device and is driven only
// by posted messages, so that receiver threads never wait for audio. Every buffer posted with
// play is released exactly once: when the device has played it, when a reset or close drops
// it, when no device is open to take it, or when the player ends.
class CPlaySound {
 public:
  // Called with the byte count of every buffer as it is released, on the thread that releases
  // it (the player's, or a caller whose post was refused).
  using ReleaseObserver = std::function<void(std::size_t byteCount)>;

  // Starts the player's thread with no device open and the format 8000 Hz, 16 bits, mono.
  explicit CPlaySound(ReleaseObserver observer = {});
  // Posts quit and waits for the thread without limit; it closes the device on its way out.
  ~CPlaySound();
  CPlaySound(const CPlaySound&) = delete;
  CPlaySound& operator=(const CPlaySound&) = delete;

  // Any thread. Copies the samples and posts them for playing, first changing the format when
  // it differs from the block's. A block that cannot be posted is released at once; one whose
  // format setFormat refuses is dropped, since it would only play as noise.
  void playBlock(const uint8_t* samples, std::size_t byteCount, int32_t channels,
                 int32_t bitsPerSample, int32_t sampleRate);
  // Any thread. Stores the format and posts close, then open. False, and nothing changes, for a
  // format a wave header cannot describe (no channels, a bit count not whole bytes, no rate).
  bool setFormat(int32_t channels, int32_t bitsPerSample, int32_t sampleRate);

  void startAudio();  // posts open
  // Any thread but the player's. Posts open and waits for the player to tell how it went:
  // nothing once a device plays, else why there is no sound, so that a caller can leave the
  // recorder unasked for audio nobody would hear.
  std::optional<std::string> openAudio();
  void stopAudio();   // posts reset
  void pauseAudio();  // posts pause

  WaveFormat waveFormat() const;

 private:
  // Any thread. False once the player's thread has ended.
  bool postMessage(uint32_t message, intptr_t lParam = 0);
  void run();
  void handle(const ThreadMessage& message);
  void openDevice();
  void answerOpen(intptr_t reply);
  void playHeader(std::unique_ptr<WaveHeader> header);
  void handBack(std::unique_ptr<WaveHeader> header);
  void release(std::unique_ptr<WaveHeader> header);
  void releaseLeftovers();

  const ReleaseObserver observer_;
  CThreadMessageQueue queue_;

  mutable Mutex formatMutex_;
  WaveFormat format_ GUARDED_BY(formatMutex_);

  std::unique_ptr<CAudioDevice> device_;  // the player's thread only
  std::string openFailure_;               // the player's thread only: why device_ is none
  std::thread thread_;
};

}  // namespace pocketeye
