#include "profiles_handler.h"

#include "base/code_page.h"
#include "profile_text.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;

}  // namespace

void ProfilesHandler::handle(RequestContext& context) const {
  const std::string body = toDeviceText(profileText(config_.cameras));
  ZaspAnswer answer(context.request().version(), kStatusOk);
  answer.add("Content-Length", static_cast<int64_t>(body.size()));
  answer.setBody(std::vector<uint8_t>(body.begin(), body.end()));
  context.answer(answer);
}

}  // namespace pocketeye::recorder_sim
