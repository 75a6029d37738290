#include "ui/dialog_relayout.h"

#include <vector>

#include "resources/dialog_template.h"
#include "windowing/window.h"
#include "windowing/window_class.h"

namespace pocketeye {
namespace {

constexpr int kAnonymousId = 0xFFFF;

struct PendingMove {
  CWnd* control = nullptr;
  Rect rect;
};

bool isAnonymous(const DialogItem& item) {
  return (static_cast<unsigned>(item.id) & 0xFFFFU) == kAnonymousId;
}

// As the template's units scale to the client: each edge truncated, the far edges from the
// truncated near ones.
Rect scaledRect(const DialogItem& item, double scaleX, double scaleY) {
  const int left = static_cast<int>(item.x * scaleX);
  const int top = static_cast<int>(item.y * scaleY);
  return {left, top, static_cast<int>(item.cx * scaleX + left),
          static_cast<int>(item.cy * scaleY + top)};
}

// A static showing an icon or a bitmap has no text title; our templates carry no image for it
// either, so there is nothing to give back.
bool hasTextTitle(const DialogItem& item) {
  if (isWindowClass(item.className, "Button")) return true;
  if (!isWindowClass(item.className, "Static")) return false;
  const uint32_t type = item.style & SS_TYPEMASK;
  return type != SS_ICON && type != SS_BITMAP;
}

void refreshFromTemplate(CWnd& control, const DialogItem& item) {
  if (hasTextTitle(item)) {
    control.setWindowText(item.text);
  } else if (isWindowClass(item.className, "ComboBox")) {
    control.sendMessage(CB_SETCURSEL, static_cast<WParam>(control.sendMessage(CB_GETCURSEL)));
  }
}

}  // namespace

bool relayoutFromTemplate(CWnd& dialog, int templateId) {
  const std::optional<DialogTemplate> layout = loadDialogTemplate(templateId);
  return layout && relayoutFromTemplate(dialog, *layout);
}

bool relayoutFromTemplate(CWnd& dialog, const DialogTemplate& layout) {
  if (layout.cx <= 0 || layout.cy <= 0) return false;
  const Rect client = dialog.clientRect();
  const double scaleX = static_cast<double>(client.width()) / layout.cx;
  const double scaleY = static_cast<double>(client.height()) / layout.cy;
  bool succeeded = true;
  int anonymousItems = 0;
  std::vector<PendingMove> moves;
  moves.reserve(layout.items.size());
  for (const DialogItem& item : layout.items) {
    if (isAnonymous(item)) ++anonymousItems;
    CWnd* control = dialog.dlgItem(item.id);
    if (control == nullptr) {
      succeeded = false;
      continue;
    }
    moves.push_back({control, scaledRect(item, scaleX, scaleY)});
    refreshFromTemplate(*control, item);
  }
  for (const PendingMove& move : moves) {
    if (!move.control->handle()) {
      succeeded = false;
      continue;
    }
    move.control->moveWindow(move.rect, true);
  }
  return succeeded && anonymousItems < 2;
}

}  // namespace pocketeye
