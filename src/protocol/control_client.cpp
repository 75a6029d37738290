#include "protocol/control_client.h"

#include <vector>

#include "protocol/framing.h"

namespace pocketeye {

CControlClient::Request::Request(CControlClient& client) : lock_(client.mutex_), client_(&client) {}

std::string CControlClient::Request::format(const RequestFormat& request,
                                            std::initializer_list<FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(url()), client_->sequence_++};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return formatRequest(request.text, arguments);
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
