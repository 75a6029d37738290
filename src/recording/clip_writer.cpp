/*
 * Puts coded pictures and encoded audio into one container file through libavformat. The order is
 * create, begin, any number of writes, then finish, which the destructor also calls. Pictures go
 * straight to writePacket in one reused packet, while PCM passes through the encoder, whose
 * packets come back by callback and end in writePacket too. The first failure is kept in failure_,
 * and once it is set further writes are refused and finish only closes the file.
 */
#include "recording/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "recording/av_error_text.h"

namespace pocketeye {

namespace {

// Milliseconds in a second, used as the denominator of the pictures' time base.
constexpr int kMillisecond = 1000;
constexpr int64_t kMicrosecondsPerMs = 1000;

AVCodecID codecIdOf(CarriedCodec codec) {
  switch (codec) {
    case CarriedCodec::kH264:
      return AV_CODEC_ID_H264;
    case CarriedCodec::kMpeg4:
      return AV_CODEC_ID_MPEG4;
    case CarriedCodec::kJpeg:
      break;
  }
  return AV_CODEC_ID_MJPEG;
}

// Each muxer cuts what it holds at least every kFlushPeriodMs, and fragmented MP4 keeps its
// index in every fragment instead of once at the end.
AVDictionary* muxerOptions(CClipWriter::Container container) {
  // av_dict_set allocates the dictionary on first use and copies the strings, so the temporaries
  // may go; the caller frees the result.
  AVDictionary* options = nullptr;
  const std::string period = std::to_string(CClipWriter::kFlushPeriodMs);
  if (container == CClipWriter::Container::kMatroska) {
    av_dict_set(&options, "cluster_time_limit", period.c_str(), 0);
  } else {
    av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
    // This option counts in microseconds, so 1000 ms becomes 1000000, while the cluster limit
    // above takes milliseconds as they are.
    av_dict_set(&options, "frag_duration",
                std::to_string(CClipWriter::kFlushPeriodMs * kMicrosecondsPerMs).c_str(), 0);
  }
  return options;
}

}  // namespace

CClipWriter::~CClipWriter() {
  finish();
  // Null is accepted here, as when create never got as far as the packet.
  av_packet_free(&packet_);
}

std::optional<CClipWriter::Container> CClipWriter::containerOf(const std::filesystem::path& file) {
  // The extension includes its dot and is only the last one: "a.mkv.MP4" is MP4, and a name
  // without one gives nothing.
  const std::string extension = file.extension().string();
  if (equalIgnoringAsciiCase(extension, ".mkv")) return Container::kMatroska;
  if (equalIgnoringAsciiCase(extension, ".mp4")) return Container::kMp4;
  return std::nullopt;
}

CAudioEncoder::Format CClipWriter::audioFormatOf(Container container) {
  return container == Container::kMatroska ? CAudioEncoder::Format::kOpus
                                           : CAudioEncoder::Format::kAac;
}

bool CClipWriter::create(const std::filesystem::path& file) {
  file_ = file;
  container_ = containerOf(file);
  if (!container_) {
    failure_ = "a clip is a .mkv or .mp4 file, not " + file.string();
    return false;
  }
  const char* muxer = *container_ == Container::kMatroska ? "matroska" : "mp4";
  if (const int error = avformat_alloc_output_context2(&format_, nullptr, muxer, file.c_str());
      error < 0) {
    return fail("no " + std::string(muxer) + " muxer", error);
  }
  packet_ = av_packet_alloc();
  if (packet_ == nullptr) return fail("no memory for packets", AVERROR(ENOMEM));
  if (const int error = avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE); error < 0) {
    return fail("cannot write " + file.string(), error);
  }
  return true;
}

bool CClipWriter::begin(const Video& video, bool withAudio) {
  // Needs an open file and runs once; a call out of turn returns false without setting failure_.
  if (format_ == nullptr || format_->pb == nullptr || begun_ || !failure_.empty()) return false;
  if (!addVideoStream(video) || (withAudio && !addAudioStream())) return false;
  // Every packet goes to the file as the muxer lets it go, not when a buffer fills.
  format_->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  // In microseconds: the interleaver holds at most about a second of one track while waiting for
  // the other, so silent audio does not keep pictures from the file.
  format_->max_interleave_delta = kFlushPeriodMs * kMicrosecondsPerMs;
  AVDictionary* options = muxerOptions(*container_);
  const int error = avformat_write_header(format_, &options);
  // The muxer leaves the options it did not take in the dictionary, so it is freed on success and
  // failure alike.
  av_dict_free(&options);
  if (error < 0) return fail("cannot write the header of " + file_.string(), error);
  begun_ = true;
  return true;
}

