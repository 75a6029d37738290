#include "pages/live_view_page.h"

namespace pocketeye {

CLiveViewPage::CLiveViewPage() : CTabPage(kPortraitTemplate) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, 1099);
  setFirstFocusId(kLandscape, 1099);
  setLastFocusId(kPortrait, 1045);
  setLastFocusId(kLandscape, 1099);
}

}  // namespace pocketeye
