#include "recording/clip_recorder.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "media/h264_size_probe.h"
#include "media/jpeg_size_probe.h"
#include "media/mpeg4_size_probe.h"
#include "recording/codec_headers.h"

namespace pocketeye {

namespace {

constexpr std::size_t kSamplesPerCodeByte = 2;

std::optional<PictureSize> probedSize(CarriedCodec codec, std::span<const uint8_t> picture) {
  switch (codec) {
    case CarriedCodec::kH264:
      return probeH264PictureSize(picture);
    case CarriedCodec::kMpeg4:
      return probeMpeg4PictureSize(picture);
    case CarriedCodec::kJpeg:
      break;
  }
  return probeJpegPictureSize(picture);
}

}  // namespace

CClipRecorder::CClipRecorder(CCameraFeed::TargetSource target, uint32_t reopenPeriodMs,
                             std::optional<int64_t> lengthMs)
    : lengthMs_(lengthMs), feed_(std::move(target), *this, canCarry, reopenPeriodMs) {}

CClipRecorder::~CClipRecorder() {
  stop();
}

bool CClipRecorder::create(const std::filesystem::path& file) {
  MutexLock lock(mutex_);
  if (writer_.create(file)) return true;
  status_.writeFailure = writer_.failure();
  return false;
}

void CClipRecorder::start() {
  feed_.startFeed();
}

bool CClipRecorder::stop() {
  feed_.stopFeed();
  MutexLock lock(mutex_);
  // A clip shorter than the wait for audio still gets what it held.
  if (!writer_.begun() && !held_.empty()) beginWhenReady(true);
  writer_.finish();
  checkWriter();
  return status_.writeFailure.empty();
}

CClipRecorder::Status CClipRecorder::status() const {
  MutexLock lock(mutex_);
  return status_;
}

void CClipRecorder::onStreamDescription(const StreamDescription& description) {
  MutexLock lock(mutex_);
  streamCodec_ = carriedCodecOf(description.codecTag());
  describedWidth_ = description.width();
  describedHeight_ = description.height();
  // A stream opened again starts anew: at a key picture, with fresh audio state.
  awaitingKey_ = true;
  audioDecoder_.reset();
}

void CClipRecorder::onCodedFrame(const CodedFrame& frame) {
  MutexLock lock(mutex_);
  if (status_.complete || !status_.writeFailure.empty()) return;
  if (frame.isAudio()) {
    audioSeen_ = true;
    takeAudio(frame);
  } else if (frame.isPicture()) {
    takePicture(frame);
  }
}

void CClipRecorder::takePicture(const CodedFrame& frame) {
  // The track keeps the codec it began with: pictures of another are not its own.
  if (!streamCodec_ || (trackCodec_ && *trackCodec_ != *streamCodec_)) return;
  // Every Motion JPEG picture stands alone, whatever its frame type.
  const bool key = frame.isKeyPicture() || *streamCodec_ == CarriedCodec::kJpeg;
  if (awaitingKey_ && !key) return;
  awaitingKey_ = false;
  if (!origin_) origin_ = frame.presentationTime;
  const int64_t timeMs = pictureTime(clipTime(frame.presentationTime));
  if (lengthMs_ && timeMs >= *lengthMs_) {
    status_.complete = true;
    ended_.set();
    return;
  }
  const int64_t durationMs = frame.intervalMs > 0 ? frame.intervalMs : kDefaultPictureMs;
  lastPictureMs_ = timeMs;
  lastPictureDurationMs_ = durationMs;
  if (!writer_.begun()) {
    hold({false, timeMs, durationMs, key, {frame.data.begin(), frame.data.end()}, {}});
  } else if (writer_.writePicture(frame.data, timeMs, durationMs, key)) {
    notePicture(timeMs, durationMs);
  } else {
    checkWriter();
  }
}

void CClipRecorder::takeAudio(const CodedFrame& frame) {
  pcm_.resize(frame.data.size() * kSamplesPerCodeByte);
  audioDecoder_.decode(frame.data, pcm_.data());
  // Nothing before the first picture: the clip starts with it.
  if (!origin_) return;
  const int64_t timeMs = clipTime(frame.presentationTime);
  if (timeMs < 0 || (lengthMs_ && timeMs >= *lengthMs_)) return;
  HeldFrame audio{true, timeMs, 0, false, {}, pcm_};
  if (writer_.begun()) {
    if (writer_.hasAudio()) write(audio);
  } else {
    hold(std::move(audio));
  }
}

int64_t CClipRecorder::pictureTime(int64_t arrivalMs) const {
  if (lastPictureMs_ < 0) return arrivalMs;
  const int64_t dueMs = lastPictureMs_ + lastPictureDurationMs_;
  const int64_t lateMs = arrivalMs - dueMs;
  if (lateMs > kGapMs) return arrivalMs;
  // Arrival times carry the network's and the machine's jitter; the pictures' own intervals do
  // not. The time follows the arrivals only slowly, so that a camera whose interval is rounded
  // does not drift away from its sound.
  return std::max(dueMs + lateMs / kArrivalWeight, lastPictureMs_ + 1);
}

int64_t CClipRecorder::clipTime(uint32_t presentationTime) const {
  // Unsigned, so that it is right across the tick's wrap; a frame just before the origin is
  // negative.
  return static_cast<int32_t>(presentationTime - *origin_);
}

void CClipRecorder::hold(HeldFrame frame) {
  held_.push_back(std::move(frame));
  beginWhenReady(held_.size() >= kMaxHeldFrames);
}

void CClipRecorder::beginWhenReady(bool force) {
  const bool waitedEnough = lastPictureMs_ >= kAudioWaitMs;
  if (!force && !audioSeen_ && !waitedEnough) return;
  const auto key =
      std::find_if(held_.begin(), held_.end(), [](const HeldFrame& frame) { return !frame.audio; });
  if (key == held_.end()) return;
  const CClipWriter::Video video = videoOf(*key);
  // A container needs H.264's parameter sets up front: wait for a key picture that has them.
  if (video.codec == CarriedCodec::kH264 && video.headers.empty()) {
    logWarning("recording", "a key picture without parameter sets; waiting for the next");
    held_.clear();
    origin_.reset();
    lastPictureMs_ = -1;
    awaitingKey_ = true;
    return;
  }
  if (!writer_.begin(video, audioSeen_)) {
    checkWriter();
    return;
  }
  trackCodec_ = video.codec;
  if (writer_.hasAudio()) {
    status_.audioCodec = CAudioEncoder::codecName(CClipWriter::audioFormatOf(*writer_.container()));
  }
  status_.begun = true;
  std::vector<HeldFrame> held = std::move(held_);
  held_.clear();
  for (const HeldFrame& frame : held) {
    if (!frame.audio || writer_.hasAudio()) write(frame);
  }
}

CClipWriter::Video CClipRecorder::videoOf(const HeldFrame& keyPicture) const {
  const CarriedCodec codec = *streamCodec_;
  CClipWriter::Video video{codec, describedWidth_, describedHeight_,
                           codecHeaders(codec, keyPicture.picture)};
  if (const std::optional<PictureSize> size = probedSize(codec, keyPicture.picture)) {
    video.width = size->width;
    video.height = size->height;
  }
  return video;
}

void CClipRecorder::write(const HeldFrame& frame) {
  const bool written =
      frame.audio ? writer_.writeAudio(frame.samples, frame.timeMs)
                  : writer_.writePicture(frame.picture, frame.timeMs, frame.durationMs, frame.key);
  if (written) {
    noteWritten(frame);
  } else {
    checkWriter();
  }
}

void CClipRecorder::noteWritten(const HeldFrame& frame) {
  if (frame.audio) {
    ++status_.audioBlocks;
  } else {
    notePicture(frame.timeMs, frame.durationMs);
  }
}

void CClipRecorder::notePicture(int64_t timeMs, int64_t durationMs) {
  ++status_.pictures;
  status_.clipMs = std::max(status_.clipMs, timeMs + durationMs);
}

void CClipRecorder::checkWriter() {
  if (writer_.failure().empty() || !status_.writeFailure.empty()) return;
  status_.writeFailure = writer_.failure();
  ended_.set();
}

}  // namespace pocketeye
