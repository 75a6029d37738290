#pragma once

#include <optional>
#include <vector>

#include "controls/control.h"

namespace pocketeye {

// TCM_DELETEITEM, which the messages header leaves out: wParam is the item's index.
inline constexpr MessageId TCM_DELETEITEM = TCM_FIRST + 8;

// The "SysTabControl32" class: a row of tabs (several rows with TCS_MULTILINE) along the top,
// or along the bottom with TCS_BOTTOM, over the area where the selected tab's page shows.
// A tap on another tab asks the parent with TCN_SELCHANGING (a non-zero answer keeps the old
// tab), switches and tells it with TCN_SELCHANGE; TCM_SETCURSEL switches silently. With
// TCS_OWNERDRAWFIXED the parent draws each tab's inside (WM_DRAWITEM, ODT_TAB).
class CTabCtrl : public CControl {
 public:
  static constexpr const char* kClassName = "SysTabControl32";

  // The messages, for the program's convenience.
  int insertItem(int index, const TabItem& item);
  int itemCount();
  bool deleteItem(int index);
  bool deleteAllItems();
  int curSel();
  int setCurSel(int index);
  int rowCount();
  std::optional<Rect> itemRect(int index);

 protected:
  void paint(CDeviceContext& dc) override;
  void stylusDown(Point point) override;
  void keyDown(int key) override;
  void focusGained() override { invalidate(); }
  void focusLost() override { invalidate(); }
  void sized() override { invalidate(); }
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  struct Placement {
    std::vector<Rect> rects;  // per item, client coordinates
    int rows = 0;
  };

  intptr_t onInsertItem(WParam index, LParam item);
  intptr_t onDeleteItem(WParam index);
  intptr_t onSetCurSel(WParam index);
  intptr_t onGetItemRect(WParam index, LParam rect);
  // The user's choice of another tab; the parent may refuse it.
  void chooseTab(int index);
  LParam notifyParent(int code);

  int tabHeight() const;
  Placement placement() const;
  std::vector<int> tabWidths() const;
  void paintTab(CDeviceContext& dc, int index, const Rect& rect);
  void paintTabInside(CDeviceContext& dc, int index, const Rect& rect, bool selected);
  void paintPageFrame(CDeviceContext& dc, const Placement& placed);

  std::vector<TabItem> items_;
  int selected_ = -1;
};

}  // namespace pocketeye
