#include "media/stream_session.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/time.h"
#include "media/stream_answers.h"
#include "media/stream_requests.h"
#include "net/tcp_socket.h"
#include "protocol/answer_wait_notice.h"
#include "protocol/framing.h"
#include "protocol/request_failure.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr std::string_view kLogTag = "media";

int32_t flagValue(bool flag) {
  return flag ? 1 : 0;
}

// The presentation times of a packet's frames: the first one interval / count from now, the
// others at the same spacing.
std::vector<uint32_t> presentationTimes(const CStreamDecoder::PacketTiming& timing, uint32_t now) {
  const uint32_t count = std::max<uint32_t>(timing.frameCount, 1);
  const uint32_t spacing = timing.intervalMs / count;
  std::vector<uint32_t> times(count);
  for (uint32_t frame = 0; frame < count; ++frame)
    times[frame] = now + spacing * (frame + 1);
  return times;
}

}  // namespace

CStreamSession::CStreamSession(DecoderFactory decoderFactory)
    : decoderFactory_(std::move(decoderFactory)) {}

CStreamSession::~CStreamSession() {
  closeStream();
}

void CStreamSession::setPort(uint16_t port) {
  port_ = port;
}

void CStreamSession::setChannel(int32_t channel) {
  channel_ = channel;
}

void CStreamSession::setUserSessionNumber(uint32_t number) {
  userSessionNumber_ = number;
}

void CStreamSession::setClientGuid(const std::string& guid) {
  clientGuid_ = guid;
}

void CStreamSession::setCallbacks(PictureCallback picture, AudioCallback audio) {
  MutexLock lock(callbackMutex_);
  pictureCallback_ = std::move(picture);
  audioCallback_ = std::move(audio);
}

void CStreamSession::setPictureBudget(CPictureBudget* budget) {
  budget_ = budget;
}

void CStreamSession::setCodedFrameSink(CodedFrameSink* sink) {
  MutexLock lock(callbackMutex_);
  codedSink_ = sink;
}

bool CStreamSession::describe(const std::string& url) {
  url_ = url;
  hostFromUrl(url_, host_);
  CTcpSocket socket;
  if (!connectToRecorder(socket)) return false;
  const auto headers = exchange(socket, requests::kDescribe, {});
  if (!headers || !answeredOk(*headers, requests::kDescribe)) return false;
  try {
    const StreamDescription description = readDescribedStream(socket, *headers);
    MutexLock lock(feedMutex_);
    description_ = description;
  } catch (const std::exception& error) {
    fail(failureOf(answerStep(requests::kDescribe.method), error));
    return false;
  }
  lastFailure_ = {};
  return true;
}

int32_t CStreamSession::setup() {
  CTcpSocket socket;
  if (!connectToRecorder(socket)) return kResultStreamUnavailable;
  receiver_.reset();
  receiver_ = std::make_unique<CMediaReceiver>();
  receiver_->setHost(host_);
  const auto headers = exchange(
      socket, requests::kSetup,
      {userSessionNumber_, flagValue(audio_), flagValue(video_), std::string_view(clientGuid_)});
  if (!headers) {
    receiver_->signalBreakNotice();
    return kResultStreamUnavailable;
  }
  const int32_t result = setupResult(*headers);
  if (result != kResultOk) {
    answeredOk(*headers, requests::kSetup);
    receiver_->signalBreakNotice();
    return result;
  }
  receiver_->setSessionNumber(setupSessionNumber(*headers));
  receiver_->attach(socket.detach());
  receiver_->setPacketHandler([this](const MediaPacket& packet) { onPacket(packet); });
  lastFailure_ = {};
  return kResultOk;
}

bool CStreamSession::play() {
  CTcpSocket socket;
  if (!connectToRecorder(socket) || !receiver_) return false;
  // The thread reads before PLAY goes out, so no packet waits for it.
  receiver_->setHeaderFraming();
  if (!receiver_->startReading()) return false;
  return sendExpectingOk(socket, requests::kPlay, {receiver_->sessionNumber()});
}

bool CStreamSession::enableAudioVideo() {
  CTcpSocket socket;
  if (!connectToRecorder(socket) || !isSetUp()) return false;
  return sendExpectingOk(socket, requests::kEnableAudioVideo,
                         {receiver_->sessionNumber(), flagValue(audio_), flagValue(video_)});
}

