#include "protocol/control_client.h"

#include <vector>

#include "net/tcp_socket.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;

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

std::vector<uint8_t> readBody(CTcpSocket& socket, std::string_view headers, const BodyRule& rule) {
  const int64_t length = contentLength(headers, rule.length);
  if (length < rule.minBytes || length > static_cast<int64_t>(rule.maxBytes)) {
    throw ProtocolError("answer body length out of bounds");
  }
  std::vector<uint8_t> body(static_cast<std::size_t>(length));
  socket.receiveExact(body, kBodyReceiveTimeoutMs);
  return body;
}

}  // namespace

CControlClient::Request::Request(CControlClient& client) : lock_(client.mutex_), client_(&client) {}

std::string CControlClient::Request::format(const RequestFormat& request,
                                            std::initializer_list<FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(url()), client_->sequence_++};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return formatRequest(request.text, arguments);
}

std::optional<ControlAnswer> CControlClient::Request::exchange(
    const RequestFormat& request, std::initializer_list<FormatArgument> rest,
    const ExchangeOptions& options) {
  try {
    CTcpSocket socket;
    socket.connectBlocking(host(), port());
    if (!socket.isOpen() && options.withoutConnection == WithoutConnection::kEndAtOnce) {
      return std::nullopt;
    }
    socket.sendText(format(request, rest));
    ControlAnswer answer;
    answer.headers = readHeaderBlock(socket, kHeaderTerminator, request.headerTimeoutMs);
    if (answerStatus(answer.headers, request.versionToken) != kStatusOk) return std::nullopt;
    if (options.body) answer.body = readBody(socket, answer.headers, *options.body);
    return answer;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

CControlClient::Request CControlClient::begin(const std::string& url) {
  Request request(*this);
  url_ = url;
  hostFromUrl(url_, host_);
  return request;
}

CControlClient::Request CControlClient::beginWithStoredUrl() {
  return Request(*this);
}

void CControlClient::reset() {
  std::lock_guard lock(mutex_);
  sequence_ = 0;
  host_.clear();
  url_.clear();
  port_ = kDefaultPort;
}

void CControlClient::setPort(uint16_t port) {
  std::lock_guard lock(mutex_);
  port_ = port;
}

void CControlClient::setClientGuid(const std::string& guid) {
  std::lock_guard lock(mutex_);
  clientGuid_ = guid;
}

int32_t CControlClient::nextSequence() const {
  std::lock_guard lock(mutex_);
  return sequence_;
}

}  // namespace pocketeye
