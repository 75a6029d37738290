#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/local_time.h"
#include "gfx/dib_section.h"
#include "gfx/font.h"
#include "shell/shell_strip.h"

namespace pocketeye {

// The task bar strip at the top of the screen: the start icon (the program's own icon) at the
// left, the title of the window in front, the clock at the right. A top-level window of the
// shell.
class CShellTaskBar : public CShellStrip {
 public:
  static constexpr const char* kClassName = "HHTaskBar";
  static constexpr uintptr_t kClockTimer = 1;
  static constexpr uint32_t kClockPeriodMs = 1000;

  CShellTaskBar();

  bool create(const Rect& rect);
  void setStartIconShown(bool shown);
  bool startIconShown() const { return startIconShown_; }
  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }
  // Where the time comes from; the local time unless set.
  void setClock(std::function<LocalTime()> clock);
  // "9:05" as the device shows it, 24-hour.
  static std::string clockText(const LocalTime& time);

 protected:
  void onPaint(CDeviceContext& dc) override;
  void onTimer(uintptr_t id) override;

 private:
  void openFont();
  void drawStartIcon(CDeviceContext& dc, const Rect& client);
  int startIconWidth(const Rect& client) const;

  bool startIconShown_ = true;
  std::string title_;
  std::string shownClock_;
  std::function<LocalTime()> clock_;
  std::optional<CFont> font_;
  std::unique_ptr<CDibSection> icon_;  // drawn for a bar of iconHeight_
  int iconHeight_ = 0;
};

}  // namespace pocketeye
