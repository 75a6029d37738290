#include "preview_tab_bar.h"

#include "gfx/device_context.h"

namespace pocketeye {

namespace {

constexpr std::size_t kNormal = 0;
constexpr std::size_t kFocus = 1;
constexpr std::size_t kPressed = 2;

}  // namespace

void CPreviewTabBar::setTabs(const std::array<SkinImageSet, 3>& images, int selected) {
  for (std::size_t tab = 0; tab < images.size(); ++tab) {
    for (std::size_t state = 0; state < images[tab].size(); ++state)
      tabImages_[tab][state] = loadSkinImageResource(static_cast<uint16_t>(images[tab][state]));
  }
  selected_ = selected;
  invalidate(false);
}

void CPreviewTabBar::setTabRects(const std::array<Rect, 3>& rects) {
  tabRects_ = rects;
  invalidate(false);
}

void CPreviewTabBar::captureBackground(const CDeviceContext& surface) {
  backdrop_.capture(*this, surface);
  invalidate(false);
}

bool CPreviewTabBar::onEraseBackground(CDeviceContext&) {
  return true;  // the paint covers every pixel
}

void CPreviewTabBar::onPaint(CDeviceContext& dc) {
  backdrop_.drawTo(dc);
  const bool focused = focus() == this;
  for (std::size_t tab = 0; tab < tabRects_.size(); ++tab) {
    const bool selected = static_cast<int>(tab) == selected_;
    const std::optional<CSkinImage>& image = tabImages_[tab][!selected ? kNormal
                                                             : focused ? kFocus
                                                                       : kPressed];
    if (!image) continue;
    const CDeviceContext source(&image->surface());
    dc.alphaBlend(tabRects_[tab], source, image->bitmap().logicalBounds(),
                  BlendFunction{kOpaqueAlpha, true});
  }
}

}  // namespace pocketeye
