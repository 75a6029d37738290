#include "logout_handler.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;

}  // namespace

void LogoutHandler::handle(RequestContext& context) {
  const ZaspRequest& request = context.request();
  // Unchecked session numbers may name no session; the logout succeeds all the same.
  if (const auto number = request.numberHeader("User-Session-No")) sessions_.end(*number);
  context.answer(ZaspAnswer(request.version(), kStatusOk));
}

}  // namespace pocketeye::recorder_sim
