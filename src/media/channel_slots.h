#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pocketeye {

// Which channel each of a fixed number of slots holds, so that any channel number can have a
// slot while only a few are needed at once. A channel without a slot takes a free one, or else
// the one used longest ago whose channel may go.
class CChannelSlots {
 public:
  static constexpr int kSlotCount = 64;
  static constexpr int kNoChannel = -1;

  struct Taken {
    int slot = -1;
    // The channel whose slot it was, which has none any more; kNoChannel when it was free.
    int evicted = kNoChannel;
  };

  // The channel's slot, if it has one.
  std::optional<int> find(int channel) const;
  // The channel's slot, taking one when it has none; a held slot goes only to a channel that
  // mayGo lets go. Nothing when every slot is held by a channel that may not go.
  std::optional<Taken> take(int channel, const std::function<bool(int channel)>& mayGo);
  // The slot counts as just used.
  void touch(int slot);
  void release(int channel);
  void releaseAll();
  int channelOf(int slot) const;

 private:
  std::array<int, kSlotCount> channels_ = filled(kNoChannel);
  std::array<uint64_t, kSlotCount> lastUse_{};
  uint64_t uses_ = 0;

  static std::array<int, kSlotCount> filled(int value);
};

}  // namespace pocketeye
