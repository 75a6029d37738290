#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "media/channel_engine.h"
#include "media/decoder_log.h"

namespace pocketeye::bench {

// Whether the engine's first channels all have media flowing.
inline bool allChannelsLive(CChannelEngine& engine, int32_t channels) {
  for (int32_t channel = 0; channel < channels; ++channel) {
    if (engine.channelStatus(channel) != CChannelEngine::kStatusLive) return false;
  }
  return true;
}

// A folder of the run's own under the temporary folder, which also takes the decoder log.
inline std::filesystem::path makeRunFolder(const std::string& bench) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("pocketeye-" + bench + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setDecoderLogPath(folder / "decerr.log");
  return folder;
}

}  // namespace pocketeye::bench
