#include "ui/snapshot_dlg.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <system_error>

#include "media/picture_size.h"
#include "ui/rgb_image.h"
#include "ui/safe_file_name.h"

namespace pocketeye {
namespace {

constexpr std::size_t kBytesPerPixel = 2;
constexpr const char* kExtension = ".jpg";
constexpr const char* kFormat = "jpg";

constexpr std::array<ImageButtonSkin, 2> kButtonSkins{{
    {CSnapshotDlg::kSaveId, {611, 610, 609, 608}},   // saveimage_save
    {CSnapshotDlg::kCloseId, {607, 606, 605, 604}},  // saveimage_close
}};

int truncatedProduct(double ratio, int length) {
  return static_cast<int>(ratio * length);
}

// The longest file name the folder's file system takes.
std::size_t nameLimit(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

}  // namespace

CSnapshotDlg::CSnapshotDlg(CWnd& caller) : CSizeAwareDlg(kPortraitTemplate), caller_(caller) {}

CSnapshotDlg::~CSnapshotDlg() {
  destroyWindow();
}

bool CSnapshotDlg::setPicture(std::span<const uint8_t> pixels, int width, int height,
                              std::string name) {
  picture_.reset();
  name_ = std::move(name);
  if (!isPlausiblePictureSize(width, height)) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
  if (pixels.size() < bytes) return false;
  picture_ = CDibSection::create(width, height, CDibSection::Format::kRgb565);
  if (!picture_) return false;
  std::memcpy(picture_->bits().data(), pixels.data(), bytes);
  return true;
}

Rect CSnapshotDlg::fitPicture(const Rect& area, int width, int height) {
  const int areaWidth = area.width();
  const int areaHeight = area.height();
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return area;
  const double down = static_cast<double>(areaHeight) / height;
  const double across = static_cast<double>(areaWidth) / width;
  int dx = 0;
  int dy = 0;
  if (width < areaWidth && height < areaHeight) {
    dx = (width - areaWidth) / 2;
    dy = (height - areaHeight) / 2;
  } else if (width < areaWidth) {
    dx = (truncatedProduct(down, width) - areaWidth) / 2;
  } else if (height < areaHeight) {
    dy = (truncatedProduct(across, height) - areaHeight) / 2;
  } else {
    const double scale = std::min(down, across);
    dx = (truncatedProduct(scale, width) - areaWidth) / 2;
    dy = (truncatedProduct(scale, height) - areaHeight) / 2;
  }
  return {area.left - dx, area.top - dy, area.right + dx, area.bottom + dy};
}

std::filesystem::path CSnapshotDlg::snapshotPath(const std::filesystem::path& folder,
                                                 const std::string& name) {
  const std::size_t limit = nameLimit(folder) - std::strlen(kExtension);
  return folder / (safeFileName(name, limit) + kExtension);
}

bool CSnapshotDlg::onInitDialog() {
  const bool focusFirst = CSizeAwareDlg::onInitDialog();
  // Without its menu bar the dialog opens bare, as the shell leaves it.
  if (!createEmptyMenuBar()) return focusFirst;
  loadSkin();
  if (buttons_[0].handle()) buttons_[0].setFocus();
  if (view_.subclassDlgItem(kPictureId, *this)) {
    fitPictureArea();
    view_.setPicture(picture_.get());
  }
  return false;
}

void CSnapshotDlg::loadSkin() {
  for (std::size_t index = 0; index < kButtonSkins.size(); ++index)
    bindImageButton(buttons_[index], kButtonSkins[index]);
  if (nameLabel_.subclassDlgItem(kNameId, *this)) registerTransparentControl(nameLabel_, "STATIC");
}

void CSnapshotDlg::fitPictureArea() {
  CWnd* area = dlgItem(kPictureId);
  if (area == nullptr || !picture_) return;
  const Rect place = screenToClient(area->windowRect());
  area->moveWindow(fitPicture(place, picture_->width(), picture_->height()), true);
}

// The relayout puts the picture area back where the template has it; the picture is fitted
// into it again, so that a turn of the screen does not stretch it.
void CSnapshotDlg::onSize(WParam type, int cx, int cy) {
  CSizeAwareDlg::onSize(type, cx, cy);
  if (view_.handle()) fitPictureArea();
  if (CWnd* label = dlgItem(kNameId)) label->setWindowText(name_);
}

bool CSnapshotDlg::onCommand(WParam wParam, LParam lParam) {
  if (hiWord(wParam) == BN_CLICKED) {
    switch (loWord(wParam)) {
      case kSaveId:
        save();
        return true;
      case kCloseId:
        endDialog(IDCANCEL);
        return true;
      default:
        break;
    }
  }
  return CSizeAwareDlg::onCommand(wParam, lParam);
}

intptr_t CSnapshotDlg::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != WM_CLOSE) return CSizeAwareDlg::windowProc(message, wParam, lParam);
  endDialog(IDCANCEL);
  return 0;
}

// The dialog closes whether or not the file was written; a file that cannot be made has been
// told about by the writer.
void CSnapshotDlg::save() {
  if (picture_) {
    const CRgbImage image =
        CRgbImage::fromRgb565(picture_->bits(), picture_->width(), picture_->height());
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    image.save(snapshotPath(folder_, name_), kFormat);
  }
  endDialog(IDOK);
}

}  // namespace pocketeye
