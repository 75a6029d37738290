#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "media/h264_size_probe.h"
#include "media/jpeg_size_probe.h"
#include "media_packet.h"
#include "picture_decoder.h"
#include "stream_fixture.h"

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPictureKind = 1;
constexpr uint16_t kAudioKind = 2;
constexpr uint16_t kDescriptionKind = 128;
constexpr uint16_t kKeyPicture = 1;
constexpr uint16_t kPicture = 2;
constexpr uint16_t kAudio = 4099;
constexpr uint16_t kTurned = 16385;

bool startsWith(const Bytes& data, const Bytes& start) {
  return data.size() >= start.size() && std::equal(start.begin(), start.end(), data.begin());
}

Bytes descriptionOf(const char* tag, PictureSize size) {
  Bytes bytes(24, 0);
  std::copy_n(tag, 4, bytes.begin());
  bytes[6] = static_cast<uint8_t>(size.width);
  bytes[7] = static_cast<uint8_t>(size.width >> 8);
  bytes[8] = static_cast<uint8_t>(size.height);
  bytes[9] = static_cast<uint8_t>(size.height >> 8);
  return bytes;
}

TEST_F(StreamTest, PlayedStreamIsNumberedPacketsOfOnePictureEach) {
  start(streamRecorder(smallStream()));
  CTcpSocket media;
  const uint32_t session = setUpAndPlay(media);
  PictureDecoder decoder(AV_CODEC_ID_H264);
  const auto received = packets(media, 7);
  uint32_t lastTime = 0;
  for (std::size_t i = 0; i < received.size(); ++i) {
    SCOPED_TRACE(i);
    const ReceivedPacket& packet = received[i];
    EXPECT_EQ(packet.headerLength, 40u);
    EXPECT_EQ(packet.sequence(), i);
    EXPECT_EQ(packet.session(), session);
    EXPECT_EQ(packet.kind(), kPictureKind);
    EXPECT_GE(ReceivedPacket::field32(packet.header, 8), lastTime) << "milliseconds since PLAY";
    lastTime = ReceivedPacket::field32(packet.header, 8);
    const auto chunks = packet.chunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].type, i % 5 == 0 ? kKeyPicture : kPicture);
    EXPECT_EQ(chunks[0].intervalMs, 20u) << "50 pictures a second";
    EXPECT_EQ(chunks[0].size, chunks[0].data.size());
    EXPECT_EQ(startsWith(chunks[0].data, {0, 0, 0, 1, 0x67}), i % 5 == 0)
        << "a key picture opens with its sequence parameter set";
    EXPECT_EQ(decoder.decode(chunks[0].data), (std::vector<PictureSize>{{64, 48}}));
  }
}

TEST_F(StreamTest, WhatTheClientSendsIsLoggedInHex) {
  start(streamRecorder(smallStream()));
  CTcpSocket media;
  const uint32_t session = setUpAndPlay(media);
  packets(media, 1);
  ASSERT_TRUE(media.sendAll(Bytes{0x0F, 0x00, 0x00, 0xF0}));
  hangUp(media);
  // Sent apart from the acknowledgement, so that the recorder reads it apart.
  CTcpSocket other;
  const uint32_t otherSession = setUpAndPlay(other);
  ASSERT_TRUE(other.sendAll(std::string("hi")));
  hangUp(other);
  const auto entries = mediaEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["session"], session);
  EXPECT_EQ(entries[0]["bytes"], "0f0000f0");
  EXPECT_EQ(entries[1]["session"], otherSession);
  EXPECT_EQ(entries[1]["bytes"], "6869");
  EXPECT_TRUE(entries[0]["time"].is_string());
}

struct CodecCase {
  const char* tag;
  bool turned;
  AVCodecID decoder;
  // The frame types of the first six pictures (a key picture every fifth).
  std::vector<uint16_t> types;
};

void PrintTo(const CodecCase& c, std::ostream* out) {
  *out << c.tag << (c.turned ? " turned" : "");
}

class CodecStreamTest : public StreamTest, public testing::WithParamInterface<CodecCase> {};

