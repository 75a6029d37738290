#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pocketeye::testing {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The pattern every encoded picture shows: four quadrants of plain colour.
inline constexpr Rgb kTopLeft = {255, 0, 0};
inline constexpr Rgb kTopRight = {0, 255, 0};
inline constexpr Rgb kBottomLeft = {0, 0, 255};
inline constexpr Rgb kBottomRight = {255, 255, 255};

struct EncoderSettings {
  EncoderSettings(std::string codecName, int pictureWidth, int pictureHeight,
                  std::string format = "yuv420p",
                  std::map<std::string, std::string> privateOptions = {})
      : codec(std::move(codecName)),
        width(pictureWidth),
        height(pictureHeight),
        pixelFormat(std::move(format)),
        options(std::move(privateOptions)) {}

  std::string codec;  // "libx264", "mpeg4" or "mjpeg"
  int width = 0;
  int height = 0;
  std::string pixelFormat;
  std::map<std::string, std::string> options;  // the codec's private options
  int aspectNumerator = 0;                     // sample aspect ratio; 0 leaves it unset
  int aspectDenominator = 1;
};

// A libavcodec encoder run in the test, so that decoder tests need no stored samples. Settings
// keep it at one coded picture out for every picture in.
class PatternEncoder {
 public:
  explicit PatternEncoder(const EncoderSettings& settings);
  ~PatternEncoder();
  PatternEncoder(const PatternEncoder&) = delete;
  PatternEncoder& operator=(const PatternEncoder&) = delete;

  // The next coded picture; the first is always a key picture with the sequence headers.
  std::vector<uint8_t> encode(bool key = false);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One key picture of the pattern.
std::vector<uint8_t> encodeKeyPicture(const EncoderSettings& settings);

}  // namespace pocketeye::testing
