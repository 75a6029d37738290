#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/mutex.h"
#include "base/outcome.h"
#include "media/coded_frame_sink.h"
#include "media/media_packet.h"
#include "media/media_receiver.h"
#include "media/picture_writer.h"
#include "media/stream_decoder.h"
#include "media/stream_description.h"
#include "protocol/recorder_port.h"
#include "protocol/request_format.h"
#include "protocol/result_codes.h"

namespace pocketeye {

class CTcpSocket;

// The live stream of one camera for one channel: asks for its description, sets up the media
// connection, starts the flow and switches audio and video while it runs. It owns the channel's
// receiver and decoder and hands decoded pictures and audio on through two callbacks.
//
// The public operations are called by one thread at a time (the channel engine holds its channel
// lock around them). The packet hand-over runs on the receiver's thread, which also decodes, so
// the decoded-frame bridge runs there too; both synchronise with the owner on their own.
class CStreamSession {
 public:
  // Called on the receiver's thread, which decodes, as soon as a picture is decoded: with the
  // writer of its RGB565 rows, valid only during the call, and the time (on the timeGetTime
  // clock) at which it is due to be shown, which the receiver of the picture keeps.
  using PictureCallback =
      std::function<void(int32_t channel, const PictureWriter& write, int32_t width, int32_t height,
                         uint32_t presentationTime)>;
  // Signed 16-bit PCM.
  using AudioCallback =
      std::function<void(int32_t channel, const uint8_t* samples, std::size_t byteCount,
                         int32_t channels, int32_t bitsPerSample, int32_t sampleRate)>;
  using DecoderFactory = std::function<std::unique_ptr<CStreamDecoder>(
      std::span<const uint8_t> description, int32_t channel)>;

  static constexpr std::size_t kPacketPaddingBytes = 128;  // zeros after every payload copy
  static constexpr int32_t kDefaultAudioChannels = 1;
  static constexpr int32_t kDefaultAudioBits = 16;
  static constexpr int32_t kDefaultSampleRate = 16000;

  // The factory picks the decoder class for a description's codec tag.
  explicit CStreamSession(DecoderFactory decoderFactory = &makeStreamDecoder);
  // Closes the stream.
  ~CStreamSession();
  CStreamSession(const CStreamSession&) = delete;
  CStreamSession& operator=(const CStreamSession&) = delete;

  void setPort(uint16_t port);
  void setChannel(int32_t channel);
  void setUserSessionNumber(uint32_t number);
  void setClientGuid(const std::string& guid);
  void setCallbacks(PictureCallback picture, AudioCallback audio);
  // The budget the stream's pictures take their share of; set before the stream opens.
  void setPictureBudget(CPictureBudget* budget);
  // Hands every chunk on as it came as well, before any decoding; with a sink and no decoder the
  // stream is carried, never decoded. Set it before the stream plays; it must outlive the
  // stream's receiver.
  void setCodedFrameSink(CodedFrameSink* sink);

  // The stream requests, each on a connection of its own; each failure names its request, so
  // that streamResult gives the code of the Parts (600, 606 or the SETUP status).
  Outcome<void> describe(const std::string& url);
  Outcome<void> setup();
  Outcome<void> play();
  Outcome<void> enableAudioVideo();

  // describe then setup.
  Outcome<void> openStream(const std::string& url);
  // Makes the decoder for the current description; false when no decoder class takes it.
  bool createDecoder();
  // Starts the decoder, sets up again if there is no receiver, then plays.
  void startStream();
  void setMediaFlags(bool audio, bool video);
  void setAudioEnabled(bool audio);

  bool isBroken();
  bool takeBreakNotice();
  bool hasMedia();
  // Whether the stream's pictures are not decoded, as the budget for pictures has no room for
  // their size. Any thread.
  bool isOverBudget() const { return overBudget_; }

  // Ends the media connection and the decoder; nothing is sent to the recorder.
  void closeStream();

  StreamDescription description() const;
  bool hasDecoder() const;
  // False without a decoder.
  bool decoderPictureSize(int32_t& width, int32_t& height) const;

  // The receiver's packet hand-over.
  void onPacket(const MediaPacket& packet);

 private:
  Outcome<void> connectToRecorder(CTcpSocket& socket, const RequestFormat& request);
  // Sends the request with the URL and the next sequence number as its first two fields and
  // returns the answer's header block.
  Outcome<std::string> exchange(CTcpSocket& socket, const RequestFormat& request,
                                std::initializer_list<FormatArgument> rest);
  // The exchange, expecting status 200.
  Outcome<void> sendExpectingOk(CTcpSocket& socket, const RequestFormat& request,
                                std::initializer_list<FormatArgument> rest);
  Outcome<void> answeredOk(std::string_view headers, const RequestFormat& request);
  static Failure notSetUp(const RequestFormat& request);
  Failure failed(Failure failure) const;
  bool isSetUp() const;
  void acceptDescription(std::span<const uint8_t> payload);
  void feed(std::span<const uint8_t> payload);
  void handOnCoded(std::span<const uint8_t> payload, uint32_t now);
  void replaceDecoder() REQUIRES(feedMutex_);
  static void destroyDecoder(std::unique_ptr<CStreamDecoder> decoder);
  // The decoded-frame bridge, on the receiver's thread.
  void onDecodedFrame(int32_t channel, const uint8_t* data, std::size_t byteCount,
                      const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate);
  void deliverPicture(int32_t channel, const DecodedFrameInfo& info);
  void deliverAudio(int32_t channel, const uint8_t* samples, std::size_t byteCount,
                    const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate);

  const DecoderFactory decoderFactory_;

  // The owner's: touched only by the public operations.
  int32_t requestCounter_ = 0;
  std::string url_;
  std::string host_;
  uint16_t port_ = kDefaultRecorderPort;
  uint32_t userSessionNumber_ = 0;
  std::string clientGuid_;
  bool audio_ = false;
  bool video_ = true;
  std::unique_ptr<CMediaReceiver> receiver_;

  // Read on the receiver's thread when a description packet brings a new decoder.
  std::atomic<int32_t> channel_{0};
  CPictureBudget* budget_ = nullptr;  // set before the receiver's thread starts
  std::atomic<bool> overBudget_{false};

  // The feed lock: held across the hand-over to the decoder, which waits while the decoder
  // works on the previous packet.
  mutable Mutex feedMutex_;
  StreamDescription description_ GUARDED_BY(feedMutex_);
  std::unique_ptr<CStreamDecoder> decoder_ GUARDED_BY(feedMutex_);
  std::vector<uint8_t> packetCopy_ GUARDED_BY(feedMutex_);

  Mutex callbackMutex_;
  PictureCallback pictureCallback_ GUARDED_BY(callbackMutex_);
  AudioCallback audioCallback_ GUARDED_BY(callbackMutex_);
  CodedFrameSink* codedSink_ GUARDED_BY(callbackMutex_) = nullptr;
};

}  // namespace pocketeye
