#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace pocketeye {

// The failure records of requests, named by the request's method: "USERLOGIN request" for
// what went wrong while sending it, "USERLOGIN answer" for its answer.
std::string requestStep(std::string_view method);
std::string answerStep(std::string_view method);

// The cause, a transport or protocol failure on the way, as the failure of the request's step.
Failure failedAt(std::string step, std::string_view method, Failure cause);
// The cause, which names its own step (a connect), as the request's failure.
Failure inRequest(std::string_view method, Failure cause);

// An answer whose status is not the one the request needs: "status 404 Not Found" with the
// reason phrase the recorder sent, or a broken answer, "no ZASP/1.0 status", when the token or
// its number is missing.
Failure statusFailure(std::string_view method, std::string_view headers,
                      std::string_view versionToken, std::optional<int32_t> status);

}  // namespace pocketeye
