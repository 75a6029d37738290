#include "media/stream_answers.h"

#include <array>
#include <span>
#include <string>

#include "media/stream_requests.h"
#include "net/byte_source.h"
#include "protocol/framing.h"
#include "protocol/result_codes.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;

}  // namespace

StreamDescription readDescribedStream(ByteSource& source, std::string_view headers) {
  int32_t length = 0;
  headerInt(headers, "Content-Length:", length);
  if (length < 1 || length > static_cast<int32_t>(StreamDescription::kMaxBytes)) {
    throw ProtocolError("description of " + std::to_string(length) + " bytes, not 1 to " +
                        std::to_string(StreamDescription::kMaxBytes));
  }
  std::array<uint8_t, StreamDescription::kMaxBytes> body{};
  const auto received = std::span(body).first(static_cast<std::size_t>(length));
  source.receiveExact(received, requests::kStreamAnswerTimeoutMs);
  return *StreamDescription::fromBytes(received);
}

int32_t setupResult(std::string_view headers) {
  const auto status = answerStatus(headers, requests::kSetup.versionToken);
  if (status == kStatusOk) return kResultOk;
  return status && *status != kResultOk ? *status : kResultStreamUnavailable;
}

uint32_t setupSessionNumber(std::string_view headers) {
  uint32_t session = 0;
  headerUInt(headers, "Session:", session);
  return session;
}

}  // namespace pocketeye
