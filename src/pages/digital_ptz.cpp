#include "pages/digital_ptz.h"

#include <array>
#include <string_view>
#include <utility>

#include "media/video_wall.h"

namespace pocketeye {
namespace {

struct Direction {
  std::string_view word;
  int x;
  int y;
};

constexpr std::array<Direction, 8> kDirections{{
    {"TiltUp", 0, -1},
    {"UpRight", 1, -1},
    {"PanRight", 1, 0},
    {"DownRight", 1, 1},
    {"TiltDown", 0, 1},
    {"DownLeft", -1, 1},
    {"PanLeft", -1, 0},
    {"UpLeft", -1, -1},
}};

constexpr std::string_view kZoomIn = "ZoomTele";
constexpr std::string_view kZoomOut = "ZoomWide";

}  // namespace

void CDigitalPtz::hold(std::string word) {
  word_ = std::move(word);
  factor_ = kFirstFactor;
}

void CDigitalPtz::release() {
  word_.clear();
}

void CDigitalPtz::advance() {
  if (word_ == kZoomIn || word_ == kZoomOut) {
    factor_ += kZoomGrowth;
  } else {
    factor_ *= kPanGrowth;
  }
}

CDigitalPtz::Step CDigitalPtz::stepFor(const std::string& word, float factor) {
  if (word == kZoomIn) return {Step::Kind::kZoomIn, factor, 0, 0};
  if (word == kZoomOut) return {Step::Kind::kZoomOut, factor, 0, 0};
  const int pixels = static_cast<int>(factor * kPixelsPerFactor);
  for (const Direction& direction : kDirections) {
    if (word == direction.word)
      return {Step::Kind::kPan, factor, direction.x * pixels, direction.y * pixels};
  }
  return {};
}

void CDigitalPtz::apply(CVideoWall& wall, int channel) const {
  const Step move = step();
  switch (move.kind) {
    case Step::Kind::kZoomIn:
      wall.zoomIn(channel, move.factor);
      break;
    case Step::Kind::kZoomOut:
      wall.zoomOut(channel, move.factor);
      break;
    case Step::Kind::kPan:
      wall.savePan(channel);
      wall.panBy(channel, move.dx, move.dy);
      break;
    case Step::Kind::kNone:
      break;
  }
}

}  // namespace pocketeye
