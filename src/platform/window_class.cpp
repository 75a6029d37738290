#include "platform/window_class.h"

#include <algorithm>
#include <vector>

#include "platform/ascii_case.h"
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
  return equalIgnoringAsciiCase(className, name);
}

WindowClass& findWindowClass(std::string_view name) {
  std::vector<WindowClass>& table = classes();
  const auto found = std::ranges::find_if(
      table, [name](const WindowClass& entry) { return isWindowClass(entry.name, name); });
  return found == table.end() ? plainClass() : *found;
}

}  // namespace pocketeye
