#include "protocol/control_client.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "net/byte_source.h"
#include "net/socket_error.h"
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

}  // namespace

std::vector<uint8_t> readAnswerBody(ByteSource& source, std::string_view headers,
                                    const BodyRule& rule) {
  const int64_t length = contentLength(headers, rule.length);
  if (length < rule.minBytes || length > static_cast<int64_t>(rule.maxBytes)) {
    throw ProtocolError("Content-Length " + std::to_string(length) + " outside " +
                        std::to_string(rule.minBytes) + " to " + std::to_string(rule.maxBytes));
  }
  const auto total = static_cast<std::size_t>(length);
  std::vector<uint8_t> body;
  while (body.size() < total) {
    const std::size_t start = body.size();
    body.resize(start + std::min(kBodyStepBytes, total - start));
    try {
      source.receiveExact(std::span(body).subspan(start), kBodyReceiveTimeoutMs);
    } catch (const SocketError& error) {
      throw SocketError(error.error(), std::string(error.what()) + " in the body of " +
                                           std::to_string(total) + " bytes");
    }
  }
  return body;
}

CControlClient::Request::Request(CControlClient& client)
    : lock_(client.mutex_.native()), client_(&client) {}

std::string CControlClient::Request::format(const RequestFormat& request,
                                            std::initializer_list<FormatArgument> rest) {
  held();
  return client_->formatHeld(client_->url_, request, std::span(rest.begin(), rest.size()));
}

std::optional<ControlAnswer> CControlClient::Request::exchange(
    const RequestFormat& request, std::initializer_list<FormatArgument> rest,
    const ExchangeOptions& options) {
  ControlOutcome outcome = run(
      host(), port(), [&] { return format(request, rest); }, request, options);
  if (outcome.answer) {
    logDebug(kLogTag, request.method, " ", url(), ": status 200");
    succeed();
  } else {
    fail(std::move(outcome.failure));
  }
  return std::move(outcome.answer);
}

ControlOutcome CControlClient::exchangeBesideOthers(const RequestFormat& request,
                                                    std::vector<FormatArgument> rest,
                                                    const ExchangeOptions& options) {
  std::string host;
  std::string url;
  uint16_t port = kDefaultRecorderPort;
  {
    MutexLock lock(mutex_);
    host = host_;
    url = url_;
    port = port_;
  }
  ControlOutcome outcome = run(
      host, port,
      [&] {
        MutexLock lock(mutex_);
        return formatHeld(url, request, rest);
      },
      request, options);
  if (!outcome.answer) logInfo(kLogTag, url, ": ", outcome.failure.describe());
  return outcome;
}

ControlOutcome CControlClient::run(const std::string& host, uint16_t port, const Formatter& format,
                                   const RequestFormat& request, const ExchangeOptions& options) {
  CTcpSocket socket;
  socket.connectBlocking(host, port);
  if (!socket.isOpen() && options.withoutConnection == WithoutConnection::kEndAtOnce)
    return {std::nullopt, socket.connectFailure()};
  std::string step = requestStep(request.method);
  try {
    socket.sendText(format());
    step = answerStep(request.method);
    const CAnswerWaitNotice::AnswerWait wait(host, port, request.method);
    ControlAnswer answer;
    answer.headers = readHeaderBlock(socket, kHeaderTerminator, request.headerTimeoutMs);
    const auto status = answerStatus(answer.headers, request.versionToken);
    if (status != kStatusOk) {
      return {std::nullopt,
              statusFailure(request.method, answer.headers, request.versionToken, status)};
    }
    if (options.body) answer.body = readAnswerBody(socket, answer.headers, *options.body);
    return {std::move(answer), {}};
  } catch (const std::exception& error) {
    // A request that went on without a connection failed for want of it.
    return {std::nullopt, socket.isOpen() ? failureOf(step, error) : socket.connectFailure()};
  }
}

std::string CControlClient::formatHeld(const std::string& url, const RequestFormat& request,
                                       std::span<const FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(url), sequence_++};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return formatRequest(request.text, arguments);
}

void CControlClient::Request::fail(Failure failure) {
  logInfo(kLogTag, url(), ": ", failure.describe());
  held();
  client_->lastFailure_ = std::move(failure);
}

void CControlClient::Request::succeed() {
  held();
  client_->lastFailure_ = {};
}

CControlClient::Request CControlClient::begin(const std::string& url) {
  Request request(*this);
  mutex_.assertHeld();  // by the request
  url_ = url;
  hostFromUrl(url_, host_);
  return request;
}

CControlClient::Request CControlClient::beginWithStoredUrl() {
  return Request(*this);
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

Failure CControlClient::lastFailure() const {
  MutexLock lock(mutex_);
  return lastFailure_;
}

}  // namespace pocketeye
