/*
 * Keeps a fixed table of channel numbers beside last-use stamps drawn from one rising counter.
 * Taking a slot tries the channel's own, then a free one, then the one with the oldest stamp whose
 * holder the caller lets go. No lock is taken here, so callers sharing an object between threads
 * must serialize their calls.
 */
#include "media/channel_slots.h"

#include <algorithm>

namespace pocketeye {

std::array<int, CChannelSlots::kSlotCount> CChannelSlots::filled(int value) {
  std::array<int, kSlotCount> slots{};
  slots.fill(value);
  return slots;
}

std::optional<int> CChannelSlots::find(int channel) const {
  // kNoChannel marks free slots, so a search for it would report a free slot as held.
  if (channel == kNoChannel) return std::nullopt;
  const auto found = std::ranges::find(channels_, channel);
  if (found == channels_.end()) return std::nullopt;
  return static_cast<int>(found - channels_.begin());
}

std::optional<CChannelSlots::Taken> CChannelSlots::take(int channel,
                                                        const std::function<bool(int)>& mayGo) {
  // This path sets no new stamp; only touch does.
  if (const std::optional<int> slot = find(channel)) return Taken{*slot, kNoChannel};
  std::optional<int> chosen;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int holder = channels_[static_cast<std::size_t>(slot)];
    if (holder == kNoChannel) {
      chosen = slot;
      break;
    }
    if (!mayGo(holder)) continue;
    // With stamps 7, 3 and 5, all allowed to go, slot 1 is chosen.
    if (!chosen ||
        lastUse_[static_cast<std::size_t>(slot)] < lastUse_[static_cast<std::size_t>(*chosen)]) {
      chosen = slot;
    }
  }
  if (!chosen) return std::nullopt;
  const auto index = static_cast<std::size_t>(*chosen);
  // The old holder is read before the next line overwrites it.
  const Taken taken{*chosen, channels_[index]};
  channels_[index] = channel;
  touch(*chosen);
  return taken;
}

void CChannelSlots::touch(int slot) {
  if (slot >= 0 && slot < kSlotCount) lastUse_[static_cast<std::size_t>(slot)] = ++uses_;
}

void CChannelSlots::release(int channel) {
  if (const std::optional<int> slot = find(channel))
    channels_[static_cast<std::size_t>(*slot)] = kNoChannel;
}

void CChannelSlots::releaseAll() {
  channels_.fill(kNoChannel);
}

int CChannelSlots::channelOf(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return kNoChannel;
  return channels_[static_cast<std::size_t>(slot)];
}

}  // namespace pocketeye
