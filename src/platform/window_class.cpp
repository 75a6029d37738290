#include "platform/window_class.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/builtin_window_classes.h"
#include "platform/window.h"

namespace pocketeye {
namespace {

std::vector<WindowClass>& classes() {
  static std::vector<WindowClass> table = builtinWindowClasses();
  return table;
}

WindowClass& plainClass() {
  static WindowClass plain{"", 0, ScreenBackEnd::Cursor::kArrow,
                           [] { return std::make_unique<CWnd>(); }};
  return plain;
}

}  // namespace

bool isWindowClass(std::string_view className, std::string_view name) {
  return std::ranges::equal(className, name, [](char left, char right) {
    return std::tolower(static_cast<unsigned char>(left)) ==
           std::tolower(static_cast<unsigned char>(right));
  });
}

WindowClass& findWindowClass(std::string_view name) {
  std::vector<WindowClass>& table = classes();
  const auto found = std::ranges::find_if(
      table, [name](const WindowClass& entry) { return isWindowClass(entry.name, name); });
  return found == table.end() ? plainClass() : *found;
}

}  // namespace pocketeye
