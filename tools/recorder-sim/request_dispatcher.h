#pragma once

#include <functional>
#include <map>
#include <string>

#include "request_context.h"

namespace pocketeye::recorder_sim {

// What becomes of a connection once its request has been answered.
enum class AfterAnswer {
  kClose,
  // The client keeps the connection (the login's pushed-text offer): hold it until it closes.
  kHoldUntilClientCloses,
};

// Hands each request to the handler of its method. Every request is logged, answered or not
// understood: an unknown method gets "400 Bad Request".
class RequestDispatcher {
 public:
  using Handler = std::function<AfterAnswer(RequestContext&)>;

  void add(const std::string& method, Handler handler);
  AfterAnswer dispatch(RequestContext& context) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace pocketeye::recorder_sim
