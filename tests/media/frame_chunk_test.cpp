#include "media/frame_chunk.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/chunk_builder.h"

namespace pocketeye {
namespace {

using testing::ChunkBuilder;

TEST(FrameChunk, WalksChunksInOrderWithTheirFields) {
  const std::vector<uint8_t> picture = {1, 2, 3};
  const std::vector<uint8_t> audio = {9, 8};
  const std::vector<uint8_t> payload =
      ChunkBuilder().add(2, 0x01020304, picture).add(4099, 0, audio).add(7, 40, {}).payload();

  const auto first = chunkAt(payload, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->frameType, 2);
  EXPECT_EQ(first->intervalMs, 0x01020304U);
  EXPECT_EQ(std::vector<uint8_t>(first->data.begin(), first->data.end()), picture);
  EXPECT_EQ(first->footprint(), 15U);

  const auto second = chunkAt(payload, first->footprint());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->frameType, 4099);
  EXPECT_EQ(std::vector<uint8_t>(second->data.begin(), second->data.end()), audio);

  const auto third = chunkAt(payload, first->footprint() + second->footprint());
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->frameType, 7);
  EXPECT_TRUE(third->data.empty());
  EXPECT_FALSE(chunkAt(payload, payload.size()).has_value());
}

TEST(FrameChunk, AChunkRunningPastItsPayloadEndsIt) {
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
  };
  std::vector<uint8_t> shortHeader = ChunkBuilder().add(2, 0, data).payload();
  shortHeader.resize(11);
  const std::vector<Case> cases = {
      {"size one past the data", ChunkBuilder().addWithSize(2, 0, data, 5).payload()},
      {"size near 4 GiB", ChunkBuilder().addWithSize(2, 0, data, 0xFFFFFFFF).payload()},
      {"header cut", shortHeader},
      {"empty payload", {}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(chunkAt(c.payload, 0).has_value()) << c.name;
  EXPECT_FALSE(chunkAt(data, 100).has_value()) << "offset past the end";
}

TEST(FrameChunk, KnowsThePictureTypes) {
  for (const int type :
       {0, 1, 2, 4, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16385, 16386}) {
    EXPECT_TRUE(isPictureFrameType(static_cast<uint16_t>(type))) << type;
  }
  for (const int type : {3, 5, 8, 4099, 16384, 16387, 65535}) {
    EXPECT_FALSE(isPictureFrameType(static_cast<uint16_t>(type))) << type;
  }
}

}  // namespace
}  // namespace pocketeye
