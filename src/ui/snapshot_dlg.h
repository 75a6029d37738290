#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "gfx/dib_section.h"
#include "ui/image_button.h"
#include "ui/size_aware_dlg.h"
#include "ui/snapshot_view.h"
#include "ui/transparent_static.h"

namespace pocketeye {

// A snapshot of the live picture with its name above it: Save writes it as a JPEG file into the
// snapshot folder and closes, Close closes without saving (IDOK and IDCANCEL).
class CSnapshotDlg : public CSizeAwareDlg {
 public:
  static constexpr int kPortraitTemplate = 160;
  static constexpr int kLandscapeTemplate = 171;
  static constexpr int kNameId = 1062;
  static constexpr int kPictureId = 1066;
  static constexpr int kSaveId = 1063;
  static constexpr int kCloseId = 1068;

  explicit CSnapshotDlg(CWnd& caller);
  ~CSnapshotDlg() override;

  // The modal run over the caller: IDOK after Save, IDCANCEL after Close.
  int run() { return doModal(&caller_); }

  // RGB565 pixels, rows top to bottom, width x height x 2 bytes of them; false, keeping no
  // picture, when they are fewer or the size is not a picture's.
  bool setPicture(std::span<const uint8_t> pixels, int width, int height, std::string name);
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

  // Where a picture of that size is shown in the area: at its own size when it fits, else
  // shrunk to fill the area's width or height, keeping its shape, centred.
  static Rect fitPicture(const Rect& area, int width, int height);
  // The file the snapshot is saved to: the name made safe, with ".jpg", in the folder.
  static std::filesystem::path snapshotPath(const std::filesystem::path& folder,
                                            const std::string& name);

  const std::string& name() const { return name_; }

 protected:
  bool onInitDialog() override;
  void onSize(WParam type, int cx, int cy) override;
  bool onCommand(WParam wParam, LParam lParam) override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;

 private:
  void loadSkin();
  void fitPictureArea();
  void save();

  CWnd& caller_;
  std::unique_ptr<CDibSection> picture_;
  std::string name_;
  std::filesystem::path folder_;
  std::array<CImageButton, 2> buttons_;  // save, close
  CTransparentStatic nameLabel_;
  CSnapshotView view_;
};

}  // namespace pocketeye