TEST_P(CodecStreamTest, PicturesDecodeWithTheirFrameTypes) {
  StreamSettings stream = smallStream(GetParam().tag);
  stream.turned = GetParam().turned;
  start(streamRecorder(stream));
  CTcpSocket media;
  setUpAndPlay(media);
  PictureDecoder decoder(GetParam().decoder);
  std::vector<uint16_t> types;
  for (const ReceivedPacket& packet : packets(media, GetParam().types.size())) {
    const auto chunks = packet.chunks();
    ASSERT_EQ(chunks.size(), 1u);
    types.push_back(chunks[0].type);
    EXPECT_EQ(decoder.decode(chunks[0].data), (std::vector<PictureSize>{{64, 48}}));
  }
  EXPECT_EQ(types, GetParam().types);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecStreamTest,
    testing::Values(CodecCase{"H264", false, AV_CODEC_ID_H264, {1, 2, 2, 2, 2, 1}},
                    CodecCase{"H264", true, AV_CODEC_ID_H264, {kTurned, 2, 2, 2, 2, kTurned}},
                    CodecCase{"ZAM4", false, AV_CODEC_ID_MPEG4, {1, 2, 2, 2, 2, 1}},
                    CodecCase{"ZAVO", false, AV_CODEC_ID_MPEG4, {1, 2, 2, 2, 2, 1}},
                    CodecCase{"M4NP", false, AV_CODEC_ID_MPEG4, {1, 2, 2, 2, 2, 1}},
                    CodecCase{"MXPG", false, AV_CODEC_ID_MPEG4, {1, 2, 2, 2, 2, 1}},
                    CodecCase{"ZAMJ", false, AV_CODEC_ID_MJPEG, {2, 2, 2, 2, 2, 2}},
                    CodecCase{"ZAMJ",
                              true,
                              AV_CODEC_ID_MJPEG,
                              {kTurned, kTurned, kTurned, kTurned, kTurned, kTurned}}),
    [](const testing::TestParamInfo<CodecCase>& testInfo) {
      return std::string(testInfo.param.tag) + (testInfo.param.turned ? "_turned" : "");
    });

// The headers claim 8192 x 8192 while the pictures were coded at 64 x 48, as the client's
// probes read them.
class ClaimedSizeTest : public StreamTest, public testing::WithParamInterface<const char*> {};

