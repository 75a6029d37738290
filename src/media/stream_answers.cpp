#include "media/stream_answers.h"

#include <array>
#include <span>
#include <string>

#include "media/stream_requests.h"
#include "net/byte_source.h"
#include "protocol/framing.h"
#include "protocol/request_failure.h"
#include "protocol/result_codes.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;

}  // namespace

Outcome<StreamDescription> readDescribedStream(ByteSource& source, std::string_view headers) {
  int32_t length = 0;
  headerInt(headers, "Content-Length:", length);
  if (length < 1 || length > static_cast<int32_t>(StreamDescription::kMaxBytes)) {
    return brokenAnswer("description of " + std::to_string(length) + " bytes, not 1 to " +
                        std::to_string(StreamDescription::kMaxBytes));
  }
  std::array<uint8_t, StreamDescription::kMaxBytes> body{};
  const auto received = std::span(body).first(static_cast<std::size_t>(length));
  if (Outcome<void> read = source.receiveExact(received, requests::kStreamAnswerTimeoutMs); !read) {
    return std::move(read).failure();
  }
  return *StreamDescription::fromBytes(received);
}

Outcome<uint32_t> readSetupAnswer(std::string_view headers) {
  const auto status = answerStatus(headers, requests::kSetup.versionToken);
  if (status != kStatusOk) {
    return statusFailure(requests::kSetup.method, headers, requests::kSetup.versionToken, status);
  }
  uint32_t session = 0;
  headerUInt(headers, "Session:", session);
  return session;
}

int32_t streamResult(const Outcome<void>& opened) {
  if (opened) return kResultOk;
  const Failure& failure = opened.failure();
  if (failure.request == requests::kDescribe.method || failure.kind == Failure::Kind::kLocal) {
    return kResultNoConnection;
  }
  if (failure.kind == Failure::Kind::kStatus && failure.status != kResultOk) return failure.status;
  return kResultStreamUnavailable;
}

}  // namespace pocketeye
