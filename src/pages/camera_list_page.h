#pragma once

#include "pages/tab_page.h"

namespace pocketeye {

// The main dialog's page of the recorder's cameras as a grid of snapshots, paged, selected and
// played.
class CCameraListPage : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 164;
  static constexpr int kLandscapeTemplate = 167;

  CCameraListPage();
};

}  // namespace pocketeye
