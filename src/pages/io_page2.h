#pragma once

#include "pages/tab_page.h"

namespace pocketeye {

// The main dialog's page of the recorder's I/O devices, their inputs and outputs.
class CIOPage2 : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 194;
  static constexpr int kLandscapeTemplate = 193;

  CIOPage2();
};

}  // namespace pocketeye
