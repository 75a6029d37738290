#include "protocol/control_client.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "net/byte_source.h"
#include "net/tcp_socket.h"
#include "protocol/answer_wait_notice.h"
#include "protocol/framing.h"
#include "protocol/request_failure.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr std::size_t kBodyStepBytes = 64 * 1024;
constexpr std::string_view kLogTag = "protocol";

int64_t contentLength(std::string_view headers, BodyRule::Length kind) {
  if (kind == BodyRule::Length::kSigned) {
    int32_t length = 0;
    headerInt(headers, "Content-Length:", length);
    return length;
  }
  uint32_t length = 0;
  headerUInt(headers, "Content-Length:", length);
  return length;
}

// The answer's header block and body, on a connection that is open.
Outcome<ControlAnswer> readAnswer(CTcpSocket& socket, const RequestFormat& request,
                                  const ExchangeOptions& options) {
  Outcome<std::string> headers =
      readHeaderBlock(socket, kHeaderTerminator, request.headerTimeoutMs);
  if (!headers) {
    return failedAt(answerStep(request.method), request.method, std::move(headers).failure());
  }
  const auto status = answerStatus(*headers, request.versionToken);
  if (status != kStatusOk) {
    return statusFailure(request.method, *headers, request.versionToken, status);
  }
  ControlAnswer answer{std::move(*headers), {}};
  if (!options.body) return answer;
  Outcome<std::vector<uint8_t>> body = readAnswerBody(socket, answer.headers, *options.body);
  if (!body) return failedAt(answerStep(request.method), request.method, std::move(body).failure());
  answer.body = std::move(*body);
  return answer;
}

}  // namespace

Outcome<std::vector<uint8_t>> readAnswerBody(ByteSource& source, std::string_view headers,
                                             const BodyRule& rule) {
  const int64_t length = contentLength(headers, rule.length);
  if (length < rule.minBytes || length > static_cast<int64_t>(rule.maxBytes)) {
    return brokenAnswer("Content-Length " + std::to_string(length) + " outside " +
                        std::to_string(rule.minBytes) + " to " + std::to_string(rule.maxBytes));
  }
  const auto total = static_cast<std::size_t>(length);
  std::vector<uint8_t> body;
  while (body.size() < total) {
    const std::size_t start = body.size();
    body.resize(start + std::min(kBodyStepBytes, total - start));
    Outcome<void> read = source.receiveExact(std::span(body).subspan(start), kBodyReceiveTimeoutMs);
    if (!read) {
      Failure failure = std::move(read).failure();
      failure.text += " in the body of " + std::to_string(total) + " bytes";
      return failure;
    }
  }
  return body;
}

CControlClient::Target CControlClient::begin(const std::string& url) {
  MutexLock lock(mutex_);
  url_ = url;
  hostFromUrl(url_, host_);
  return targetHeld();
}

CControlClient::Target CControlClient::storedTarget() const {
  MutexLock lock(mutex_);
  return targetHeld();
}

CControlClient::Target CControlClient::targetHeld() const {
  return {url_, host_, port_, clientGuid_};
}

std::string CControlClient::format(const Target& target, const RequestFormat& request,
                                   std::initializer_list<FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(target.url)};
  {
    MutexLock lock(mutex_);
    arguments.emplace_back(sequence_++);
  }
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return formatRequest(request.text, arguments);
}

Outcome<ControlAnswer> CControlClient::exchange(const Target& target, const RequestFormat& request,
                                                std::initializer_list<FormatArgument> rest,
                                                const ExchangeOptions& options) {
  const auto failed = [&](Failure failure) {
    logInfo(kLogTag, target.url, ": ", failure.describe());
    return failure;
  };
  CTcpSocket socket;
  Outcome<void> connected = socket.connectBlocking(target.host, target.port);
  if (!connected && options.withoutConnection == WithoutConnection::kEndAtOnce) {
    return failed(inRequest(request.method, std::move(connected).failure()));
  }
  Outcome<void> sent = socket.sendText(format(target, request, rest));
  // A request that went on without a connection failed for want of it.
  if (!connected) return failed(inRequest(request.method, std::move(connected).failure()));
  if (!sent) {
    return failed(failedAt(requestStep(request.method), request.method, std::move(sent).failure()));
  }
  Outcome<ControlAnswer> answer = [&] {
    const CAnswerWaitNotice::AnswerWait wait(target.host, target.port, request.method);
    return readAnswer(socket, request, options);
  }();
  if (!answer) return failed(std::move(answer).failure());
  logDebug(kLogTag, request.method, " ", target.url, ": status 200");
  return answer;
}

void CControlClient::reset() {
  MutexLock lock(mutex_);
  sequence_ = 0;
  host_.clear();
  url_.clear();
  port_ = kDefaultRecorderPort;
}

void CControlClient::setPort(uint16_t port) {
  MutexLock lock(mutex_);
  port_ = port;
}

void CControlClient::setClientGuid(const std::string& guid) {
  MutexLock lock(mutex_);
  clientGuid_ = guid;
}

int32_t CControlClient::nextSequence() const {
  MutexLock lock(mutex_);
  return sequence_;
}

}  // namespace pocketeye
