#include "pages/io_page2.h"

namespace pocketeye {

CIOPage2::CIOPage2() : CTabPage(kPortraitTemplate) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, 1072);
  setFirstFocusId(kLandscape, 1072);
  setLastFocusId(kPortrait, 1093);
  setLastFocusId(kLandscape, 1088);
}

}  // namespace pocketeye
