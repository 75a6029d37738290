#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// A menu resource in our text format, one statement a line ('#' starts a comment line):
//
//   POPUP "text"       opens a pop-up
//   ITEM id "text"     a command of the open pop-up
//   END                closes it
//
// Texts are quoted as in dialog templates.
struct MenuItem {
  int id = 0;
  std::string text;
};

struct MenuPopup {
  std::string text;
  std::vector<MenuItem> items;
};

// The pop-ups the text describes, in order; none when a line breaks the format or a pop-up is
// left open.
std::optional<std::vector<MenuPopup>> parseMenu(std::string_view text);

// The built-in menu of that number; none when it is missing or does not parse.
std::optional<std::vector<MenuPopup>> loadMenu(int number);

}  // namespace pocketeye
