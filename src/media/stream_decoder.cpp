#include "media/stream_decoder.h"

#include <algorithm>
#include <cstdio>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/time.h"
#include "media/codec_adapter.h"
#include "media/decoder_log.h"
#include "media/g726_decoder.h"
#include "media/mjpeg_decoder.h"
#include "media/picture_writer.h"
#include "media/video_decoder.h"

namespace pocketeye {

namespace {

constexpr std::size_t kWidthOffset = 6;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kSizedDescription = 10;  // tag, two bytes, width, height
constexpr std::size_t kCodecTagBytes = 4;
constexpr uint32_t kMaxFrameRate = 30000;
constexpr uint32_t kFrameRateScale = 1000000;
constexpr int32_t kAudioChannels = 1;
constexpr int32_t kAudioSampleRate = 8000;
constexpr int32_t kAudioSampleBits = 16;
constexpr std::size_t kSamplesPerCodeByte = 2;
constexpr std::size_t kSummaryBufferSize = 160;

// The time of the packet's picture number index. A packet brings one time for its one picture;
// a further picture follows the last time given rather than waiting on a time of 0.
uint32_t pictureTime(std::span<const uint32_t> times, std::size_t index) {
  if (index < times.size()) return times[index];
  return times.empty() ? timeGetTime() : times.back();
}

}  // namespace

CStreamDecoder::CStreamDecoder() : output_(kInitialOutputPixels) {}

CStreamDecoder::~CStreamDecoder() {
  stopDecoder();
}

bool CStreamDecoder::initDecoder(std::span<const uint8_t> description) {
  if (adapter_ || description.size() < kSizedDescription) return false;
  codecTag_.assign(description.begin(), description.begin() + kCodecTagBytes);
  setCurrentSize(
      {littleEndian16(description, kWidthOffset), littleEndian16(description, kHeightOffset)});
  adapter_ = std::make_unique<CCodecAdapter>();
  return true;
}

void CStreamDecoder::setPictureBudget(CPictureBudget& budget, BudgetCallback told) {
  share_ = std::make_unique<CPictureBudget::Share>(budget);
  budgetTold_ = std::move(told);
}

bool CStreamDecoder::startWithCodec(PictureSize size, int32_t mode) {
  if (!adapter_) return false;
  codecMode_ = mode;
  const bool opened =
      adapter_->openCodec(size.width, size.height, mode) == CCodecAdapter::OpenResult::kOpened;
  started_ = true;
  return opened;
}

bool CStreamDecoder::pushPacket(std::span<const uint8_t> payload, bool keyFlag,
                                const std::vector<uint32_t>& presentationTimes) {
  if (!started_) return false;
  decodePacket({payload, keyFlag, presentationTimes});
  return true;
}

void CStreamDecoder::stopDecoder() {
  started_ = false;
  if (adapter_) adapter_->closeCodec();
}

void CStreamDecoder::closeDecoder() {
  stopDecoder();
  adapter_.reset();
  audio_.reset();
}

bool CStreamDecoder::setOption(std::string_view name, int32_t) {
  // The only option known; decoding does not depend on it, so its value is not kept.
  return name == "Interlace";
}

void CStreamDecoder::setFrameCallback(FrameCallback callback) {
  MutexLock lock(callbackMutex_);
  callback_ = std::move(callback);
}

void CStreamDecoder::pictureSize(int32_t& width, int32_t& height) const {
  const PictureSize size = currentSize();
  width = size.width;
  height = size.height;
}

CStreamDecoder::PacketTiming CStreamDecoder::packetTiming(std::span<const uint8_t> payload) const {
  const std::optional<FrameChunk> first = chunkAt(payload, 0);
  return {first ? first->intervalMs : 0, 1};
}

void CStreamDecoder::decodePacket(const PacketView& packet) {
  const std::span<const uint8_t> payload = packet.payload;
  std::size_t pictureIndex = 0;
  std::size_t offset = 0;
  while (const std::optional<FrameChunk> chunk = chunkAt(payload, offset)) {
    if (const auto error = decodeChunk(*chunk, packet, pictureIndex)) {
      logFailure(failureMessage(*chunk, packet.keyFlag), *error);
      return;  // the rest of the packet is dropped
    }
    offset += chunk->footprint();
  }
}

std::optional<std::string> CStreamDecoder::decodeChunk(const FrameChunk& chunk,
                                                       const PacketView& packet,
                                                       std::size_t& pictureIndex) {
  try {
    if (isPictureFrameType(chunk.frameType)) {
      const PictureOutcome outcome = decodePicture(chunk, packet, pictureIndex);
      if (outcome == PictureOutcome::kDelivered) ++pictureIndex;
      if (outcome != PictureOutcome::kFailed) return std::nullopt;
      return adapter_ ? adapter_->lastError() : "no codec";
    }
    if (chunk.frameType == FrameChunk::kG726Audio) {
      decodeAudio(chunk, packet, pictureIndex);
    } else {
      audio_.reset();  // the audio state starts afresh with the next audio chunk
    }
    return std::nullopt;
  } catch (const std::exception& error) {
    return error.what();
  }
}

CStreamDecoder::PictureOutcome CStreamDecoder::decodePicture(const FrameChunk& chunk,
                                                             const PacketView& packet,
                                                             std::size_t pictureIndex) {
  if (!adapter_) return PictureOutcome::kFailed;
  probed_.reset();
  preparePicture(chunk, packet.keyFlag);
  if (!admits(probed_.value_or(currentSize()), probed_.has_value())) return PictureOutcome::kNone;
  PictureSize size;
  switch (adapter_->decodePicture(chunk.data, size)) {
    case CCodecAdapter::DecodeResult::kFailed:
      return PictureOutcome::kFailed;
    case CCodecAdapter::DecodeResult::kNoPicture:
      return PictureOutcome::kNone;
    case CCodecAdapter::DecodeResult::kPicture:
      break;
  }
  setCurrentSize(size);
  // Larger than its headers said, and past the budget: the codec lets its pictures go.
  if (!admits(size, true)) {
    adapter_->openCodec(size.width, size.height, codecMode_);
    return PictureOutcome::kNone;
  }
  const bool turned = turnsPicture(chunk.frameType);
  const PictureSize shown = shownPictureSize(size);
  // Turning the picture after it was scaled is turning it before.
  const PictureWriter write = [this, turned](std::span<uint8_t> rows, std::size_t stride,
                                             Size written) {
    if (!adapter_->writePicture(rows, stride, written)) return false;
    if (turned) turnRows(rows, stride, written.cx, written.cy);
    return true;
  };
  DecodedFrameInfo info;
  info.kind = DecodedFrameInfo::Kind::kPicture;
  info.width = shown.width;
  info.heightOrSampleBits = shown.height;
  info.frameRate = static_cast<int32_t>(frameRate(chunk.intervalMs));
  info.presentationTime = pictureTime(packet.presentationTimes, pictureIndex);
  info.writePicture = &write;
  const auto pixels =
      static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height);
  deliver(nullptr, pixels * sizeof(uint16_t), info, 0, 0);
  return PictureOutcome::kDelivered;
}

