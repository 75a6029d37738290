#include "stream_handler.h"

#include <stdexcept>

#include "media_connection.h"
#include "media_packet.h"
#include "media_streamer.h"
#include "packet_writer.h"
#include "stream_target.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kNotFound = 404;
constexpr int32_t kInternalError = 500;
constexpr int32_t kSessionNotFound = 454;

// The switches the request sets; a header left out keeps its switch as it is.
MediaSwitches switchesOf(const ZaspRequest& request, MediaSwitches current) {
  const auto audio = request.numberHeader("EnableAudio");
  const auto video = request.numberHeader("EnableVideo");
  if (audio) current.audio = *audio != 0;
  if (video) current.video = *video != 0;
  return current;
}

ZaspAnswer sessionAnswer(const ZaspRequest& request, uint32_t session) {
  ZaspAnswer answer(request.version(), kStatusOk);
  answer.add("Session", int64_t{session});
  return answer;
}

}  // namespace

void StreamHandler::handleDescribe(RequestContext& context) const {
  const auto target = acceptedTarget(context);
  if (!target) return;
  const StreamSettings& stream = target->camera->streamFor(target->profile);
  std::vector<uint8_t> description =
      media::streamDescription(stream.describedTag(), stream.size, stream.descriptionLength);
  ZaspAnswer answer(context.request().version(), kStatusOk);
  answer.add("Content-Length", static_cast<int64_t>(description.size()));
  answer.setBody(std::move(description));
  context.answer(answer);
}

void StreamHandler::handleSetup(RequestContext& context) const {
  const auto target = acceptedTarget(context);
  if (!target) return;
  const StreamSettings& stream = target->camera->streamFor(target->profile);
  const MediaOutage::Clock::time_point now = MediaOutage::Clock::now();
  if (const auto refusal = setupRefusal(context.request(), *target, now))
    return context.answer(*refusal);
  serveMedia(context, stream, target->camera->id, now);
}

void StreamHandler::handlePlay(RequestContext& context) const {
  const auto stream = namedStream(context);
  if (!stream) return;
  stream->play();
  context.answer(sessionAnswer(context.request(), *context.request().numberHeader("Session")));
}

void StreamHandler::handleEnableAudioVideo(RequestContext& context) const {
  const auto stream = namedStream(context);
  if (!stream) return;
  stream->switchMedia(switchesOf(context.request(), stream->switches()));
  context.answer(ZaspAnswer(context.request().version(), kStatusOk));
}

std::optional<StreamTarget> StreamHandler::acceptedTarget(RequestContext& context) const {
  StreamTarget target = StreamTarget::ofUrl(config_, context.request().url());
  if (target.camera != nullptr) return target;
  context.answer(ZaspAnswer(context.request().version(), kNotFound));
  return std::nullopt;
}

std::shared_ptr<StreamControl> StreamHandler::namedStream(RequestContext& context) const {
  const auto number = context.request().numberHeader("Session");
  auto stream = number ? sessions_.find(*number) : nullptr;
  if (!stream) context.answer(ZaspAnswer(context.request().version(), kSessionNotFound));
  return stream;
}

// A SETUP the outage turns away still counts as one of the camera's.
std::optional<ZaspAnswer> StreamHandler::setupRefusal(const ZaspRequest& request,
                                                      const StreamTarget& target,
                                                      MediaOutage::Clock::time_point now) const {
  const uint32_t setupNumber = setups_.count(target.camera->id);
  if (const auto status = outage_.refusal(now)) return ZaspAnswer(request.version(), *status);
  const StreamFaults& faults = target.camera->streamFor(target.profile).faults;
  if (const auto status = faults.setupRefusal(setupNumber))
    return ZaspAnswer(request.version(), *status);
  return std::nullopt;
}

void StreamHandler::serveMedia(RequestContext& context, const StreamSettings& stream,
                               uint32_t cameraId, MediaOutage::Clock::time_point setUpAt) const {
  const ZaspRequest& request = context.request();
  std::unique_ptr<MediaStreamer> streamer;
  try {
    streamer = std::make_unique<MediaStreamer>(stream, cameraId);
  } catch (const std::runtime_error& error) {
    return context.answer(ZaspAnswer(request.version(), kInternalError), {{"error", error.what()}});
  }
  // Opened before the answer goes out, so that the client's PLAY finds it.
  const auto [session, control] = sessions_.open(switchesOf(request, MediaSwitches{}));
  context.answer(sessionAnswer(request, session), {{"streamSession", session}});
  MediaConnection connection(context.socket(), *control, context.log(), session,
                             outage_.dropTime(setUpAt));
  PacketWriter writer(connection, stream, session);
  try {
    streamer->run(connection, *control, writer);
  } catch (const std::runtime_error& error) {
    connection.logClose(std::string("encoding failed: ") + error.what());
  }
}

}  // namespace pocketeye::recorder_sim
