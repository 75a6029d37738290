#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/drawing_rect.h"
#include "resources/resource_menu.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CFont;

// A menu: items with a command id and a text, separators, grayed and checked items, and
// sub-menus (a menu resource's pop-ups). The program changes it freely between showings.
class CMenu {
 public:
  struct Item {
    unsigned flags = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
    int id = 0;
    std::string text;
    std::unique_ptr<CMenu> popup;

    bool separator() const;
    bool grayed() const;
    bool checked() const;
  };

  // The built-in menu of that number, one sub-menu for each of its pop-ups; none when it is
  // missing or does not parse.
  static std::optional<CMenu> load(int number);
  static CMenu fromPopups(const std::vector<MenuPopup>& popups);

  // MF_STRING (0), MF_SEPARATOR, with MF_GRAYED and MF_CHECKED.
  void appendMenu(unsigned flags, int id = 0, std::string_view text = {});
  // By position; false beyond the last item.
  bool removeMenu(int position);
  void removeAll();
  int itemCount() const { return static_cast<int>(items_.size()); }
  const Item* item(int position) const;
  CMenu* subMenu(int position);
  // By command id; false when no item has it.
  bool checkMenuItem(int id, bool checked);
  bool enableMenuItem(int id, bool enabled);

 private:
  Item* findCommand(int id);

  std::vector<Item> items_;
};

// Where a shown menu lies on the screen and where each item lies in it (separators included).
struct PopupMenuLayout {
  Rect window;
  std::vector<Rect> items;  // in the window's coordinates
};

// The menu's place for TrackPopupMenu's flags and point, kept inside the screen.
PopupMenuLayout popupMenuLayout(const CMenu& menu, unsigned flags, Point at, Size screen,
                                int dotsPerInch, const CFont* font);

// Shows the menu at the point, aligned by TPM_LEFTALIGN / TPM_CENTERALIGN / TPM_RIGHTALIGN and
// TPM_TOPALIGN / TPM_VCENTERALIGN / TPM_BOTTOMALIGN (the menu's bottom at y), until the user
// chooses an item (a tap, or the arrows and Enter) or cancels (Escape, a tap outside). Grayed
// items and separators cannot be chosen. Gives the chosen command id, 0 when cancelled; without
// TPM_RETURNCMD the id is also posted to the owner as WM_COMMAND. For the user-interface thread
// while a window system exists.
int trackPopupMenu(const CMenu& menu, unsigned flags, int x, int y, WindowHandle owner);

}  // namespace pocketeye
