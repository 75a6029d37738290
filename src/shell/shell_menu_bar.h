#pragma once

#include <optional>

#include "gfx/drawing_color.h"
#include "shell/shell_strip.h"

namespace pocketeye {

// A dialog's soft-key bar at the bottom of the screen; ours are always empty. A top-level window
// of the shell, kept for as long as the dialog it belongs to.
class CShellMenuBar : public CShellStrip {
 public:
  static constexpr const char* kClassName = "menu_worker";

  explicit CShellMenuBar(WindowHandle owner, std::optional<ColorRef> background = std::nullopt)
      : owner_(owner), background_(background) {}
  bool create(const Rect& rect, bool visible);
  WindowHandle owner() const { return owner_; }

 protected:
  void onPaint(CDeviceContext& dc) override;

 private:
  WindowHandle owner_;
  std::optional<ColorRef> background_;
};

}  // namespace pocketeye
