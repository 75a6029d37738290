/*
 * Parses menu text into a list of pop-ups with their commands. parseMenu keeps the list and the
 * open flag across lines, and readStatement accepts a keyword only in the state it fits. One bad
 * line discards the whole menu, also for loadMenu, which parses a built-in resource.
 */
#include "resources/resource_menu.h"

#include <utility>

#include "resources/resource_table.h"
#include "resources/resource_text_reader.h"

namespace pocketeye {
namespace {

// Reads one statement; false when it breaks the format. open tells whether a pop-up is open.
bool readStatement(LineReader& reader, std::vector<MenuPopup>& popups, bool& open) {
  const auto keyword = reader.word();
  // Pop-ups do not nest: a second POPUP before END falls through to the failure at the end.
  if (keyword == "POPUP" && !open) {
    auto text = reader.quoted();
    if (!text) return false;
    popups.push_back({std::move(*text), {}});
    open = true;
    return true;
  }
  if (keyword == "ITEM" && open) {
    const auto id = reader.integer();
    auto text = reader.quoted();
    if (!id || !text) return false;
    // open is set only after a pop-up was added, so back() has an element.
    popups.back().items.push_back({*id, std::move(*text)});
    return true;
  }
  if (keyword == "END" && open) {
    open = false;
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<MenuPopup>> parseMenu(std::string_view text) {
  std::vector<MenuPopup> popups;
  bool open = false;
  while (auto line = nextStatement(text)) {
    LineReader reader{*line};
    if (!readStatement(reader, popups, open) || !reader.atEnd()) return std::nullopt;
  }
  // Text without any pop-up counts as a failure, not as an empty menu.
  if (open || popups.empty()) return std::nullopt;
  return popups;
}

std::optional<std::vector<MenuPopup>> loadMenu(int number) {
  const auto bytes = findResource(ResourceType::Menu, number);
  if (!bytes) return std::nullopt;
  return parseMenu({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

}  // namespace pocketeye
