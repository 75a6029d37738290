#pragma once

#include <mutex>
#include <string>

#include "controls/static.h"
#include "gfx/drawing_color.h"
#include "ui/backdrop.h"
#include "ui/transparent_control.h"

namespace pocketeye {

// Static text drawn over the background it lies on, in its own font, left and top aligned,
// broken only at line feeds, or also between words where a line would be too wide.
class CTransparentStatic : public CStatic, public TransparentControl {
 public:
  void captureBackground(const CDeviceContext& surface) override;
  void setWordBreak(bool on) { wordBreak_ = on; }

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  bool onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) override;

 private:
  std::mutex backdropMutex_;  // serialises the paint and the capture
  CBackdrop backdrop_;        // guarded by backdropMutex_
  bool wordBreak_ = false;
};

// The labels' colour over the skin: light, as background 481 is a dark gradient.
inline constexpr ColorRef kSkinTextColour = rgb(0xE8, 0xEE, 0xF6);

// The text as the skinned text controls draw it: the control's own font (the system's when it has
// none), in the skin's text colour unless told another, transparent, from the client's top-left,
// broken only at line feeds (and between words with kDtWordBreak).
void drawSkinnedText(CDeviceContext& dc, const CWnd& control, const std::string& text,
                     ColorRef colour = kSkinTextColour, unsigned breaks = 0);
// The answer of a skinned control to its own colour request: transparent text over the null
// brush, since it draws its backdrop itself. Always true (handled).
bool answerSeeThrough(CDeviceContext& dc, CtlColorAnswer& answer);

}  // namespace pocketeye
