#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "support/command_runner.h"
#include "support/recorder_sim_process.h"
#include "support/temporary_folder.h"

namespace pocketeye::testing {

using namespace std::chrono_literals;

// An X server of the test's own: Xvfb on a display it picks itself, with one screen (the
// monitor) of that size and, unless 0, of that many dots per inch.
class XvfbDisplay {
 public:
  explicit XvfbDisplay(Size screen = {1280, 1024}, int dotsPerInch = 0);
  bool started() const { return !name_.empty(); }
  // Why it did not start.
  const std::string& failure() const { return failure_; }
  // ":N".
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<BackgroundProcess> server_;
  std::string name_;
  std::string failure_;
};

// A real window manager on the display: Debian's openbox, which honours a window's asking to be
// full screen (_NET_WM_STATE_FULLSCREEN) as desktops do. Ended with the object.
class WindowManager {
 public:
  explicit WindowManager(const XvfbDisplay& display);
  bool started() const { return process_ != nullptr; }
  const std::string& failure() const { return failure_; }

 private:
  TemporaryFolder home_;
  std::unique_ptr<BackgroundProcess> process_;
  std::string failure_;
};

// What the X server shows on its screen, read from it; none when it cannot be read.
std::unique_ptr<CDibSection> captureScreen(const std::string& display);

// The UI trace a client writes, read while it grows: each call looks from where the last one
// stopped.
class UiTraceReader {
 public:
  using Match = std::function<bool(const nlohmann::json&)>;

  explicit UiTraceReader(std::filesystem::path file) : file_(std::move(file)) {}

  // The next event that matches, waiting for it; the events read on the way are passed.
  std::optional<nlohmann::json> next(const Match& matches, std::chrono::milliseconds timeout = 20s);
  std::vector<nlohmann::json> all() const;

 private:
  std::filesystem::path file_;
  std::size_t passed_ = 0;
};

UiTraceReader::Match dialogShown(int templateId);
UiTraceReader::Match dialogEnded(int templateId);
UiTraceReader::Match anyMessageBox();
UiTraceReader::Match tabSet(const std::string& set);
UiTraceReader::Match focusOn(int templateId, int controlId);
UiTraceReader::Match textOf(int templateId, int controlId, const std::string& text);
// A state picture (an I/O point) switched to that state.
UiTraceReader::Match modeOf(int templateId, int controlId, int mode);
UiTraceReader::Match anyScreenshot();
// A state of a screen the program traces ("fullScreen", "playControls", ...) switched on or off.
UiTraceReader::Match stateIs(const std::string& name, bool on);
UiTraceReader::Match anyMenu();

// The settings, state and runtime folders the clients of one test share, and the display.
class GuiHome {
 public:
  GuiHome(const XvfbDisplay& display, const std::string& passwordKey);

  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path tracePath() const { return folder_.path() / "trace.jsonl"; }
  std::map<std::string, std::string> environment() const;
  const std::string& displayName() const { return display_; }

 private:
  TemporaryFolder folder_;
  std::string display_;
  std::string passwordKey_;
};

// pocketeye in a window on the home's display, driven by real X input through xdotool.
class GuiClient {
 public:
  // environment adds to the home's, or changes it.
  explicit GuiClient(const GuiHome& home, std::vector<std::string> arguments = {},
                     const std::map<std::string, std::string>& environment = {});

  // Finds the client's window and gives it the keyboard; false when none shows.
  bool waitForWindow(std::chrono::milliseconds timeout = 20s);
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = 20s) {
    return process_.waitForExit(timeout);
  }
  std::string errorOutput() const { return process_.err(); }
  pid_t pid() const { return process_.pid(); }

  // xdotool key names ("Down", "Return", "ctrl+r"), each pressed and released.
  void keys(const std::vector<std::string>& names);
  // A key held down until keyUp: the X server repeats it meanwhile, as a keyboard does.
  void keyDown(const std::string& name);
  void keyUp(const std::string& name);
  void type(const std::string& text);
  // A tap at a point of the window; press and release for a stylus held down meanwhile, moving
  // to where it is let go.
  void click(int x, int y);
  void press(int x, int y);
  void release(int x, int y);
  void resize(int width, int height);
  // The mouse wheel at a point of the window: notches away from the user (up) when positive.
  void wheel(int x, int y, int notches);

  // The window's place and size on the screen, as the X server has it.
  std::optional<Rect> geometry();
  // Waits until the window has that size; false when it has not within the time.
  bool waitForSize(Size size, std::chrono::milliseconds timeout = 10s);
  // A property of the window as xprop prints it (_NET_WM_STATE, _NET_WM_ICON, ...).
  std::string windowProperty(const std::string& name);
  // The window's part of the screen, read from the X server.
  std::unique_ptr<CDibSection> captureWindow();

  UiTraceReader& trace() { return trace_; }

 private:
  void xdotool(std::vector<std::string> arguments);

  const GuiHome& home_;
  BackgroundProcess process_;
  UiTraceReader trace_;
  std::string window_;
};

// A client at its login screen with the address field focused.
std::unique_ptr<GuiClient> startAtLogin(const GuiHome& home);

// From the login screen's address field of 127.0.0.1's recorder: every field by the direction
// keys, then Enter on Connect.
void logInByKeys(GuiClient& client, uint16_t port, const std::string& password);

// A time of recorder-sim's log, "2026-03-01T09:05:07.042Z", as milliseconds of its day (UTC);
// the tests run for seconds.
int64_t millisecondsOfDay(const std::string& time);
// The milliseconds of the day now, counted as the log counts them.
int64_t millisecondsOfDayNow();

// The requests of that method in recorder-sim's log, once there are at least `atLeast` of them
// (or after 10 s).
std::vector<nlohmann::json> requestsOf(const RecorderSimProcess& recorder,
                                       const std::string& method, std::size_t atLeast = 1);

}  // namespace pocketeye::testing
