#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media_connection.h"
#include "packet_writer.h"
#include "stream_config.h"
#include "stream_control.h"
#include "tone_encoder.h"
#include "video_encoder.h"

namespace pocketeye::recorder_sim {

// One camera's live stream on one media connection, on that connection's thread: after PLAY,
// pictures of the moving pattern at the frame rate and audio blocks of the tone, paced by the
// wall clock, as the client switches them; description packets when the picture size changes
// and as repeats. Made before the SETUP answer, so that encoders that cannot be made refuse the
// set-up; they are freed with the streamer.
class MediaStreamer {
 public:
  using Clock = MediaConnection::Clock;

  // Throws std::runtime_error when an encoder cannot be made.
  MediaStreamer(const StreamSettings& settings, uint32_t cameraId);

  // Returns when the connection has ended (the client closed it, it broke, a fault or the
  // outage closed it, or the recorder stops). Throws std::runtime_error when encoding fails.
  void run(MediaConnection& connection, StreamControl& control, PacketWriter& writer);

 private:
  bool waitForPlay(MediaConnection& connection, StreamControl& control);
  void startClock();
  void applySwitches(MediaSwitches switches);
  // The time of the next thing to send; nothing when nothing is due ever (all switched off).
  std::optional<Clock::time_point> nextEvent() const;
  // Sends what is due; false once the connection has ended.
  bool sendDue(PacketWriter& writer);
  bool sendDescription(PacketWriter& writer);
  bool sendPicture(PacketWriter& writer, Clock::time_point now);
  bool sendAudio(PacketWriter& writer);
  void appendAudio(std::vector<uint8_t>& payload);
  bool sendsAudioAlone() const;
  void changeSize();
  media::FrameType frameType(bool key) const;
  // The coded picture as its headers claim it, when the stream claims another size.
  std::vector<uint8_t> claimedPicture(std::vector<uint8_t> coded) const;
  uint32_t millisecondsPlayed() const;
  // Microseconds of the steady clock, as every process of the machine reads it.
  static int64_t sinceBoot(Clock::time_point time);

  const StreamSettings& settings_;
  uint32_t cameraId_;
  PictureSize size_;
  std::unique_ptr<VideoEncoder> video_;
  std::unique_ptr<ToneEncoder> tone_;  // only for a camera with a microphone
  MediaSwitches switches_;
  uint64_t frame_ = 0;
  bool forceKey_ = false;
  Clock::time_point started_;
  Clock::time_point nextPicture_;
  Clock::time_point nextAudio_;
  Clock::time_point nextRepeat_;
  std::optional<Clock::time_point> sizeChangeAt_;
};

}  // namespace pocketeye::recorder_sim