bool CStreamDecoder::admits(PictureSize size, bool freshSize) {
  if (!share_) return true;
  if (!overBudget_ && share_->size() == size) return true;
  if (overBudget_ && !freshSize) return false;
  const bool fits = share_->resize(size);
  if (fits == overBudget_) tellBudget(!fits, size);
  return fits;
}

void CStreamDecoder::tellBudget(bool overBudget, PictureSize size) {
  overBudget_ = overBudget;
  if (overBudget) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    logInfo("media", "channel ", channel_, ": pictures of ", size.width, "x", size.height,
            " would take ", CPictureBudget::bytesFor(size) / kMiB,
            " MiB, more than is left of the ", share_->budgetBytes() / kMiB,
            " MiB for pictures; it shows its status picture until "
            "pictures of a size that fits come");
  } else {
    logInfo("media", "channel ", channel_, ": pictures of ", size.width, "x", size.height,
            " fit the budget for pictures again");
  }
  if (budgetTold_) budgetTold_(overBudget);
}

void CStreamDecoder::decodeAudio(const FrameChunk& chunk, const PacketView& packet,
                                 std::size_t pictureIndex) {
  if (!audio_) audio_ = std::make_unique<CG726Decoder>();
  const std::size_t samples = chunk.data.size() * kSamplesPerCodeByte;
  if (output_.size() < samples) output_.resize(samples);
  const std::size_t written =
      audio_->decode(chunk.data, reinterpret_cast<int16_t*>(output_.data()));
  DecodedFrameInfo info;
  info.kind = DecodedFrameInfo::Kind::kAudio;
  info.heightOrSampleBits = kAudioSampleBits;
  const std::span<const uint32_t> times = packet.presentationTimes;
  info.presentationTime = pictureIndex < times.size() ? times[pictureIndex] : 0;
  deliver(reinterpret_cast<const uint8_t*>(output_.data()), written * sizeof(int16_t), info,
          kAudioChannels, kAudioSampleRate);
}

