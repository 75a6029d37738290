#pragma once

#include <string>

namespace pocketeye {

class CVideoWall;

// The live view's local zoom and pan while digital PTZ is on: a held pad key moves or magnifies
// the picture at once and then every repeat, faster the longer it is held (zoom by 1.001, 1.011,
// 1.021, ...; pan by 10, 11, 12, 13, 14, 16, ... screen pixels). Nothing reaches the recorder.
class CDigitalPtz {
 public:
  static constexpr float kFirstFactor = 1.001F;
  static constexpr float kZoomGrowth = 0.01F;
  static constexpr float kPanGrowth = 1.1F;
  static constexpr float kPixelsPerFactor = 10.0F;

  // What one step does.
  struct Step {
    enum class Kind { kNone, kZoomIn, kZoomOut, kPan };
    Kind kind = Kind::kNone;
    float factor = 1.0F;  // for the zooms
    int dx = 0;           // for the pan, in screen pixels
    int dy = 0;

    bool operator==(const Step&) const = default;
  };

  // The key of the control word ("TiltUp", "ZoomTele", ...) is held from now on.
  void hold(std::string word);
  void release();
  bool holding() const { return !word_.empty(); }
  const std::string& heldWord() const { return word_; }
  float factor() const { return factor_; }

  // The repeat: the zoom factor grows by 0.01, the pan's by a tenth.
  void advance();
  Step step() const { return stepFor(word_, factor_); }
  // Applies the step to the channel's view on the wall.
  void apply(CVideoWall& wall, int channel) const;

  static Step stepFor(const std::string& word, float factor);

 private:
  std::string word_;
  float factor_ = 1.0F;
};

}  // namespace pocketeye
