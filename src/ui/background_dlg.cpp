#include "ui/background_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gfx/device_context.h"
#include "resources/resource_bitmap.h"
#include "ui/image_button.h"
#include "ui/memory_dc.h"
#include "ui/transparent_control.h"

namespace pocketeye {
namespace {

constexpr std::array<std::string_view, 4> kTransparentKinds{"STATIC", "BUTTON", "EDIT", "TABCTRL"};

std::unique_ptr<CDibSection> sectionFromBitmap(const ResourceBitmap& bitmap) {
  auto section = CDibSection::create(static_cast<int>(bitmap.width),
                                     static_cast<int>(bitmap.height), CDibSection::Format::kArgb32);
  if (!section) return nullptr;
  std::memcpy(section->bits().data(), bitmap.pixels.data(),
              std::min(section->bits().size(), bitmap.pixels.size() * sizeof(uint32_t)));
  return section;
}

}  // namespace

void CBackgroundDlg::setBackgroundBitmap(int number) {
  background_.reset();
  const std::optional<ResourceBitmap> bitmap = loadBitmap(number);
  if (bitmap) background_ = sectionFromBitmap(*bitmap);
}

bool CBackgroundDlg::registerTransparentControl(CWnd& control, std::string_view kind) {
  if (std::ranges::find(kTransparentKinds, kind) == kTransparentKinds.end()) return false;
  if (dynamic_cast<TransparentControl*>(&control) == nullptr) return false;
  const bool listed = std::ranges::any_of(transparent_, [&control](const TransparentEntry& entry) {
    return entry.control == &control;
  });
  if (listed) return false;
  transparent_.push_back({&control, std::string(kind)});
  return true;
}

bool CBackgroundDlg::bindImageButton(CImageButton& button, const ImageButtonSkin& skin) {
  if (!button.subclassDlgItem(skin.id, *this)) return false;
  button.setImages(skin.images[0], skin.images[1], skin.images[2], skin.images[3]);
  registerTransparentControl(button, "BUTTON");
  return true;
}

// Children drawn over the skin must not be painted over by the dialog's own drawing.
bool CBackgroundDlg::onInitDialog() {
  const bool focusFirst = CDialog::onInitDialog();
  modifyStyle(0, WS_CLIPCHILDREN);
  return focusFirst;
}

bool CBackgroundDlg::onEraseBackground(CDeviceContext& dc) {
  if (backgroundMode_ == kNoBackground) return CDialog::onEraseBackground(dc);
  const Rect client = clientRect();
  const Rect target = backgroundTargetRect();
  const Rect source = backgroundSourceRect();
  CMemoryDC memory(dc, client, CMemoryDC::Start::kFillBackground);
  paintBackgroundBitmap(memory, target, source);
  drawBackgroundExtras(memory);
  handBackdropToControls(memory);
  memory.end();
  return true;
}

void CBackgroundDlg::paintBackgroundBitmap(CDeviceContext& surface, const Rect& target,
                                           const Rect& source) {
  if (!background_) return;
  const CDeviceContext bitmap(background_.get());
  if (backgroundMode_ == kCopyBackground) {
    surface.bitBlt(target, bitmap, {source.left, source.top});
  } else if (backgroundMode_ == kStretchBackground) {
    surface.stretchBlt(target, bitmap, source);
  }
}

void CBackgroundDlg::handBackdropToControls(const CDeviceContext& surface) {
  for (const TransparentEntry& entry : transparent_) {
    if (!entry.control->handle()) continue;
    if (auto* control = dynamic_cast<TransparentControl*>(entry.control))
      control->captureBackground(surface);
  }
}

void CBackgroundDlg::drawBackgroundExtras(CDeviceContext&) {}

Rect CBackgroundDlg::backgroundTargetRect() {
  return clientRect();
}

Rect CBackgroundDlg::backgroundSourceRect() {
  if (!background_) return {};
  return background_->logicalBounds();
}

}  // namespace pocketeye
