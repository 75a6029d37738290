#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// A dialog template in our text format, one statement a line ('#' starts a comment line):
//
//   SIZE cx cy                    the dialog's size in dialog units (required, first)
//   FONT points "face"            required
//   CAPTION "text"                optional
//   STYLE flags                   optional; flags are style names or numbers joined by '|'
//   ITEM id class flags "text" x y cx cy
//
// Texts are in double quotes with \" and \\ as escapes. Style names are the window system's
// (WS_, DS_, ES_, BS_, SS_, CBS_, TCS_); a number may be decimal or 0x hexadecimal. An item's
// style is its whole window style: a shown item says WS_CHILD|WS_VISIBLE itself.
struct DialogItem {
  int id = 0;
  std::string className;
  std::uint32_t style = 0;
  std::string text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

struct DialogTemplate {
  int cx = 0;
  int cy = 0;
  int fontPoints = 0;
  std::string fontFace;
  std::string caption;
  std::uint32_t style = 0;
  std::vector<DialogItem> items;
};

// The template the text describes; none when a line breaks the format.
std::optional<DialogTemplate> parseDialogTemplate(std::string_view text);

// The built-in dialog template of that number, its caption and the texts of its static items
// (those a user reads) in the user's language; none when it is missing or does not parse.
std::optional<DialogTemplate> loadDialogTemplate(int number);

// The value of one style name; none for a name the format does not know.
std::optional<std::uint32_t> styleFlag(std::string_view name);

}  // namespace pocketeye