void CStreamDecoder::deliver(const uint8_t* data, std::size_t byteCount,
                             const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate) {
  MutexLock lock(callbackMutex_);
  if (!callback_) return;
  callback_(channel_, data, byteCount, info, channels, sampleRate);
}

void CStreamDecoder::preparePicture(const FrameChunk&, bool) {}

bool CStreamDecoder::turnsPicture(uint16_t) const {
  return false;
}

std::string CStreamDecoder::failureMessage(const FrameChunk& chunk, bool keyFlag) const {
  return chunkSummary("ZaD", chunk, keyFlag);
}

void CStreamDecoder::logFailure(std::string_view message, std::string_view error) const {
  const PictureSize size = currentSize();
  logDecodeError("channel " + std::to_string(channel_) + ", " + codecTag_ + " " +
                     std::to_string(size.width) + "x" + std::to_string(size.height),
                 message, error);
}

void CStreamDecoder::applyProbedSize(PictureSize probed, int32_t mode) {
  const PictureSize current = currentSize();
  if ((current.width != 0 && current.width != probed.width) ||
      (current.height != 0 && current.height != probed.height)) {
    adapter_->closeCodec();
    adapter_->openCodec(probed.width, probed.height, mode);
  }
  probed_ = probed;
}

PictureSize CStreamDecoder::currentSize() const {
  MutexLock lock(sizeMutex_);
  return size_;
}

void CStreamDecoder::setCurrentSize(PictureSize size) {
  MutexLock lock(sizeMutex_);
  size_ = size;
}

PictureSize CStreamDecoder::openedCodecSize() const {
  return adapter_ ? adapter_->openedSize() : PictureSize{};
}

std::string CStreamDecoder::chunkSummary(std::string_view prefix, const FrameChunk& chunk,
                                         bool keyFlag) {
  char text[kSummaryBufferSize];
  std::snprintf(text, sizeof text, "%.*s:p_sz=%d,p_type=%u,time=%u,f_rate=%u,bKey=%d",
                static_cast<int>(prefix.size()), prefix.data(), static_cast<int>(chunk.data.size()),
                unsigned{chunk.frameType}, unsigned{chunk.intervalMs},
                unsigned{frameRate(chunk.intervalMs)}, keyFlag ? 1 : 0);
  return text;
}

uint32_t CStreamDecoder::frameRate(uint32_t intervalMs) {
  if (intervalMs == 0) return kMaxFrameRate;
  return std::min(kFrameRateScale / intervalMs, kMaxFrameRate);
}

std::unique_ptr<CStreamDecoder> makeStreamDecoder(std::span<const uint8_t> description,
                                                  int32_t channel) {
  std::unique_ptr<CStreamDecoder> decoder;
  if (CVideoDecoder::takesTag(description)) {
    decoder = std::make_unique<CVideoDecoder>();
  } else if (CMjpegDecoder::takesTag(description)) {
    decoder = std::make_unique<CMjpegDecoder>();
  } else {
    return nullptr;
  }
  decoder->setChannel(channel);
  return decoder;
}

}  // namespace pocketeye
