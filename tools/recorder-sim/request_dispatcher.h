#pragma once

#include <functional>
#include <map>
#include <string>

#include "request_context.h"

namespace pocketeye::recorder_sim {

// Hands each request to the handler of its method. Every request is logged, answered or not
// understood: an unknown method gets "400 Bad Request". The connection closes when the handler
// returns.
class RequestDispatcher {
 public:
  using Handler = std::function<void(RequestContext&)>;

  void add(const std::string& method, Handler handler);
  void dispatch(RequestContext& context) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace pocketeye::recorder_sim
