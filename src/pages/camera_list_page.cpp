#include "pages/camera_list_page.h"

namespace pocketeye {

CCameraListPage::CCameraListPage() : CTabPage(kPortraitTemplate) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, 1097);
  setFirstFocusId(kLandscape, 1097);
  setLastFocusId(kPortrait, 1014);
  setLastFocusId(kLandscape, 1015);
}

}  // namespace pocketeye
