#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace pocketeye {

// The failure records of requests, named by the request's method: "USERLOGIN request" for
// what went wrong while sending it, "USERLOGIN answer" for its answer.
std::string requestStep(std::string_view method);
std::string answerStep(std::string_view method);

// A transport or protocol error on the way: errno from a SocketError, the error's text.
Failure failureOf(std::string step, const std::exception& error);

// An answer whose status is not the one the request needs: "status 404 Not Found" with the
// reason phrase the recorder sent, or "no ZASP/1.0 status" when the token or its number is
// missing.
Failure statusFailure(std::string_view method, std::string_view headers,
                      std::string_view versionToken, std::optional<int32_t> status);

}  // namespace pocketeye
