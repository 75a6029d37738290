// Decodes the same H.264 stream through our media path (stream session, decoder, bridge) and
// through the ffmpeg command, both on one decoding thread converting to RGB565, and prints the
// CPU time per picture of each and their ratio.
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ffmpeg_reference.h"
#include "gfx/dib_section.h"
#include "h264_test_stream.h"
#include "media/media_packet.h"
#include "media/stream_session.h"

namespace {

using namespace pocketeye;
using bench::CodedPicture;

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  uint64_t pictures = 0;
};

std::vector<uint8_t> description(int width, int height) {
  std::vector<uint8_t> bytes{'H', '2', '6', '4', 0, 0};
  for (const int value : {width, height}) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  bytes.resize(24, 0);
  return bytes;
}

// One picture chunk with no frame interval, so that the bridge hands it on at once.
std::vector<uint8_t> payloadOf(const CodedPicture& picture) {
  const uint16_t type = picture.key ? 1 : 2;
  const auto size = static_cast<uint32_t>(picture.bytes.size());
  std::vector<uint8_t> payload{
      0xFF, 0x01, static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), 0, 0, 0, 0};
  for (int shift = 0; shift < 32; shift += 8)
    payload.push_back(static_cast<uint8_t>(size >> shift));
  payload.insert(payload.end(), picture.bytes.begin(), picture.bytes.end());
  return payload;
}

Run runOurPath(const std::vector<CodedPicture>& stream, int width, int height) {
  std::atomic<uint64_t> delivered{0};
  // The surface a channel's pictures are converted into, as the engine's.
  const auto surface =
      CDibSection::create(width, height, CDibSection::Format::kRgb565, kPictureRowAlignment);
  CStreamSession session;
  session.setCallbacks(
      [&](int32_t, const PictureWriter& write, int32_t, int32_t, uint32_t) {
        write(surface->bits(), surface->stride(), {width, height});
        ++delivered;
      },
      [](int32_t, const uint8_t*, std::size_t, int32_t, int32_t, int32_t) {});
  const std::vector<uint8_t> header(40, 0);
  const std::vector<uint8_t> descriptionBytes = description(width, height);
  std::vector<std::vector<uint8_t>> payloads;
  for (const CodedPicture& picture : stream)
    payloads.push_back(payloadOf(picture));

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  session.onPacket({header, descriptionBytes, kDescriptionPacketKind});
  for (const auto& payload : payloads)
    session.onPacket({header, payload, 0});
  while (delivered < payloads.size())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto end = std::chrono::steady_clock::now();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  session.closeStream();
  return {std::chrono::duration<double>(end - start).count(),
          bench::cpuSeconds(after) - bench::cpuSeconds(before), delivered.load()};
}

Run runFfmpeg(const std::filesystem::path& file, uint64_t pictures) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = bench::waitForReference(bench::startFfmpegDecode(file));
  const auto end = std::chrono::steady_clock::now();
  if (cpu < 0) {
    std::fprintf(stderr, "ffmpeg failed (is it installed? scripts/deps installs it)\n");
    return {};
  }
  return {std::chrono::duration<double>(end - start).count(), cpu, pictures};
}

void report(const char* who, const Run& run) {
  std::printf("  %-7s %6.0f pictures/s  %7.3f ms CPU per picture  (%llu pictures)\n", who,
              static_cast<double>(run.pictures) / run.seconds,
              1000 * run.cpuSeconds / static_cast<double>(run.pictures),
              static_cast<unsigned long long>(run.pictures));
}

}  // namespace

int main() {
  constexpr std::array<std::array<int, 3>, 2> kSizes{{{352, 288, 750}, {1280, 720, 250}}};
  const auto file = std::filesystem::temp_directory_path() / "pocketeye-bench.h264";
  for (const auto& [width, height, count] : kSizes) {
    const std::vector<CodedPicture> stream = bench::encodeH264TestStream(width, height, count, 50);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      for (const CodedPicture& picture : stream) {
        out.write(reinterpret_cast<const char*>(picture.bytes.data()),
                  static_cast<std::streamsize>(picture.bytes.size()));
      }
    }
    const Run ours = runOurPath(stream, width, height);
    const Run ffmpeg = runFfmpeg(file, stream.size());
    std::printf("H.264 %dx%d\n", width, height);
    report("ours", ours);
    report("ffmpeg", ffmpeg);
    std::printf("  CPU per picture, ours / ffmpeg: %.3f\n",
                (ours.cpuSeconds / static_cast<double>(ours.pictures)) /
                    (ffmpeg.cpuSeconds / static_cast<double>(ffmpeg.pictures)));
  }
  std::filesystem::remove(file);
  return 0;
}