TEST_P(ClaimedSizeTest, TheClientsProbesReadTheClaimedSize) {
  const bool h264 = std::string(GetParam()) == "H264";
  StreamSettings stream = smallStream(GetParam());
  stream.claimedSize = PictureSize{8192, 8192};
  start(streamRecorder(stream));
  CTcpSocket media;
  setUpAndPlay(media);
  const auto received = packets(media, 6);
  for (std::size_t i = 0; i < received.size(); ++i) {
    const Bytes data = received[i].chunks().at(0).data;
    const auto probed = h264 ? probeH264PictureSize(data) : probeJpegPictureSize(data);
    if (h264 && i % 5 != 0) continue;  // only key pictures hold a sequence parameter set
    ASSERT_TRUE(probed.has_value()) << "picture " << i;
    EXPECT_EQ(probed->width, 8192);
    EXPECT_EQ(probed->height, 8192);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, ClaimedSizeTest, testing::Values("H264", "ZAMJ"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

StreamSettings withAudio(bool withPicture) {
  StreamSettings stream = smallStream();
  stream.audio = true;
  stream.audioWithPicture = withPicture;
  return stream;
}

void expectAudioChunk(const ReceivedChunk& chunk) {
  EXPECT_EQ(chunk.type, kAudio);
  EXPECT_EQ(chunk.intervalMs, 40u);
  EXPECT_EQ(chunk.data.size(), 160u) << "40 ms of G.726 at 32 kbit/s";
}

// Reads until a packet of the kind arrives; the ones before are still of the old switches.
ReceivedPacket firstOfKind(CTcpSocket& media, uint16_t kind) {
  while (true) {
    ReceivedPacket packet = ReceivedPacket::receive(media);
    if (packet.kind() == kind) return packet;
  }
}

TEST_F(StreamTest, AudioAndVideoFollowTheClientsSwitches) {
  start(streamRecorder(withAudio(false)));
  CTcpSocket media;
  const uint32_t session = setUpAndPlay(media, false);
  for (const ReceivedPacket& packet : packets(media, 4))
    EXPECT_EQ(packet.kind(), kPictureKind) << "no audio asked for";

  EXPECT_EQ(enableAudioVideo(session, true, false), "ZASP/2.0 200 OK");
  firstOfKind(media, kAudioKind);
  for (const ReceivedPacket& packet : packets(media, 4)) {
    ASSERT_EQ(packet.kind(), kAudioKind) << "pictures switched off";
    const auto chunks = packet.chunks();
    ASSERT_EQ(chunks.size(), 1u);
    expectAudioChunk(chunks[0]);
  }

  EXPECT_EQ(enableAudioVideo(session, true, true), "ZASP/2.0 200 OK");
  const ReceivedPacket picture = firstOfKind(media, kPictureKind);
  EXPECT_EQ(picture.chunks().at(0).type, kKeyPicture) << "pictures resume with a key picture";
}

TEST_F(StreamTest, AudioChunksCanFollowThePictureInItsPayload) {
  start(streamRecorder(withAudio(true)));
  CTcpSocket media;
  setUpAndPlay(media, true);
  std::size_t audioChunks = 0;
  for (const ReceivedPacket& packet : packets(media, 12)) {
    ASSERT_EQ(packet.kind(), kPictureKind);
    const auto chunks = packet.chunks();
    ASSERT_FALSE(chunks.empty());
    EXPECT_TRUE(chunks[0].type == kKeyPicture || chunks[0].type == kPicture);
    for (std::size_t i = 1; i < chunks.size(); ++i)
      expectAudioChunk(chunks[i]);
    audioChunks += chunks.size() - 1;
  }
  // 50 pictures and 25 audio blocks a second: about one block to every second picture.
  EXPECT_GE(audioChunks, 2u);
}

TEST_F(StreamTest, ACameraWithoutMicrophoneSendsNoAudio) {
  start(streamRecorder(smallStream()));
  CTcpSocket media;
  setUpAndPlay(media, true);
  for (const ReceivedPacket& packet : packets(media, 6))
    EXPECT_EQ(packet.chunks().size(), 1u);
}

TEST_F(StreamTest, ASizeChangeSendsTheNewDescriptionThenPicturesOfTheNewSize) {
  StreamSettings stream = smallStream();
  stream.sizeChangeAfterMs = 100;
  stream.sizeChangeTo = PictureSize{96, 64};
  start(streamRecorder(stream));
  CTcpSocket media;
  setUpAndPlay(media);
  PictureDecoder decoder(AV_CODEC_ID_H264);
  ReceivedPacket packet = ReceivedPacket::receive(media);
  for (; packet.kind() != kDescriptionKind; packet = ReceivedPacket::receive(media))
    EXPECT_EQ(decoder.decode(packet.chunks().at(0).data), (std::vector<PictureSize>{{64, 48}}));
  EXPECT_EQ(packet.payload, descriptionOf("H264", {96, 64}));
  const ReceivedPacket next = ReceivedPacket::receive(media);
  ASSERT_EQ(next.kind(), kPictureKind);
  EXPECT_EQ(next.chunks().at(0).type, kKeyPicture);
  EXPECT_EQ(decoder.decode(next.chunks().at(0).data), (std::vector<PictureSize>{{96, 64}}));
}

TEST_F(StreamTest, DescriptionsCanComeFirstAndRepeatUnchanged) {
  StreamSettings stream = smallStream("ZAM4");
  stream.descriptionFirst = true;
  stream.descriptionRepeatMs = 60;
  start(streamRecorder(stream));
  CTcpSocket media;
  setUpAndPlay(media);
  const auto received = packets(media, 12);
  EXPECT_EQ(received[0].kind(), kDescriptionKind);
  std::size_t descriptions = 0;
  for (const ReceivedPacket& packet : received) {
    if (packet.kind() != kDescriptionKind) continue;
    ++descriptions;
    EXPECT_EQ(packet.payload, descriptionOf("ZAM4", {64, 48}));
  }
  EXPECT_GE(descriptions, 2u) << "the first and at least one repeat";
}

}  // namespace
}  // namespace pocketeye::recorder_sim
