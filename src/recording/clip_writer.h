#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/carried_codec.h"
#include "recording/audio_encoder.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace pocketeye {

// One clip file written with libavformat: Matroska (.mkv) or fragmented MP4 (.mp4), chosen by
// the file's extension. Pictures go in as they came, never coded again; PCM audio is coded into
// Opus (Matroska) or AAC (MP4). Every packet reaches the file as soon as the container lets it
// (a Matroska cluster, an MP4 fragment, each at most a second long), so that a program that
// dies leaves a file that plays up to its last second.
//
// One thread at a time.
class CClipWriter {
 public:
  enum class Container { kMatroska, kMp4 };

  struct Video {
    CarriedCodec codec = CarriedCodec::kH264;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> headers;  // codecHeaders of the first key picture
  };

  // Matroska and MP4 cut a cluster or a fragment at least this often.
  static constexpr int64_t kFlushPeriodMs = 1000;

  CClipWriter() = default;
  // Finishes the file.
  ~CClipWriter();
  CClipWriter(const CClipWriter&) = delete;
  CClipWriter& operator=(const CClipWriter&) = delete;

  // By the extension, in any case; nothing for another.
  static std::optional<Container> containerOf(const std::filesystem::path& file);
  static CAudioEncoder::Format audioFormatOf(Container container);

  // Creates (or empties) the file; false, with failure(), when it cannot be written there.
  bool create(const std::filesystem::path& file);
  // Writes the file's header: the picture track, and an audio track when asked.
  bool begin(const Video& video, bool withAudio);
  // A coded picture at its time in milliseconds from the clip's start.
  bool writePicture(std::span<const uint8_t> data, int64_t timeMs, int64_t durationMs, bool key);
  // 8000 Hz mono samples starting at the time.
  bool writeAudio(std::span<const int16_t> samples, int64_t timeMs);
  // Codes the last audio, writes the trailer and closes the file; false when the file could not
  // be written (the failure says why), also earlier.
  bool finish();

  bool begun() const { return begun_; }
  bool hasAudio() const { return audioStream_ != nullptr; }
  std::optional<Container> container() const { return container_; }
  // Why the file could not be written; empty while it could.
  const std::string& failure() const { return failure_; }

 private:
  bool addVideoStream(const Video& video);
  bool addAudioStream();
  bool writePacket(AVPacket& packet, AVStream& stream, int64_t timeBaseDenominator);
  bool writeAudioPacket(AVPacket& packet);
  // The encoder's last frames, cut where the pictures end: its padding is not the clip's.
  bool writeLastAudio(AVPacket& packet);
  bool fail(const std::string& what, int error);
  void close();

  std::filesystem::path file_;
  std::optional<Container> container_;
  AVFormatContext* format_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVPacket* packet_ = nullptr;
  CAudioEncoder audio_;
  int64_t picturesEndMs_ = 0;
  bool begun_ = false;
  bool finished_ = false;
  std::string failure_;
};

}  // namespace pocketeye
