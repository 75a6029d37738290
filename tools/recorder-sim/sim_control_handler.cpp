#include "sim_control_handler.h"

#include <optional>
#include <string>

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kBadRequest = 400;

// A switch's new position: nothing when the header is left out; kInvalid for another value.
enum class Position { kLeftOut, kOn, kOff, kInvalid };

Position positionOf(const ZaspRequest& request, const char* name) {
  const std::optional<std::string> value = request.header(name);
  if (!value) return Position::kLeftOut;
  if (*value == "on") return Position::kOn;
  if (*value == "off") return Position::kOff;
  return Position::kInvalid;
}

}  // namespace

void SimControlHandler::handle(RequestContext& context) const {
  const ZaspRequest& request = context.request();
  const Position outage = positionOf(request, "Media-Outage");
  const Position stall = positionOf(request, "Media-Stall");
  const bool named = outage != Position::kLeftOut || stall != Position::kLeftOut;
  if (!named || outage == Position::kInvalid || stall == Position::kInvalid)
    return context.answer(ZaspAnswer(request.version(), kBadRequest));
  if (outage != Position::kLeftOut) {
    outage_.setSwitchedOn(outage == Position::kOn);
    if (outage == Position::kOn) sessions_.dropAll();
  }
  if (stall != Position::kLeftOut) sessions_.setStalled(stall == Position::kOn);
  context.answer(ZaspAnswer(request.version(), kStatusOk));
}

}  // namespace pocketeye::recorder_sim
