#pragma once

#include <stdexcept>

namespace pocketeye {

// A send, receive or wait failure of a connection, carrying errno at the moment it happened
// (ETIMEDOUT for a receive time-out, ECONNRESET for a peer that closed).
class SocketError : public std::runtime_error {
 public:
  explicit SocketError(int error);
  int error() const { return error_; }

 private:
  int error_;
};

}  // namespace pocketeye
