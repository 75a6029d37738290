#include "recording/clip_recorder.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_runner.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

constexpr int kSide = 16;

std::vector<uint8_t> grayJpeg() {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &bytes, &length);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(kSide, 128);
  JSAMPROW rows[] = {row.data()};
  while (info.next_scanline < info.image_height)
    jpeg_write_scanlines(&info, rows, 1);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> jpeg(bytes, bytes + length);
  std::free(bytes);
  return jpeg;
}

// A Motion JPEG stream of kSide x kSide pictures, as its description packet says.
StreamDescription motionJpeg() {
  const std::vector<uint8_t> bytes{'Z', 'A', 'M', 'J', 0, 0, kSide, 0, kSide, 0};
  return *StreamDescription::fromBytes(bytes);
}

// The video packets' times in the clip, in milliseconds, as ffprobe reads them.
std::vector<int> pictureTimesMs(const std::filesystem::path& clip) {
  const testing::CommandResult probe =
      testing::runCommand({FFPROBE_PATH, "-v", "error", "-select_streams", "v", "-show_entries",
                           "packet=pts_time", "-of", "csv=p=0", clip.string()});
  EXPECT_EQ(probe.exitCode, 0) << probe.err;
  std::vector<int> times;
  std::istringstream lines(probe.out);
  for (std::string line; std::getline(lines, line);) {
    times.push_back(static_cast<int>(std::stod(line) * 1000 + 0.5));
  }
  return times;
}

// Pictures 100 ms apart that reach the client up to 45 ms early or late are written 100 ms
// apart; a pause of three seconds in the stream stays in the clip.
TEST(ClipRecorderTest, ArrivalJitterLeavesTheClipAndAPauseStaysInIt) {
  const testing::TemporaryFolder folder;
  const std::filesystem::path clip = folder.path() / "clip.mkv";
  CClipRecorder recorder([] { return FeedTarget{}; }, 1000, std::nullopt);
  ASSERT_TRUE(recorder.create(clip));
  recorder.onStreamDescription(motionJpeg());
  const std::vector<uint8_t> picture = grayJpeg();
  constexpr int kJitterMs[] = {0, 30, -20, 45, -10, 25, -45, 5, 40, -30};
  const auto send = [&](uint32_t arrivalMs) {
    recorder.onCodedFrame({FrameChunk::kKeyPicture, 100, arrivalMs, picture});
  };
  for (int i = 0; i < 10; ++i)
    send(static_cast<uint32_t>(5000 + i * 100 + kJitterMs[i]));
  for (int i = 0; i < 3; ++i)
    send(static_cast<uint32_t>(9000 + i * 100));
  ASSERT_TRUE(recorder.stop());

  const std::vector<int> times = pictureTimesMs(clip);
  ASSERT_EQ(times.size(), 13U);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(times[i], static_cast<int>(i) * 100, 5) << "picture " << i;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(times[10 + i], 4000 + static_cast<int>(i) * 100, 5) << "after the pause";
  }
}

}  // namespace
}  // namespace pocketeye
