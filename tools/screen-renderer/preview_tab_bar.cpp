#include "preview_tab_bar.h"

#include "preview_dialog.h"

namespace pocketeye {

namespace {

constexpr std::size_t kNormal = 0;
constexpr std::size_t kFocus = 1;
constexpr std::size_t kPressed = 2;

}  // namespace

void CPreviewTabBar::setTabs(const std::array<SkinImageSet, 3>& images, int selected) {
  tabImages_ = images;
  selected_ = selected;
  invalidate(false);
}

void CPreviewTabBar::setTabRects(const std::array<Rect, 3>& rects) {
  tabRects_ = rects;
  invalidate(false);
}

bool CPreviewTabBar::onEraseBackground(CDeviceContext&) {
  return true;  // the paint covers every pixel
}

void CPreviewTabBar::onPaint(CDeviceContext& dc) {
  host_.drawBackdrop(dc, *this);
  const bool focused = focus() == this;
  for (std::size_t tab = 0; tab < tabRects_.size(); ++tab) {
    const bool selected = static_cast<int>(tab) == selected_;
    const std::size_t state = !selected ? kNormal : focused ? kFocus : kPressed;
    images_.blend(dc, tabImages_[tab][state], tabRects_[tab]);
  }
}

}  // namespace pocketeye
