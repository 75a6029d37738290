#pragma once

#include "pages/tab_page.h"

namespace pocketeye {

// The main dialog's page of where the client is connected and who it is.
class CServerInfoPage : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 161;
  static constexpr int kLandscapeTemplate = 172;

  CServerInfoPage();
};

}  // namespace pocketeye
