#include "stream_target.h"

#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::string_view kLiveMarker = "live#";

}  // namespace

StreamTarget StreamTarget::ofUrl(const RecorderConfig& config, std::string_view url) {
  const auto marker = url.find(kLiveMarker);
  if (marker == std::string_view::npos) return {};
  const std::string_view stream = url.substr(marker + kLiveMarker.size());
  std::size_t digits = 0;
  const auto number = parseDecimalUInt(stream, &digits);
  if (!number) return {};
  const std::string_view rest = stream.substr(digits);
  // A profile name follows the camera ID after "_"; a channel number stands alone, or has a
  // profile name appended directly.
  if (rest.starts_with('_')) return {config.cameraWithId(*number), std::string(rest.substr(1))};
  return {config.cameraOnChannel(static_cast<int32_t>(*number)), std::string(rest)};
}

}  // namespace pocketeye::recorder_sim
