#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "media/picture_writer.h"

namespace pocketeye {

// Collects what a stream delivers: called on the decoder's thread, read by the command's.
class CStreamWatcher {
 public:
  struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb565;
  };

  struct Figures {
    uint64_t pictures = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t audioBytes = 0;
    std::optional<int64_t> firstPictureMs;  // since start()
  };

  // Starts the clock of the first picture; keeps the PCM and the last picture when asked.
  void start(bool keepAudio, bool keepLastPicture);
  void onPicture(const PictureWriter& write, int32_t width, int32_t height);
  void onAudio(const uint8_t* samples, std::size_t byteCount);

  Figures figures() const;
  std::vector<uint8_t> audio() const;
  std::optional<Picture> lastPicture() const;

 private:
  mutable std::mutex mutex_;
  // All guarded by mutex_.
  std::chrono::steady_clock::time_point started_;
  bool keepAudio_ = false;
  bool keepLastPicture_ = false;
  Figures figures_;
  std::vector<uint8_t> audio_;
  std::optional<Picture> lastPicture_;
  std::vector<uint8_t> rows_;  // the kept picture's aligned rows, before they are packed
};

}  // namespace pocketeye
