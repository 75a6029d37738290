#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>

#include "protocol/request_format.h"

namespace pocketeye {

// Numbers and addresses the control requests of one session. A request holds the client for
// its whole length, so the user-interface thread and the pin-state poller never interleave.
class CControlClient {
 public:
  static constexpr uint16_t kDefaultPort = 5150;

  // The client, locked for one request.
  class Request {
   public:
    const std::string& url() const { return client_->url_; }
    const std::string& host() const { return client_->host_; }
    uint16_t port() const { return client_->port_; }
    const std::string& clientGuid() const { return client_->clientGuid_; }

    // The request text with the URL and the next sequence number as its first two fields.
    std::string format(const RequestFormat& request, std::initializer_list<FormatArgument> rest);

   private:
    friend class CControlClient;
    explicit Request(CControlClient& client);

    std::unique_lock<std::mutex> lock_;
    CControlClient* client_;
  };

  // Stores the URL and its host, then holds the client.
  Request begin(const std::string& url);
  // Holds the client with the URL and host of the previous request.
  Request beginWithStoredUrl();

  // Counter 0, host and URL empty, port 5150: a new connection's state.
  void reset();
  void setPort(uint16_t port);
  void setClientGuid(const std::string& guid);
  int32_t nextSequence() const;

 private:
  mutable std::mutex mutex_;
  // All guarded by mutex_.
  int32_t sequence_ = 0;
  std::string host_;
  std::string url_;
  uint16_t port_ = kDefaultPort;
  std::string clientGuid_;
};

}  // namespace pocketeye