int32_t CStreamSession::openStream(const std::string& url) {
  if (!describe(url)) return kResultNoConnection;
  return setup();
}

bool CStreamSession::createDecoder() {
  MutexLock lock(feedMutex_);
  replaceDecoder();
  return decoder_ != nullptr;
}

void CStreamSession::startStream() {
  {
    MutexLock lock(feedMutex_);
    if (decoder_) decoder_->startDecoder();
  }
  if (!receiver_) openStream(std::string(url_));
  play();
}

void CStreamSession::setMediaFlags(bool audio, bool video) {
  audio_ = audio;
  video_ = video;
  if (isSetUp()) enableAudioVideo();
}

void CStreamSession::setAudioEnabled(bool audio) {
  audio_ = audio;
  if (isSetUp()) enableAudioVideo();
}

bool CStreamSession::isBroken() {
  return receiver_ && receiver_->isBroken();
}

bool CStreamSession::takeBreakNotice() {
  return receiver_ && receiver_->takeBreakNotice();
}

bool CStreamSession::hasMedia() {
  return receiver_ && receiver_->hasMedia();
}

void CStreamSession::closeStream() {
  // The receiver's thread decodes: once it has ended, no decoder is at work.
  receiver_.reset();
  std::unique_ptr<CStreamDecoder> decoder;
  {
    MutexLock lock(feedMutex_);
    decoder = std::move(decoder_);
  }
  destroyDecoder(std::move(decoder));
}

StreamDescription CStreamSession::description() const {
  MutexLock lock(feedMutex_);
  return description_;
}

bool CStreamSession::hasDecoder() const {
  MutexLock lock(feedMutex_);
  return decoder_ != nullptr;
}

bool CStreamSession::decoderPictureSize(int32_t& width, int32_t& height) const {
  MutexLock lock(feedMutex_);
  if (!decoder_) return false;
  decoder_->pictureSize(width, height);
  return true;
}

void CStreamSession::onPacket(const MediaPacket& packet) {
  if (packet.isDescription()) {
    acceptDescription(packet.payload);
  } else {
    feed(packet.payload);
  }
}

bool CStreamSession::connectToRecorder(CTcpSocket& socket) {
  // Without a host there is nobody to ask; not even the resolver is tried.
  if (host_.empty()) {
    fail({"connect", 0, 0, "no host in the stream URL " + url_});
    return false;
  }
  socket.connectBlocking(host_, port_);
  if (!socket.isOpen()) fail(socket.connectFailure());
  return socket.isOpen();
}

std::optional<std::string> CStreamSession::exchange(CTcpSocket& socket,
                                                    const RequestFormat& request,
                                                    std::initializer_list<FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(url_), requestCounter_++};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  std::string step = requestStep(request.method);
  try {
    socket.sendText(formatRequest(request.text, arguments));
    step = answerStep(request.method);
    const CAnswerWaitNotice::AnswerWait wait(host_, port_, request.method);
    return readHeaderBlock(socket, kHeaderTerminator, request.headerTimeoutMs);
  } catch (const std::exception& error) {
    fail(failureOf(step, error));
    return std::nullopt;
  }
}

bool CStreamSession::sendExpectingOk(CTcpSocket& socket, const RequestFormat& request,
                                     std::initializer_list<FormatArgument> rest) {
  const auto headers = exchange(socket, request, rest);
  if (!headers || !answeredOk(*headers, request)) return false;
  lastFailure_ = {};
  return true;
}

bool CStreamSession::answeredOk(std::string_view headers, const RequestFormat& request) {
  const auto status = answerStatus(headers, request.versionToken);
  if (status == kStatusOk) {
    logDebug(kLogTag, request.method, " ", url_, ": status 200");
    return true;
  }
  fail(statusFailure(request.method, headers, request.versionToken, status));
  return false;
}

void CStreamSession::fail(Failure failure) {
  logInfo(kLogTag, "channel ", channel_.load(), ": ", failure.describe());
  lastFailure_ = std::move(failure);
}

bool CStreamSession::isSetUp() const {
  return receiver_ && receiver_->sessionNumber() != 0;
}

