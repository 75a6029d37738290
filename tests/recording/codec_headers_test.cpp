#include "recording/codec_headers.h"

#include <gtest/gtest.h>

#include <vector>

namespace pocketeye {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kLong{0, 0, 0, 1};
const Bytes kShort{0, 0, 1};
const Bytes kSps{0x67, 0x64, 0x00, 0x1E, 0xAC};
const Bytes kPps{0x68, 0xEE, 0x3C, 0x80};
const Bytes kSei{0x06, 0x05, 0x01};
const Bytes kIdr{0x65, 0x88, 0x84, 0x00, 0x21};

TEST(CodecHeadersTest, H264KeepsTheParameterSetsBehindLongStartCodes) {
  struct Case {
    const char* name;
    Bytes picture;
    Bytes headers;
  };
  const Case cases[] = {
      {"long start codes", joined({kLong, kSps, kLong, kPps, kLong, kSei, kLong, kIdr}),
       joined({kLong, kSps, kLong, kPps})},
      {"short start codes", joined({kShort, kSps, kShort, kPps, kShort, kIdr}),
       joined({kLong, kSps, kLong, kPps})},
      // Trailing zero bytes before the next start code are not the set's.
      {"zeros after a set", joined({kLong, kSps, Bytes{0, 0}, kLong, kPps, kLong, kIdr}),
       joined({kLong, kSps, kLong, kPps})},
      {"a set last in the picture", joined({kLong, kIdr, kLong, kPps}), joined({kLong, kPps})},
      {"no set", joined({kLong, kIdr}), {}},
      {"no start code", kSps, {}},
      {"a start code and nothing", kLong, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(codecHeaders(CarriedCodec::kH264, c.picture), c.headers) << c.name;
}

TEST(CodecHeadersTest, Mpeg4KeepsWhatComesBeforeTheFirstPicturePlane) {
  const Bytes sequence{0, 0, 1, 0xB0, 0x01, 0, 0, 1, 0xB5, 0x09};
  const Bytes layer{0, 0, 1, 0x00, 0, 0, 1, 0x20, 0x08, 0xC8};
  const Bytes plane{0, 0, 1, 0xB6, 0x10, 0x20};
  EXPECT_EQ(codecHeaders(CarriedCodec::kMpeg4, joined({sequence, layer, plane})),
            joined({sequence, layer}));
  EXPECT_TRUE(codecHeaders(CarriedCodec::kMpeg4, plane).empty()) << "a picture without headers";
  EXPECT_TRUE(codecHeaders(CarriedCodec::kMpeg4, joined({sequence, layer})).empty())
      << "headers without a picture plane after them are not a key picture's";
}

TEST(CodecHeadersTest, MotionJpegNeedsNone) {
  EXPECT_TRUE(codecHeaders(CarriedCodec::kJpeg, Bytes{0xFF, 0xD8, 0xFF, 0xD9}).empty());
}

}  // namespace
}  // namespace pocketeye