bool CClipWriter::addVideoStream(const Video& video) {
  videoStream_ = avformat_new_stream(format_, nullptr);
  if (videoStream_ == nullptr) return fail("no memory for the picture track", AVERROR(ENOMEM));
  AVCodecParameters& parameters = *videoStream_->codecpar;
  parameters.codec_type = AVMEDIA_TYPE_VIDEO;
  parameters.codec_id = codecIdOf(video.codec);
  parameters.width = video.width;
  parameters.height = video.height;
  if (!video.headers.empty()) {
    // The format context frees this with the stream, so it must come from libav's allocator; the
    // zeroed padding is what libav's readers expect behind the data.
    parameters.extradata =
        static_cast<uint8_t*>(av_mallocz(video.headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (parameters.extradata == nullptr) return fail("no memory", AVERROR(ENOMEM));
    std::memcpy(parameters.extradata, video.headers.data(), video.headers.size());
    parameters.extradata_size = static_cast<int>(video.headers.size());
  }
  // Only a wish: writing the header may replace it, which is why writePacket rescales to the
  // stream's own time base.
  videoStream_->time_base = {1, kMillisecond};
  return true;
}

bool CClipWriter::addAudioStream() {
  if (!audio_.open(audioFormatOf(*container_))) {
    failure_ = audio_.failure();
    return false;
  }
  audioStream_ = avformat_new_stream(format_, nullptr);
  if (audioStream_ == nullptr || !audio_.describe(*audioStream_->codecpar)) {
    return fail("no memory for the audio track", AVERROR(ENOMEM));
  }
  audioStream_->time_base = {1, CAudioEncoder::kSampleRate};
  return true;
}

bool CClipWriter::writePicture(std::span<const uint8_t> data, int64_t timeMs, int64_t durationMs,
                               bool key) {
  if (!begun_ || !failure_.empty()) return false;
  // Resets the flags and times of the previous picture; otherwise a key flag would stay on for the
  // pictures after it.
  av_packet_unref(packet_);
  // Not a packet of its own: the muxer copies what it keeps (writePacket).
  packet_->data = const_cast<uint8_t*>(data.data());
  packet_->size = static_cast<int>(data.size());
  packet_->pts = timeMs;
  // Decoding time equals presentation time, so pictures must come in order with rising times, as
  // CClipRecorder's pictureTime gives them.
  packet_->dts = timeMs;
  packet_->duration = durationMs;
  if (key) packet_->flags |= AV_PKT_FLAG_KEY;
  picturesEndMs_ = std::max(picturesEndMs_, timeMs + durationMs);
  return writePacket(*packet_, *videoStream_, kMillisecond);
}

bool CClipWriter::writeAudio(std::span<const int16_t> samples, int64_t timeMs) {
  if (!begun_ || audioStream_ == nullptr || !failure_.empty()) return false;
  // Eight samples a millisecond: a block at 125 ms starts at sample 1000.
  const int64_t startSample = timeMs * CAudioEncoder::kSampleRate / kMillisecond;
  const bool encoded = audio_.encode(samples, startSample,
                                     [this](AVPacket& packet) { return writeAudioPacket(packet); });
  // When the callback failed, writePacket has already stored the cause; the encoder's own text
  // counts only otherwise.
  if (!encoded && failure_.empty()) failure_ = audio_.failure();
  return encoded;
}

bool CClipWriter::writePacket(AVPacket& packet, AVStream& stream, int64_t timeBaseDenominator) {
  // If the muxer chose 1/16000, for example, a picture at 40 ms gets the time 640.
  av_packet_rescale_ts(&packet, {1, static_cast<int>(timeBaseDenominator)}, stream.time_base);
  packet.stream_index = stream.index;
  // Pictures alone need no interleaving, and so no copy in the interleaver's queue.
  const int error = audioStream_ != nullptr ? av_interleaved_write_frame(format_, &packet)
                                            : av_write_frame(format_, &packet);
  if (error < 0) return fail("cannot write " + file_.string(), error);
  return true;
}

// Fragmented MP4 has no edit list that would hide AAC's priming frame, which comes before the
// first sample: left in, it would start the clip early and shift every picture; left out, the
// audio only fades in over its first frame.
bool CClipWriter::writeAudioPacket(AVPacket& packet) {
  if (*container_ == Container::kMp4 && packet.pts < 0) return true;
  return writePacket(packet, *audioStream_, CAudioEncoder::kSampleRate);
}

bool CClipWriter::writeLastAudio(AVPacket& packet) {
  const int64_t endSample = picturesEndMs_ * CAudioEncoder::kSampleRate / kMillisecond;
  // Past the pictures' end a packet is dropped but reported as success, so that the flush goes on.
  // With pictures ending at 1000 ms the limit is sample 8000: a packet at 7168 lasting 1024 is cut
  // to 832, and one at 8192 is left out.
  if (packet.pts >= endSample) return true;
  packet.duration = std::min(packet.duration, endSample - packet.pts);
  return writeAudioPacket(packet);
}

bool CClipWriter::finish() {
  if (finished_ || format_ == nullptr) return failure_.empty();
  // Set before any work, so that the destructor's call after an explicit finish does nothing more.
  finished_ = true;
  if (begun_ && failure_.empty()) {
    // The encoder is emptied before the trailer, which drains the interleaver and ends the file;
    // neither is done without a header.
    if (audioStream_ != nullptr &&
        !audio_.flush([this](AVPacket& packet) { return writeLastAudio(packet); })) {
      if (failure_.empty()) failure_ = audio_.failure();
    }
    if (const int error = av_write_trailer(format_); error < 0 && failure_.empty()) {
      fail("cannot finish " + file_.string(), error);
    }
  }
  close();
  return failure_.empty();
}

void CClipWriter::close() {
  if (format_->pb != nullptr) {
    avio_flush(format_->pb);
    // Writes are buffered, so an error such as a full disk may show only after this flush; it has
    // to be read before the context is closed.
    if (format_->pb->error < 0 && failure_.empty()) {
      fail("cannot write " + file_.string(), format_->pb->error);
    }
    avio_closep(&format_->pb);
  }
  avformat_free_context(format_);
  format_ = nullptr;
}

bool CClipWriter::fail(const std::string& what, int error) {
  // Later errors often follow from the first, so only that one is kept. The result is false in
  // every case, for callers to return directly.
  if (failure_.empty()) failure_ = what + ": " + avErrorText(error);
  return false;
}

}  // namespace pocketeye
