#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control.h"

namespace pocketeye {

// The "ComboBox" class: a field showing the chosen item and a button that drops the list of
// items down below the field (above it when the screen has no room below). CBS_DROPDOWNLIST
// shows the chosen item's text; CBS_DROPDOWN puts an "Edit" control in the field. CBS_SORT
// keeps CB_ADDSTRING's items in alphabetical order (CB_INSERTSTRING puts them where it says).
//
// The user's choice (a tap in the list, Enter on the list's highlighted item, the arrows on a
// closed box) gives the parent CBN_SELCHANGE; CB_SETCURSEL does not. CBN_DROPDOWN and
// CBN_CLOSEUP frame the open list, CBN_SETFOCUS and CBN_KILLFOCUS the focus. Escape or a tap
// outside the open list closes it unchanged. The height the window is made with is the height
// of field and list together, as on the platform; the window itself keeps the field's height.
class CComboBox : public CControl {
 public:
  static constexpr const char* kClassName = "ComboBox";
  static constexpr int kEditId = 1001;

  CComboBox();
  ~CComboBox() override;

  // The messages, for the program's convenience.
  int addString(std::string_view text);
  int insertString(int index, std::string_view text);
  int deleteString(int index);
  void resetContent();
  int count();
  std::string lbText(int index);
  int setItemData(int index, LParam data);
  LParam itemData(int index);
  int setCurSel(int index);
  int curSel();
  void showDropDown(bool show);
  bool droppedState();

  // Keys bound for the field's edit control are the box's first.
  bool preTranslateMessage(Msg& message) override;

 protected:
  void onAttached() override;
  void paint(CDeviceContext& dc) override;
  void stylusDown(Point point) override;
  void keyDown(int key) override { onKey(key); }
  void focusGained() override;
  void focusLost() override;
  void enablingChanged(bool enabled) override;
  void sized() override;
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  class CDropList;

  struct Item {
    std::string text;
    LParam data = 0;
  };

  intptr_t onAddString(LParam text);
  intptr_t onInsertString(WParam index, LParam text);
  intptr_t onDeleteString(WParam index);
  void onResetContent();
  intptr_t onGetLbText(WParam index, LParam out) const;
  intptr_t onSetItemData(WParam index, LParam data);
  intptr_t onGetItemData(WParam index) const;
  intptr_t onSetCurSel(WParam index);
  intptr_t onGetText(LParam out);
  intptr_t onSetText(LParam text);
  void onCreated();
  void onFontChanged(WParam font, LParam redraw);
  bool onKey(int key);
  void onEditCommand(uint16_t code);
  void onDestroyed();

  bool validIndex(intptr_t index) const;
  bool hasEdit() const;
  CWnd* edit() const;
  void createEdit();
  void placeEdit();
  void fitFieldHeight();
  void select(int index);
  // The user's choice: the list closes, and the parent hears of a changed selection.
  void choose(int index, bool closeList);
  void openList();
  void closeList();
  bool ownsFocus() const;

  int fieldHeight() const;
  int itemHeight() const;
  Rect buttonRect() const;

  std::vector<Item> items_;
  int selected_ = -1;
  // The height the window was given: field and open list together.
  int dropHeight_ = 0;
  std::unique_ptr<CDropList> list_;
};

}  // namespace pocketeye
