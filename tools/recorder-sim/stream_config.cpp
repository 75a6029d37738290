#include "stream_config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "config_reading.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

constexpr std::array<std::string_view, 6> kCodecTags{"H264", "ZAM4", "ZAVO",
                                                     "M4NP", "MXPG", "ZAMJ"};
constexpr std::array<std::string_view, 6> kX264Presets{"ultrafast", "superfast", "veryfast",
                                                       "faster",    "fast",      "medium"};
constexpr uint32_t kHourMs = 3600 * 1000;
constexpr uint32_t kMinSide = 16;
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kStallMs = 6000;
// Past the client's largest picture side (8192), as far as four digits go.
constexpr uint32_t kMaxClaimedSide = 9999;
constexpr uint32_t kMacroblockSide = 16;
// The first header length the client refuses.
constexpr uint32_t kRefusedHeaderLength = 8192000;
// Room for lengths on either side of the client's bound.
constexpr uint32_t kMaxFaultHeaderLength = 16 * 1024 * 1024;

std::string presetValue(const json& value, const std::string& path) {
  std::string preset = textValue(value, path);
  if (std::find(kX264Presets.begin(), kX264Presets.end(), preset) == kX264Presets.end())
    fail(path, "expected ultrafast, superfast, veryfast, faster, fast or medium");
  return preset;
}

std::string codecTagValue(const json& value, const std::string& path) {
  std::string tag = textValue(value, path);
  const bool printable = std::all_of(tag.begin(), tag.end(), [](char c) {
    return std::isprint(static_cast<unsigned char>(c)) != 0;
  });
  if (tag.size() != 4 || !printable) fail(path, "expected four printable ASCII characters");
  return tag;
}

template <int64_t Min, int64_t Max>
uint32_t boundedValue(const json& value, const std::string& path) {
  return integerValue<uint32_t>(value, path, Min, Max);
}

PacketFault packetFaultValue(const json& value, const std::string& path, std::string_view amountKey,
                             uint32_t amount, uint32_t minAmount, uint32_t maxAmount) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"afterPackets", amountKey});
  PacketFault fault{0, amount};
  assignIfPresent(value, path, "afterPackets", fault.afterPackets, fullRangeInteger<uint32_t>);
  assignIfPresent(value, path, amountKey, fault.amount, [&](const json& v, const std::string& p) {
    return integerValue<uint32_t>(v, p, minAmount, maxAmount);
  });
  return fault;
}

StreamFaults faultsValue(const json& value, const std::string& path, StreamFaults faults) {
  requireObject(value, path);
  requireKnownKeys(
      value, path,
      {"closeAfterPackets", "stall", "bigHeader", "chunkOverrun", "setupStatus", "setupRefusals"});
  optionalMember(value, path, "closeAfterPackets", [&](const json& v, const std::string& p) {
    faults.closeAfterPackets = integerValue<uint32_t>(v, p);
  });
  optionalMember(value, path, "stall", [&](const json& v, const std::string& p) {
    faults.stall = packetFaultValue(v, p, "ms", kStallMs, 1, 10 * 60 * 1000);
  });
  optionalMember(value, path, "bigHeader", [&](const json& v, const std::string& p) {
    faults.bigHeader =
        packetFaultValue(v, p, "length", kRefusedHeaderLength, 20, kMaxFaultHeaderLength);
  });
  optionalMember(value, path, "chunkOverrun", [&](const json& v, const std::string& p) {
    faults.chunkOverrun = packetFaultValue(v, p, "bytes", 1, 1, 1000000);
  });
  assignIfPresent(value, path, "setupStatus", faults.setupStatus, statusValue);
  optionalMember(value, path, "setupRefusals", [&](const json& v, const std::string& p) {
    faults.setupRefusals = integerValue<uint32_t>(v, p, 1, std::numeric_limits<uint32_t>::max());
    if (faults.setupStatus == StreamFaults::kSetUp)
      faults.setupStatus = StreamFaults::kDefaultRefusal;
  });
  return faults;
}

void readFormat(const json& value, const std::string& path, StreamSettings& stream) {
  assignIfPresent(value, path, "codec", stream.codec, streamCodecValue);
  assignIfPresent(value, path, "size", stream.size, streamSizeValue);
  assignIfPresent(value, path, "frameRate", stream.frameRate, boundedValue<1, 60>);
}

void readPictures(const json& value, const std::string& path, StreamSettings& stream) {
  assignIfPresent(value, path, "x264Preset", stream.x264Preset, presetValue);
  assignIfPresent(value, path, "keyIntervalMs", stream.keyIntervalMs, boundedValue<1, 60000>);
  assignIfPresent(value, path, "turned", stream.turned, flagValue);
  assignIfPresent(value, path, "audio", stream.audio, flagValue);
  assignIfPresent(value, path, "audioWithPicture", stream.audioWithPicture, flagValue);
  assignIfPresent(value, path, "sendTimes", stream.sendTimes, flagValue);
}

