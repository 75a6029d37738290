#include "media_streamer.h"

#include "annex_b.h"
#include "claimed_size.h"

namespace pocketeye::recorder_sim {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

VideoCodec videoCodecOf(const std::string& tag) {
  if (tag == "H264") return VideoCodec::kH264;
  if (tag == "ZAMJ") return VideoCodec::kMjpeg;
  return VideoCodec::kMpeg4;
}

VideoFormat videoFormat(const StreamSettings& settings, PictureSize size, uint32_t cameraId) {
  return {videoCodecOf(settings.codec), size,    settings.frameRate, settings.keyIntervalMs,
          settings.x264Preset,          cameraId};
}

nanoseconds pictureInterval(const StreamSettings& settings) {
  return nanoseconds(1'000'000'000 / settings.frameRate);
}

uint32_t pictureIntervalMs(const StreamSettings& settings) {
  return (1000 + settings.frameRate / 2) / settings.frameRate;
}

// The next time of a periodic send; a sender that fell a whole period behind starts afresh
// rather than catching up in a burst.
void advance(MediaStreamer::Clock::time_point& next, nanoseconds period,
             MediaStreamer::Clock::time_point now) {
  next += period;
  if (next + period < now) next = now;
}

void takeEarlier(std::optional<MediaStreamer::Clock::time_point>& earliest,
                 MediaStreamer::Clock::time_point candidate) {
  if (!earliest || candidate < *earliest) earliest = candidate;
}

}  // namespace

MediaStreamer::MediaStreamer(const StreamSettings& settings, uint32_t cameraId)
    : settings_(settings),
      cameraId_(cameraId),
      size_(settings.size),
      video_(std::make_unique<VideoEncoder>(videoFormat(settings, size_, cameraId))),
      tone_(settings.audio ? std::make_unique<ToneEncoder>() : nullptr) {}

void MediaStreamer::run(MediaConnection& connection, StreamControl& control, PacketWriter& writer) {
  if (!waitForPlay(connection, control)) return;
  startClock();
  switches_ = control.switches();
  if (settings_.descriptionFirst && !sendDescription(writer)) return;
  while (true) {
    // A stall is video and audio switched off, and no descriptions either.
    const bool stalled = control.stalled();
    applySwitches(stalled ? MediaSwitches{false, false} : control.switches());
    if (!connection.waitUntil(stalled ? std::nullopt : nextEvent())) return;
    if (!stalled && !sendDue(writer)) return;
  }
}

bool MediaStreamer::waitForPlay(MediaConnection& connection, StreamControl& control) {
  while (!control.playing()) {
    if (!connection.waitUntil(std::nullopt)) return false;
  }
  return true;
}

void MediaStreamer::startClock() {
  started_ = Clock::now();
  nextPicture_ = started_;
  nextAudio_ = started_;
  nextRepeat_ = started_ + milliseconds(settings_.descriptionRepeatMs);
  if (settings_.sizeChangeAfterMs)
    sizeChangeAt_ = started_ + milliseconds(*settings_.sizeChangeAfterMs);
}

void MediaStreamer::applySwitches(MediaSwitches switches) {
  const Clock::time_point now = Clock::now();
  // A picture stream that resumes starts with a key picture; the client may have lost its own.
  if (switches.video && !switches_.video) {
    nextPicture_ = now;
    forceKey_ = true;
  }
  if (switches.audio && !switches_.audio) nextAudio_ = now;
  switches_ = switches;
}

std::optional<MediaStreamer::Clock::time_point> MediaStreamer::nextEvent() const {
  std::optional<Clock::time_point> next = sizeChangeAt_;
  if (settings_.descriptionRepeatMs > 0) takeEarlier(next, nextRepeat_);
  if (switches_.video) takeEarlier(next, nextPicture_);
  if (sendsAudioAlone()) takeEarlier(next, nextAudio_);
  return next;
}

bool MediaStreamer::sendDue(PacketWriter& writer) {
  const Clock::time_point now = Clock::now();
  if (sizeChangeAt_ && now >= *sizeChangeAt_) {
    sizeChangeAt_.reset();
    changeSize();
    return sendDescription(writer);
  }
  if (settings_.descriptionRepeatMs > 0 && now >= nextRepeat_) {
    advance(nextRepeat_, milliseconds(settings_.descriptionRepeatMs), now);
    return sendDescription(writer);
  }
  if (switches_.video && now >= nextPicture_) return sendPicture(writer, now);
  if (sendsAudioAlone() && now >= nextAudio_) return sendAudio(writer);
  return true;
}

bool MediaStreamer::sendDescription(PacketWriter& writer) {
  const std::vector<uint8_t> description =
      media::streamDescription(settings_.describedTag(), size_, settings_.descriptionLength);
  return writer.sendDescription(description, millisecondsPlayed());
}

bool MediaStreamer::sendPicture(PacketWriter& writer, Clock::time_point now) {
  const auto picture = video_->encode(frame_++, forceKey_);
  forceKey_ = false;
  advance(nextPicture_, pictureInterval(settings_), now);
  if (!picture) return true;
  std::vector<uint8_t> payload;
  const bool stamped = settings_.sendTimes && videoCodecOf(settings_.codec) == VideoCodec::kH264;
  media::appendFrameChunk(
      payload, frameType(picture->key), pictureIntervalMs(settings_),
      claimedPicture(stamped ? withSendTime(picture->data, frame_ - 1, sinceBoot(Clock::now()))
                             : picture->data));
  if (settings_.audioWithPicture && tone_ && switches_.audio) {
    while (nextAudio_ <= now)
      appendAudio(payload);
  }
  return writer.sendMedia(media::PacketKind::kPicture, std::move(payload), millisecondsPlayed());
}

bool MediaStreamer::sendAudio(PacketWriter& writer) {
  std::vector<uint8_t> payload;
  appendAudio(payload);
  return writer.sendMedia(media::PacketKind::kAudio, std::move(payload), millisecondsPlayed());
}

void MediaStreamer::appendAudio(std::vector<uint8_t>& payload) {
  media::appendFrameChunk(payload, media::FrameType::kAudio, ToneEncoder::kBlockMs,
                          tone_->nextBlock());
  advance(nextAudio_, milliseconds(ToneEncoder::kBlockMs), Clock::now());
}

bool MediaStreamer::sendsAudioAlone() const {
  return tone_ && switches_.audio && !(settings_.audioWithPicture && switches_.video);
}

void MediaStreamer::changeSize() {
  size_ = *settings_.sizeChangeTo;
  video_ = std::make_unique<VideoEncoder>(videoFormat(settings_, size_, cameraId_));
  nextPicture_ = Clock::now();
}

std::vector<uint8_t> MediaStreamer::claimedPicture(std::vector<uint8_t> coded) const {
  if (!settings_.claimedSize) return coded;
  if (videoCodecOf(settings_.codec) == VideoCodec::kH264)
    return withClaimedH264Size(coded, *settings_.claimedSize);
  return withClaimedJpegSize(coded, *settings_.claimedSize);
}

media::FrameType MediaStreamer::frameType(bool key) const {
  // Every Motion JPEG picture stands alone, and is still sent as an ordinary picture.
  const bool whole = videoCodecOf(settings_.codec) == VideoCodec::kMjpeg;
  if (settings_.turned && (key || whole)) return media::FrameType::kTurnedKeyPicture;
  return key && !whole ? media::FrameType::kKeyPicture : media::FrameType::kPicture;
}

int64_t MediaStreamer::sinceBoot(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

uint32_t MediaStreamer::millisecondsPlayed() const {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count());
}

}  // namespace pocketeye::recorder_sim
