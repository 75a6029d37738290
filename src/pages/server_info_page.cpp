#include "pages/server_info_page.h"

namespace pocketeye {

// It names no focus controls: the tab bar falls back to its first child.
CServerInfoPage::CServerInfoPage() : CTabPage(kPortraitTemplate) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
}

}  // namespace pocketeye
