#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/mutex.h"
#include "media/camera_feed.h"
#include "media/carried_codec.h"
#include "media/coded_frame_sink.h"
#include "media/g726_decoder.h"
#include "recording/clip_writer.h"

namespace pocketeye {

// Records one camera's live stream into a clip file: the stream carried by a camera feed (opened
// again after a break, the gap kept in the clip's times), its pictures written as they came from
// the first key picture on, its G.726 audio decoded and coded for the container. Times come from
// the stream, counted from the first picture written: each picture is due its predecessor's
// interval after it, following the arrivals only slowly, and one much later than due starts a
// gap. The file's header waits for the first key picture and, for up to kAudioWaitMs of
// pictures, for the first audio block, so that a camera with a microphone gets its audio track.
class CClipRecorder : public CodedFrameSink {
 public:
  static constexpr int64_t kAudioWaitMs = 1000;
  static constexpr int64_t kDefaultPictureMs = 40;
  // A picture later than this after it was due starts a gap in the clip's times.
  static constexpr int64_t kGapMs = 250;
  // Each picture moves the clip's time by this fraction of how late it came.
  static constexpr int64_t kArrivalWeight = 16;
  // What is held while the header waits, at most.
  static constexpr std::size_t kMaxHeldFrames = 400;

  struct Status {
    bool begun = false;  // the file has its header
    uint64_t pictures = 0;
    uint64_t audioBlocks = 0;
    int64_t clipMs = 0;                     // the end of the last picture written
    bool complete = false;                  // the clip reached its length
    std::optional<std::string> audioCodec;  // "opus" or "aac" when the clip has audio
    std::string writeFailure;
  };

  // With a length, the clip ends before the first picture due at or after it.
  CClipRecorder(CCameraFeed::TargetSource target, uint32_t reopenPeriodMs,
                std::optional<int64_t> lengthMs);
  // Stops.
  ~CClipRecorder() override;
  CClipRecorder(const CClipRecorder&) = delete;
  CClipRecorder& operator=(const CClipRecorder&) = delete;

  // Creates the file; false, with the status's writeFailure, when it cannot be written.
  bool create(const std::filesystem::path& file);
  void start();
  std::optional<int32_t> waitFirstOpen(uint32_t timeoutMs) {
    return feed_.waitFirstOpen(timeoutMs);
  }
  // Until the clip reached its length or the file could not be written; true when one did.
  bool waitEnded(uint32_t timeoutMs) { return ended_.wait(timeoutMs); }
  // Ends the stream and finishes the file; false when the file could not be written.
  bool stop();

  Status status() const;
  CCameraFeed::Figures feedFigures() const { return feed_.figures(); }

  // CodedFrameSink, on the feed's receiver thread.
  void onStreamDescription(const StreamDescription& description) override;
  void onCodedFrame(const CodedFrame& frame) override;

 private:
  struct HeldFrame {
    bool audio = false;
    int64_t timeMs = 0;
    int64_t durationMs = 0;
    bool key = false;
    std::vector<uint8_t> picture;
    std::vector<int16_t> samples;
  };

  void takePicture(const CodedFrame& frame) REQUIRES(mutex_);
  void takeAudio(const CodedFrame& frame) REQUIRES(mutex_);
  int64_t clipTime(uint32_t presentationTime) const REQUIRES(mutex_);
  // The time of a picture that arrived at the time: due after the one before, or after a gap.
  int64_t pictureTime(int64_t arrivalMs) const REQUIRES(mutex_);
  void hold(HeldFrame frame) REQUIRES(mutex_);
  // Writes the header once the audio question is answered, then what was held.
  void beginWhenReady(bool force) REQUIRES(mutex_);
  CClipWriter::Video videoOf(const HeldFrame& keyPicture) const REQUIRES(mutex_);
  void write(const HeldFrame& frame) REQUIRES(mutex_);
  void noteWritten(const HeldFrame& frame) REQUIRES(mutex_);
  void notePicture(int64_t timeMs, int64_t durationMs) REQUIRES(mutex_);
  void checkWriter() REQUIRES(mutex_);

  const std::optional<int64_t> lengthMs_;
  Event ended_{Event::Reset::kManual};

  mutable Mutex mutex_;
  CClipWriter writer_ GUARDED_BY(mutex_);
  CG726Decoder audioDecoder_ GUARDED_BY(mutex_);
  std::optional<CarriedCodec> streamCodec_ GUARDED_BY(mutex_);
  std::optional<CarriedCodec> trackCodec_ GUARDED_BY(mutex_);
  int32_t describedWidth_ GUARDED_BY(mutex_) = 0;
  int32_t describedHeight_ GUARDED_BY(mutex_) = 0;
  bool awaitingKey_ GUARDED_BY(mutex_) = true;
  bool audioSeen_ GUARDED_BY(mutex_) = false;
  std::optional<uint32_t> origin_ GUARDED_BY(mutex_);
  int64_t lastPictureMs_ GUARDED_BY(mutex_) = -1;
  int64_t lastPictureDurationMs_ GUARDED_BY(mutex_) = 0;
  std::vector<HeldFrame> held_ GUARDED_BY(mutex_);
  std::vector<int16_t> pcm_ GUARDED_BY(mutex_);
  Status status_ GUARDED_BY(mutex_);

  // Last, so that it goes first: nothing reaches the sink once it is gone.
  CCameraFeed feed_;
};

}  // namespace pocketeye
