#include "media/stream_session.h"

#include <algorithm>
#include <array>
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

Outcome<void> CStreamSession::describe(const std::string& url) {
  url_ = url;
  hostFromUrl(url_, host_);
  CTcpSocket socket;
  if (Outcome<void> connected = connectToRecorder(socket, requests::kDescribe); !connected) {
    return connected;
  }
  const Outcome<std::string> headers = exchange(socket, requests::kDescribe, {});
  if (!headers) return headers.failure();
  if (Outcome<void> ok = answeredOk(*headers, requests::kDescribe); !ok) return ok;
  Outcome<StreamDescription> description = readDescribedStream(socket, *headers);
  if (!description) {
    return failed(failedAt(answerStep(requests::kDescribe.method), requests::kDescribe.method,
                           std::move(description).failure()));
  }
  MutexLock lock(feedMutex_);
  description_ = *description;
  return {};
}

Outcome<void> CStreamSession::setup() {
  CTcpSocket socket;
  if (Outcome<void> connected = connectToRecorder(socket, requests::kSetup); !connected) {
    return connected;
  }
  receiver_.reset();
  receiver_ = std::make_unique<CMediaReceiver>();
  receiver_->setHost(host_);
  const Outcome<std::string> headers = exchange(
      socket, requests::kSetup,
      {userSessionNumber_, flagValue(audio_), flagValue(video_), std::string_view(clientGuid_)});
  const Outcome<uint32_t> session =
      headers ? readSetupAnswer(*headers) : Outcome<uint32_t>(headers.failure());
  if (!session) {
    receiver_->signalBreakNotice();
    return headers ? failed(session.failure()) : session.failure();
  }
  receiver_->setSessionNumber(*session);
  receiver_->attach(socket.detach());
  receiver_->setPacketHandler([this](const MediaPacket& packet) { onPacket(packet); });
  return {};
}

Outcome<void> CStreamSession::play() {
  CTcpSocket socket;
  if (Outcome<void> connected = connectToRecorder(socket, requests::kPlay); !connected) {
    return connected;
  }
  if (!receiver_) return notSetUp(requests::kPlay);
  // The thread reads before PLAY goes out, so no packet waits for it.
  receiver_->setHeaderFraming();
  if (Outcome<void> reading = receiver_->startReading(); !reading) return reading;
  return sendExpectingOk(socket, requests::kPlay, {receiver_->sessionNumber()});
}

Outcome<void> CStreamSession::enableAudioVideo() {
  CTcpSocket socket;
  if (Outcome<void> connected = connectToRecorder(socket, requests::kEnableAudioVideo);
      !connected) {
    return connected;
  }
  if (!isSetUp()) return notSetUp(requests::kEnableAudioVideo);
  return sendExpectingOk(socket, requests::kEnableAudioVideo,
                         {receiver_->sessionNumber(), flagValue(audio_), flagValue(video_)});
}

Outcome<void> CStreamSession::openStream(const std::string& url) {
  if (Outcome<void> described = describe(url); !described) return described;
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
  // Neither result is used: a stream that does not come shows as a broken channel.
  if (!receiver_) static_cast<void>(openStream(std::string(url_)));
  static_cast<void>(play());
}

void CStreamSession::setMediaFlags(bool audio, bool video) {
  audio_ = audio;
  video_ = video;
  if (isSetUp()) static_cast<void>(enableAudioVideo());
}

// The switch goes unanswered to the user: the sound comes or it does not.
void CStreamSession::setAudioEnabled(bool audio) {
  audio_ = audio;
  if (isSetUp()) static_cast<void>(enableAudioVideo());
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

Outcome<void> CStreamSession::connectToRecorder(CTcpSocket& socket, const RequestFormat& request) {
  // Without a host there is nobody to ask; not even the resolver is tried.
  if (host_.empty()) {
    return failed(inRequest(request.method, Failure::of(Failure::Kind::kConnection, "connect",
                                                        "no host in the stream URL " + url_)));
  }
  Outcome<void> connected = socket.connectBlocking(host_, port_);
  if (!connected) return failed(inRequest(request.method, std::move(connected).failure()));
  return {};
}

Outcome<std::string> CStreamSession::exchange(CTcpSocket& socket, const RequestFormat& request,
                                              std::initializer_list<FormatArgument> rest) {
  std::vector<FormatArgument> arguments{std::string_view(url_), requestCounter_++};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  if (Outcome<void> sent = socket.sendText(formatRequest(request.text, arguments)); !sent) {
    return failed(failedAt(requestStep(request.method), request.method, std::move(sent).failure()));
  }
  const CAnswerWaitNotice::AnswerWait wait(host_, port_, request.method);
  Outcome<std::string> headers =
      readHeaderBlock(socket, kHeaderTerminator, request.headerTimeoutMs);
  if (!headers) {
    return failed(
        failedAt(answerStep(request.method), request.method, std::move(headers).failure()));
  }
  return headers;
}

Outcome<void> CStreamSession::sendExpectingOk(CTcpSocket& socket, const RequestFormat& request,
                                              std::initializer_list<FormatArgument> rest) {
  const Outcome<std::string> headers = exchange(socket, request, rest);
  if (!headers) return headers.failure();
  return answeredOk(*headers, request);
}

Outcome<void> CStreamSession::answeredOk(std::string_view headers, const RequestFormat& request) {
  const auto status = answerStatus(headers, request.versionToken);
  if (status == kStatusOk) {
    logDebug(kLogTag, request.method, " ", url_, ": status 200");
    return {};
  }
  return failed(statusFailure(request.method, headers, request.versionToken, status));
}

Failure CStreamSession::notSetUp(const RequestFormat& request) {
  return inRequest(request.method, Failure::of(Failure::Kind::kLocal, requestStep(request.method),
                                               "the stream is not set up"));
}

Failure CStreamSession::failed(Failure failure) const {
  logInfo(kLogTag, "channel ", channel_.load(), ": ", failure.describe());
  return failure;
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
