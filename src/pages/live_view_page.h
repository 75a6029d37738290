#pragma once

#include "pages/tab_page.h"

namespace pocketeye {

// The main dialog's page of the played camera live, with its PTZ pad, presets, audio, digital zoom
// and snapshots.
class CLiveViewPage : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 165;
  static constexpr int kLandscapeTemplate = 170;

  CLiveViewPage();

  // Whether the played camera's audio is on: a channel reopened after a break gets it again.
  bool audioOn() const { return audioOn_; }

 private:
  bool audioOn_ = false;
};

}  // namespace pocketeye
