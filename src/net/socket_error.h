#pragma once

#include <cstdint>
#include <string>

#include "base/failure.h"
#include "base/system_error_text.h"

namespace pocketeye {

// The failures of a connection's send, receive or wait, each carrying errno at the moment it
// happened (ETIMEDOUT for a receive time-out, ECONNRESET for a peer that closed) and a short
// text for the user, such as "connection reset by peer" or "no data for 5 s". Their step is
// left to the request that was under way.
namespace socket_failure {

// The system's text for the error.
Failure ofError(int error);
Failure ofError(int error, std::string text);
Failure closedByPeer();
Failure timedOut(uint32_t timeoutMs);
// ETIMEDOUT: the peer did not take all the bytes within that time.
Failure sendTimedOut(uint32_t timeoutMs);
// ECANCELED: a stop was asked for while the connection waited (CCancelScope).
Failure cancelled();

}  // namespace socket_failure

// "5 s", "60 s", "250 ms".
std::string durationText(uint32_t milliseconds);

}  // namespace pocketeye
