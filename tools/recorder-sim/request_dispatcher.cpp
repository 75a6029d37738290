#include "request_dispatcher.h"

#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kBadRequest = 400;

}  // namespace

void RequestDispatcher::add(const std::string& method, Handler handler) {
  handlers_[method] = std::move(handler);
}

void RequestDispatcher::dispatch(RequestContext& context) const {
  const auto found = handlers_.find(context.request().method());
  if (found != handlers_.end()) return found->second(context);
  context.answer(ZaspAnswer(kVersion1Token, kBadRequest));
}

}  // namespace pocketeye::recorder_sim
