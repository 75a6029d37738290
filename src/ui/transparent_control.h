#pragma once

namespace pocketeye {

class CDeviceContext;

// A control that shows its parent's background under it: the dialog hands it the freshly drawn
// background after every background paint (CBackgroundDlg), and it keeps the part under itself.
class TransparentControl {
 public:
  virtual ~TransparentControl() = default;

  // surface is the parent's background in the parent's client coordinates.
  virtual void captureBackground(const CDeviceContext& surface) = 0;
};

}  // namespace pocketeye