void readPackets(const json& value, const std::string& path, StreamSettings& stream) {
  assignIfPresent(value, path, "headerLength", stream.headerLength, boundedValue<20, 65536>);
  assignIfPresent(value, path, "descriptionLength", stream.descriptionLength,
                  boundedValue<0, 1000>);
  optionalMember(value, path, "codecTag", [&](const json& v, const std::string& p) {
    stream.codecTag = codecTagValue(v, p);
  });
  assignIfPresent(value, path, "descriptionFirst", stream.descriptionFirst, flagValue);
  assignIfPresent(value, path, "descriptionRepeatMs", stream.descriptionRepeatMs,
                  boundedValue<0, kHourMs>);
  optionalMember(value, path, "sizeChangeAfterMs", [&](const json& v, const std::string& p) {
    stream.sizeChangeAfterMs = integerValue<uint32_t>(v, p, 0, kHourMs);
  });
  optionalMember(value, path, "sizeChangeTo", [&](const json& v, const std::string& p) {
    stream.sizeChangeTo = streamSizeValue(v, p);
  });
  optionalMember(value, path, "claimedSize", [&](const json& v, const std::string& p) {
    stream.claimedSize = pictureSizeValue(v, p, kMinSide, kMaxClaimedSide);
  });
  optionalMember(value, path, "faults", [&](const json& v, const std::string& p) {
    stream.faults = faultsValue(v, p, stream.faults);
  });
}

// An H.264 sequence parameter set counts whole macroblocks; MPEG-4 headers are not rewritten.
void checkClaimedSize(const StreamSettings& stream, const std::string& path) {
  if (!stream.claimedSize) return;
  if (stream.codec == "H264") {
    if (stream.claimedSize->width % kMacroblockSide != 0 ||
        stream.claimedSize->height % kMacroblockSide != 0)
      fail(path + ".claimedSize", "expected sides that are multiples of 16 for H264");
  } else if (stream.codec != "ZAMJ") {
    fail(path + ".claimedSize", "only H264 and ZAMJ pictures claim another size");
  }
}

}  // namespace

std::string streamCodecValue(const json& value, const std::string& path) {
  std::string codec = textValue(value, path);
  if (!StreamSettings::isCodecTag(codec))
    fail(path, "expected H264, ZAM4, ZAVO, M4NP, MXPG or ZAMJ");
  return codec;
}

PictureSize streamSizeValue(const json& value, const std::string& path) {
  return pictureSizeValue(value, path, kMinSide, kMaxSide, Sides::kEven);
}

std::optional<int32_t> StreamFaults::setupRefusal(uint32_t setupNumber) const {
  if (setupStatus == kSetUp || (setupRefusals && setupNumber > *setupRefusals)) return std::nullopt;
  return setupStatus;
}

bool StreamSettings::isStreamSize(PictureSize size) {
  const auto fits = [](uint32_t side) {
    return side >= kMinSide && side <= kMaxSide && side % 2 == 0;
  };
  return fits(size.width) && fits(size.height);
}

bool StreamSettings::isCodecTag(std::string_view tag) {
  return std::find(kCodecTags.begin(), kCodecTags.end(), tag) != kCodecTags.end();
}

StreamSettings readStreamSettings(const json& value, const std::string& path, StreamSettings base,
                                  StreamKeys keys) {
  requireObject(value, path);
  if (keys == StreamKeys::kWithFormat) {
    requireKnownKeys(value, path,
                     {"codec", "size", "frameRate", "x264Preset", "keyIntervalMs", "turned",
                      "audio", "audioWithPicture", "sendTimes", "headerLength", "descriptionLength",
                      "codecTag", "descriptionFirst", "descriptionRepeatMs", "sizeChangeAfterMs",
                      "sizeChangeTo", "claimedSize", "faults"});
    readFormat(value, path, base);
  } else {
    requireKnownKeys(
        value, path,
        {"x264Preset", "keyIntervalMs", "turned", "audio", "audioWithPicture", "sendTimes",
         "headerLength", "descriptionLength", "codecTag", "descriptionFirst", "descriptionRepeatMs",
         "sizeChangeAfterMs", "sizeChangeTo", "claimedSize", "faults"});
  }
  readPictures(value, path, base);
  readPackets(value, path, base);
  if (base.sizeChangeAfterMs.has_value() != base.sizeChangeTo.has_value())
    fail(path, "sizeChangeAfterMs and sizeChangeTo go together");
  checkClaimedSize(base, path);
  return base;
}

std::optional<std::string> codecOfVideoFormat(std::string_view videoFormat) {
  std::string letters;
  for (char c : videoFormat) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (letters == "H264") return "H264";
  if (letters == "MPEG4") return "ZAM4";
  if (letters == "MJPEG" || letters == "JPEG") return "ZAMJ";
  return std::nullopt;
}

}  // namespace pocketeye::recorder_sim
