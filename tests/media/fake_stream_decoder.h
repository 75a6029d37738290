#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "media/fake_decoder_log.h"
#include "media/stream_decoder.h"
#include "media/stream_session.h"

namespace pocketeye::testing {

// A decoder that writes down what the session does with it and decodes nothing. The test plays
// the decoding by calling the bridge.
class FakeStreamDecoder : public CStreamDecoder {
 public:
  static constexpr uint32_t kIntervalMs = 40;
  static constexpr std::string_view kRefusedTag = "XXXX";

  FakeStreamDecoder(FakeDecoderLog& log, std::span<const uint8_t> description, int32_t channel)
      : log_(log), index_(log.add(recordFor(description, channel))) {
    setChannel(channel);
  }

  bool initDecoder(std::span<const uint8_t> description) override {
    if (initialised_) return false;
    initialised_ = true;
    return std::string_view(reinterpret_cast<const char*>(description.data()),
                            std::min<std::size_t>(description.size(), 4)) != kRefusedTag;
  }
  bool startDecoder() override {
    log_.update(index_, [](FakeDecoderRecord& record) { record.started = true; });
    return true;
  }
  bool pushPacket(std::span<const uint8_t> payload, bool keyFlag,
                  const std::vector<uint32_t>& presentationTimes) override {
    log_.update(index_, [&](FakeDecoderRecord& record) {
      record.pushes.push_back(
          {std::vector<uint8_t>(payload.begin(), payload.end()), keyFlag, presentationTimes});
    });
    return true;
  }
  void stopDecoder() override {
    log_.update(index_, [](FakeDecoderRecord& record) { record.stopped = true; });
  }
  void closeDecoder() override {
    log_.update(index_, [](FakeDecoderRecord& record) { record.closed = true; });
  }
  bool setOption(std::string_view, int32_t) override { return false; }
  void setFrameCallback(FrameCallback callback) override {
    log_.update(index_, [&](FakeDecoderRecord& record) { record.bridge = std::move(callback); });
  }
  void pictureSize(int32_t& width, int32_t& height) const override {
    width = 352;
    height = 240;
  }
  PacketTiming packetTiming(std::span<const uint8_t>) const override { return {kIntervalMs, 1}; }

 private:
  static FakeDecoderRecord recordFor(std::span<const uint8_t> description, int32_t channel) {
    FakeDecoderRecord record;
    record.description.assign(description.begin(), description.end());
    record.channel = channel;
    return record;
  }

  FakeDecoderLog& log_;
  const std::size_t index_;
  bool initialised_ = false;
};

// No decoder class for the unknown tag; a fake decoder for every other description, which
// refuses one with the refused tag.
inline constexpr std::string_view kUnknownTag = "NONE";

inline CStreamSession::DecoderFactory fakeDecoderFactory(FakeDecoderLog& log) {
  return [&log](std::span<const uint8_t> description,
                int32_t channel) -> std::unique_ptr<CStreamDecoder> {
    if (std::string_view(reinterpret_cast<const char*>(description.data()),
                         std::min<std::size_t>(description.size(), 4)) == kUnknownTag) {
      return nullptr;
    }
    return std::make_unique<FakeStreamDecoder>(log, description, channel);
  };
}

}  // namespace pocketeye::testing
