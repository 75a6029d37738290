#pragma once

#include <memory>
#include <optional>

#include "media_outage.h"
#include "recorder_config.h"
#include "request_context.h"
#include "setup_counts.h"
#include "stream_control.h"
#include "stream_sessions.h"
#include "stream_target.h"

namespace pocketeye::recorder_sim {

// The stream requests, addressed to a camera by its stream URL as the PTZ requests are: the
// profile name at its end picks the stream. DESCRIBE answers the stream description; SETUP
// opens a stream session and keeps its connection as the media connection, serving the stream
// on it until it ends; PLAY starts the stream that "Session:" names, ENABLEAUDIOVIDEO switches
// its audio and video.
class StreamHandler {
 public:
  StreamHandler(const RecorderConfig& config, StreamSessions& sessions, const MediaOutage& outage,
                SetupCounts& setups)
      : config_(config), sessions_(sessions), outage_(outage), setups_(setups) {}

  void handleDescribe(RequestContext& context) const;
  void handleSetup(RequestContext& context) const;
  void handlePlay(RequestContext& context) const;
  void handleEnableAudioVideo(RequestContext& context) const;

 private:
  // The camera and profile of the request's URL, or nothing after answering 404.
  std::optional<StreamTarget> acceptedTarget(RequestContext& context) const;
  // The stream that "Session:" names, or nothing after answering 454.
  std::shared_ptr<StreamControl> namedStream(RequestContext& context) const;
  // The answer that turns the SETUP away at this time, or nothing.
  std::optional<ZaspAnswer> setupRefusal(const ZaspRequest& request, const StreamTarget& target,
                                         MediaOutage::Clock::time_point now) const;
  void serveMedia(RequestContext& context, const StreamSettings& stream, uint32_t cameraId,
                  MediaOutage::Clock::time_point setUpAt) const;

  const RecorderConfig& config_;
  StreamSessions& sessions_;
  const MediaOutage& outage_;
  SetupCounts& setups_;
};

}  // namespace pocketeye::recorder_sim
