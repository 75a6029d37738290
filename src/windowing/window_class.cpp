#include "windowing/window_class.h"

#include <algorithm>
#include <deque>

#include "base/ascii_case.h"
#include "windowing/window.h"

namespace pocketeye {
namespace {

// A deque, so that a class registered later leaves the references to the others valid. The
// controls register theirs as they are installed.
std::deque<WindowClass>& classes() {
  static std::deque<WindowClass> table;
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
  std::deque<WindowClass>& table = classes();
  const auto found = std::ranges::find_if(
      table, [name](const WindowClass& entry) { return isWindowClass(entry.name, name); });
  return found == table.end() ? plainClass() : *found;
}

bool registerWindowClass(WindowClass windowClass) {
  if (windowClass.name.empty() || !findWindowClass(windowClass.name).name.empty()) return false;
  if (!windowClass.makeDefault) windowClass.makeDefault = [] { return std::make_unique<CWnd>(); };
  classes().push_back(std::move(windowClass));
  return true;
}

}  // namespace pocketeye
