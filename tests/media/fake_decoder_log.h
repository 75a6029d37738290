#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "media/stream_decoder.h"

namespace pocketeye::testing {

struct PushedPacket {
  std::vector<uint8_t> payload;
  bool keyFlag = false;
  std::vector<uint32_t> presentationTimes;
};

// What one fake decoder went through.
struct FakeDecoderRecord {
  std::vector<uint8_t> description;
  int32_t channel = 0;
  bool started = false;
  bool stopped = false;
  bool closed = false;
  CStreamDecoder::FrameCallback bridge;
  std::vector<PushedPacket> pushes;
};

// Outlives the decoders, so that a test can look at one the session has already destroyed.
class FakeDecoderLog {
 public:
  static constexpr auto kSanityBound = std::chrono::seconds(5);

  template <typename Change>
  void update(std::size_t decoder, Change change) {
    {
      std::lock_guard lock(mutex_);
      change(records_.at(decoder));
    }
    changed_.notify_all();
  }

  std::size_t add(FakeDecoderRecord record) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
    return records_.size() - 1;
  }

  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return records_.size();
  }

  FakeDecoderRecord record(std::size_t decoder) const {
    std::lock_guard lock(mutex_);
    return records_.at(decoder);
  }

  // False when the decoder has not had that many packets within the sanity bound.
  bool waitForPushes(std::size_t decoder, std::size_t pushes) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kSanityBound, [&] {
      return decoder < records_.size() && records_[decoder].pushes.size() >= pushes;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FakeDecoderRecord> records_;  // guarded by mutex_
};

}  // namespace pocketeye::testing
