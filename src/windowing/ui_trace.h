#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// What a user sees change, one JSON object per line, for people and for the end-to-end tests:
// dialogs shown and ended, message boxes, tab sets, tabs, the focus, texts the program puts in
// labels and read-only fields, the states of state pictures, screenshots. Off until open() is
// called; every line is flushed at once so that a reader sees it while the program runs. Never
// given a password: the callers trace only what the program itself shows. For the user-interface
// thread.
class CUiTrace {
 public:
  // Appends to the file (made 0600 when new); false when it cannot be opened.
  static bool open(const std::filesystem::path& file);
  static void close();
  static bool enabled();

  static void dialogShown(int templateId);
  static void dialogEnded(int templateId, int result);
  // icon: "error", "warning", "information" or "none".
  static void messageBox(std::string_view text, std::string_view caption, std::string_view icon);
  // set: "list", "live" or "none".
  static void tabs(std::string_view set);
  static void tab(int index);
  // The control with the focus and the template of the dialog or page that holds it; control 0
  // is the dialog itself.
  static void focus(int templateId, int controlId);
  static void text(int templateId, int controlId, std::string_view text);
  // A state picture switched to another of its states (an I/O point: 0 gray, 1 red, 2 green).
  static void mode(int templateId, int controlId, int mode);
  static void screenshot(const std::filesystem::path& file);
  // A pop-up menu shown, with its items' texts (separators as empty texts).
  static void menu(const std::vector<std::string>& items);
  // A state of a screen that no window shows by itself, such as "fullScreen" or
  // "playControls".
  static void state(std::string_view name, bool on);
  // The digital zoom of the live picture and the part of the picture it shows (left, top,
  // right, bottom in the picture's pixels), after the mouse changed them.
  static void zoom(double zoom, int left, int top, int right, int bottom);
};

}  // namespace pocketeye