void CStreamSession::acceptDescription(std::span<const uint8_t> payload) {
  // The description area holds no more; DESCRIBE refuses such a description as well.
  if (payload.size() > StreamDescription::kMaxBytes) return;
  MutexLock lock(feedMutex_);
  if (description_.matches(payload)) return;
  description_ = *StreamDescription::fromBytes(payload);
  bool carried = false;
  {
    MutexLock sinkLock(callbackMutex_);
    carried = codedSink_ != nullptr;
    if (carried) codedSink_->onStreamDescription(description_);
  }
  // A stream carried as it came is never decoded.
  if (carried && !decoder_) return;
  replaceDecoder();
  if (decoder_) decoder_->startDecoder();
}

void CStreamSession::feed(std::span<const uint8_t> payload) {
  MutexLock lock(feedMutex_);
  handOnCoded(payload, timeGetTime());
  if (!decoder_) return;
  packetCopy_.assign(payload.begin(), payload.end());
  packetCopy_.resize(payload.size() + kPacketPaddingBytes, 0);
  const std::span<const uint8_t> copy(packetCopy_.data(), payload.size());
  const auto times = presentationTimes(decoder_->packetTiming(copy), timeGetTime());
  // Decoded here, on the receiver's thread.
  decoder_->pushPacket(copy, true, times);
}

// Every chunk with the time of its payload: arrival plus the first chunk's interval, as a
// decoder would show it.
void CStreamSession::handOnCoded(std::span<const uint8_t> payload, uint32_t now) {
  MutexLock lock(callbackMutex_);
  if (codedSink_ == nullptr) return;
  std::optional<FrameChunk> chunk = chunkAt(payload, 0);
  const uint32_t presentationTime = now + (chunk ? chunk->intervalMs : 0);
  for (std::size_t offset = 0; chunk; chunk = chunkAt(payload, offset)) {
    codedSink_->onCodedFrame({chunk->frameType, chunk->intervalMs, presentationTime, chunk->data});
    offset += chunk->footprint();
  }
}

void CStreamSession::replaceDecoder() {
  destroyDecoder(std::move(decoder_));
  auto decoder = decoderFactory_(description_.view(), channel_.load());
  if (!decoder || !decoder->initDecoder(description_.view())) return;
  decoder->setFrameCallback([this](int32_t channel, const uint8_t* data, std::size_t byteCount,
                                   const DecodedFrameInfo& info, int32_t channels,
                                   int32_t sampleRate) {
    onDecodedFrame(channel, data, byteCount, info, channels, sampleRate);
  });
  overBudget_ = false;
  if (budget_ != nullptr)
    decoder->setPictureBudget(*budget_, [this](bool overBudget) { overBudget_ = overBudget; });
  decoder_ = std::move(decoder);
}

void CStreamSession::destroyDecoder(std::unique_ptr<CStreamDecoder> decoder) {
  if (!decoder) return;
  decoder->stopDecoder();
  decoder->closeDecoder();
}

void CStreamSession::onDecodedFrame(int32_t channel, const uint8_t* data, std::size_t byteCount,
                                    const DecodedFrameInfo& info, int32_t channels,
                                    int32_t sampleRate) {
  if (info.kind == DecodedFrameInfo::Kind::kPicture) {
    deliverPicture(channel, info);
  } else {
    deliverAudio(channel, data, byteCount, info, channels, sampleRate);
  }
}

void CStreamSession::deliverPicture(int32_t channel, const DecodedFrameInfo& info) {
  if (info.writePicture == nullptr) return;
  MutexLock lock(callbackMutex_);
  if (pictureCallback_) {
    pictureCallback_(channel, *info.writePicture, info.width, info.heightOrSampleBits,
                     info.presentationTime);
  }
}

void CStreamSession::deliverAudio(int32_t channel, const uint8_t* samples, std::size_t byteCount,
                                  const DecodedFrameInfo& info, int32_t channels,
                                  int32_t sampleRate) {
  MutexLock lock(callbackMutex_);
  // Without a picture callback nothing is handed on, audio neither.
  if (!pictureCallback_ || !audioCallback_) return;
  audioCallback_(channel, samples, byteCount, channels != 0 ? channels : kDefaultAudioChannels,
                 info.heightOrSampleBits != 0 ? info.heightOrSampleBits : kDefaultAudioBits,
                 sampleRate != 0 ? sampleRate : kDefaultSampleRate);
}

}  // namespace pocketeye
