#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "picture_size.h"

namespace pocketeye::recorder_sim {

// A fault that strikes the first media packet (not a description) once this many packets of
// any kind have gone out.
struct PacketFault {
  uint32_t afterPackets = 0;
  // The stall's length, the header length sent, or the bytes a chunk claims past its payload.
  uint32_t amount = 0;
};

// What a stream does wrong on purpose, for the client's failure paths.
struct StreamFaults {
  static constexpr int32_t kSetUp = 200;

  std::optional<uint32_t> closeAfterPackets;
  std::optional<PacketFault> stall;         // amount: milliseconds
  std::optional<PacketFault> bigHeader;     // amount: the header length
  std::optional<PacketFault> chunkOverrun;  // amount: bytes claimed past the payload
  int32_t setupStatus = kSetUp;
  // Only the camera's first this many SETUPs are refused (with setupStatus, 503 unless given);
  // nothing: every one is, when setupStatus refuses.
  std::optional<uint32_t> setupRefusals;

  static constexpr int32_t kDefaultRefusal = 503;
  // Whether the camera's SETUP of this number (from 1) is refused, and with what.
  std::optional<int32_t> setupRefusal(uint32_t setupNumber) const;
};

// One live stream as the recorder encodes and sends it.
struct StreamSettings {
  // The six tags the client knows; H264 is sent as H.264, ZAMJ as Motion JPEG, the others as
  // MPEG-4 part 2.
  static bool isCodecTag(std::string_view tag);
  // Even sides from 16 to 4096: what every encoder takes.
  static bool isStreamSize(PictureSize size);

  std::string codec = "H264";
  PictureSize size;
  uint32_t frameRate = 25;
  std::string x264Preset = "superfast";
  uint32_t keyIntervalMs = 2000;
  // Key pictures (every Motion JPEG picture) go out as the turned type.
  bool turned = false;
  // The camera has a microphone: a tone goes out while the client enables audio.
  bool audio = false;
  // Audio chunks follow the picture chunk in its payload instead of travelling alone.
  bool audioWithPicture = false;
  // H.264 pictures carry their number and send time (withSendTime), for latency measurements.
  bool sendTimes = false;
  uint32_t headerLength = 40;
  uint32_t descriptionLength = 24;
  // The tag the descriptions name, when it is not the codec's.
  std::optional<std::string> codecTag;
  bool descriptionFirst = false;
  // 0: no repeats of the current description.
  uint32_t descriptionRepeatMs = 0;
  // Both or neither: after this long the camera sends pictures of the other size.
  std::optional<uint32_t> sizeChangeAfterMs;
  std::optional<PictureSize> sizeChangeTo;
  // The size the pictures' headers claim instead of their own (H.264 and Motion JPEG only).
  std::optional<PictureSize> claimedSize;
  StreamFaults faults;

  // The tag DESCRIBE and the description packets carry.
  const std::string& describedTag() const { return codecTag ? *codecTag : codec; }
};

// Whether a settings object may name the picture format (codec, size, frame rate): a camera's
// does, a profile's takes those from the profile itself.
enum class StreamKeys { kWithFormat, kWithoutFormat };

// The settings of the object, each key left out keeping its value in `base`.
StreamSettings readStreamSettings(const nlohmann::json& value, const std::string& path,
                                  StreamSettings base, StreamKeys keys);

// A codec tag, and a picture size that the encoders take (even sides from 16 to 4096).
std::string streamCodecValue(const nlohmann::json& value, const std::string& path);
PictureSize streamSizeValue(const nlohmann::json& value, const std::string& path);

// The codec a profile's video format names ("H.264", "MPEG4", "MJPEG", ...), if it names one.
std::optional<std::string> codecOfVideoFormat(std::string_view videoFormat);

}  // namespace pocketeye::recorder_sim
