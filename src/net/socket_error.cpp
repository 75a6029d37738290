#include "net/socket_error.h"

#include <cstring>
#include <string>

namespace pocketeye {

SocketError::SocketError(int error)
    : std::runtime_error(std::string("connection failed: ") + std::strerror(error)),
      error_(error) {}

}  // namespace pocketeye
