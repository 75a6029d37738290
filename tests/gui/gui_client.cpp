/*
 * Runs pocketeye on a private X display, sends it real key and pointer input, and waits for the
 * outcome. An XvfbDisplay comes first, because its name is what the window manager, the home and
 * the xdotool runs connect to. GuiHome turns that name and a temporary folder into the client's
 * environment, including the trace file that GuiClient's UiTraceReader then reads. waitForWindow
 * has to succeed before clicks, resizes or captures, since it finds the window ID they use. Input
 * reports no result, so a test learns its effect from the trace, the window, the pixels or the
 * recorder's log.
 */
#include "gui_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

// Last: its macros (None, Status, ...) would change the names of everything included after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pocketeye::testing {

namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr const char* kKeyDelayMs = "40";
// Numbers as the trace gives them under "template" and "control". io_page_test.cpp has its own
// copy of 131, so the two must change together.
constexpr int kLoginPortrait = 131;
constexpr int kConnect = 1006;

// Text without a line end comes back whole, because substr takes npos as "to the end".
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

// Leaves either name_ or failure_ set. Nothing is thrown or asserted here for a missing or silent
// server, so a test asks started() and can skip with failure() as the reason.
XvfbDisplay::XvfbDisplay(Size screen, int dotsPerInch) {
  if (!std::filesystem::exists(kXvfb)) {
    failure_ = "Xvfb is not installed";
    return;
  }
  // -displayfd 1: it picks a free display and writes its number once it accepts clients.
  std::vector<std::string> arguments{
      kXvfb,       "-displayfd",
      "1",         "-screen",
      "0",         std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + "x24",
      "-nolisten", "tcp",
      "-noreset"};
  if (dotsPerInch > 0) {
    arguments.push_back("-dpi");
    arguments.push_back(std::to_string(dotsPerInch));
  }
  server_ = std::make_unique<BackgroundProcess>(arguments);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = server_->out();
    // The line end shows that the number is complete: without this check a display 12 could be
    // read as 1. An output of "7\n" gives ":7".
    if (out.find('\n') != std::string::npos) {
      name_ = ":" + firstLine(out);
      return;
    }
    // Serves as the pause between two looks and ends the wait early when the server has already
    // exited.
    if (server_->waitForExit(20ms)) break;
  }
  // Reached both when the server exits early and when the 20 s run out.
  failure_ = "Xvfb did not start: " + firstLine(server_->err());
}

// The process stays in a local until openbox is known to manage the screen, so started() is false
// on every failing path. home_ is declared before process_ and therefore outlives it.
WindowManager::WindowManager(const XvfbDisplay& display) {
  if (!std::filesystem::exists(kOpenbox)) {
    failure_ = "openbox is not installed";
    return;
  }
  // Its own home, so that it reads and leaves nothing of the user's.
  const std::map<std::string, std::string> environment{
      {"DISPLAY", display.name()},
      {"HOME", home_.path().string()},
      {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
      {"XDG_CACHE_HOME", (home_.path() / "cache").string()}};
  auto process = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{kOpenbox, "--sm-disable"}, environment);
  // It manages the screen once it names itself on the root window.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    // xprop can exit with 0 although the property is absent and say so in its output, hence the
    // search for "window id" as well as the exit code.
    const CommandResult check =
        runCommand({kXprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display.name()}});
    if (check.exitCode == 0 && check.out.find("window id") != std::string::npos) {
      process_ = std::move(process);
      return;
    }
    if (process->waitForExit(50ms)) break;
  }
  failure_ = "openbox did not start: " + firstLine(process->err());
}

// Reads the root window over a connection of its own, so whatever lies on top of a window is in
// the picture too. The result is null when the display does not open, the image cannot be read or
// the bitmap cannot be made.
std::unique_ptr<CDibSection> captureScreen(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return nullptr;
  const Window root = DefaultRootWindow(connection);
  XWindowAttributes attributes{};
  XGetWindowAttributes(connection, root, &attributes);
  XImage* image = XGetImage(connection, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  std::unique_ptr<CDibSection> pixels =
      image != nullptr
          ? CDibSection::create(attributes.width, attributes.height, CDibSection::Format::kArgb32)
          : nullptr;
  // The screen is 24 bits deep, so the low 24 bits of a pixel are its colour; the top byte is set
  // to make it opaque: 0x112233 becomes 0xFF112233. With no bitmap the loop does not run, which
  // also keeps a null image from being read.
  for (int y = 0; pixels && y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x)
      pixels->setPixel(x, y, 0xFF000000U | static_cast<Argb>(XGetPixel(image, x, y) & 0xFFFFFFU));
  }
  if (image != nullptr) XDestroyImage(image);
  XCloseDisplay(connection);
  return pixels;
}

// passed_ counts the events used up over all calls, so events must be awaited in the order they
// are written. With A, B, C in the file, waiting for B sets passed_ to 2; a later wait for A sees
// C onwards and times out.
std::optional<nlohmann::json> UiTraceReader::next(const Match& matches,
                                                  std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Kept for the failure listing, because passed_ has moved to the end by then.
  const std::size_t from = passed_;
  for (;;) {
    const std::vector<nlohmann::json> events = all();
    while (passed_ < events.size()) {
      // The count moves before the test, so the matching event is used up too and cannot satisfy
      // the next call. The return copies the event out of the local vector.
      const nlohmann::json& event = events[passed_++];
      if (matches(event)) return event;
    }
    // Checked after the look, so a timeout of zero or less, as a caller's deadline arithmetic may
    // give, still gets one look at the file.
    if (std::chrono::steady_clock::now() >= deadline) {
      // What came instead is what tells why a step failed.
      std::cerr << "trace: no match within " << timeout.count() << " ms; the events meanwhile:\n";
      for (std::size_t index = from; index < events.size(); ++index)
        std::cerr << "  " << events[index].dump() << "\n";
      return std::nullopt;
    }
    std::this_thread::sleep_for(20ms);
  }
}

// Reads and parses the file from its start on each call, which keeps the index in passed_ valid as
// the file grows. A file that does not exist yet gives no events; a finished line that is not JSON
// throws.
std::vector<nlohmann::json> UiTraceReader::all() const {
  std::vector<nlohmann::json> events;
  std::ifstream input(file_);
  std::string line;
  // A line still being written has no line end yet and waits for the next look.
  while (std::getline(input, line) && !input.eof())
    events.push_back(nlohmann::json::parse(line));
  return events;
}

// The kind is tested first, here and in the matchers below: && then stops before members other
// kinds of event may lack, and reading an absent key of a const json is not allowed. "event"
// itself must be on every line.
UiTraceReader::Match dialogShown(int templateId) {
  return [templateId](const nlohmann::json& event) {
    return event["event"] == "dialog" && event["state"] == "shown" &&
           event["template"] == templateId;
  };
}

UiTraceReader::Match dialogEnded(int templateId) {
  return [templateId](const nlohmann::json& event) {
    return event["event"] == "dialog" && event["state"] == "ended" &&
           event["template"] == templateId;
  };
}

UiTraceReader::Match anyMessageBox() {
  return [](const nlohmann::json& event) { return event["event"] == "messageBox"; };
}

// The set is captured by value, so the matcher may outlive the string it was made from.
UiTraceReader::Match tabSet(const std::string& set) {
  return [set](const nlohmann::json& event) {
    return event["event"] == "tabs" && event["set"] == set;
  };
}

UiTraceReader::Match focusOn(int templateId, int controlId) {
  return [templateId, controlId](const nlohmann::json& event) {
    return event["event"] == "focus" && event["template"] == templateId &&
           event["control"] == controlId;
  };
}

// The whole text must be equal; a part of it does not match.
UiTraceReader::Match textOf(int templateId, int controlId, const std::string& text) {
  return [templateId, controlId, text](const nlohmann::json& event) {
    return event["event"] == "text" && event["template"] == templateId &&
           event["control"] == controlId && event["text"] == text;
  };
}

// Waiting for one mode and then another on the same control follows a change, as the I/O page test
// does with 2 (green) and then 1 (red).
UiTraceReader::Match modeOf(int templateId, int controlId, int mode) {
  return [templateId, controlId, mode](const nlohmann::json& event) {
    return event["event"] == "mode" && event["template"] == templateId &&
           event["control"] == controlId && event["mode"] == mode;
  };
}

UiTraceReader::Match anyScreenshot() {
  return [](const nlohmann::json& event) { return event["event"] == "screenshot"; };
}

// Compared as a JSON boolean: a traced 1 would not equal true.
UiTraceReader::Match stateIs(const std::string& name, bool on) {
  return [name, on](const nlohmann::json& event) {
    return event["event"] == "state" && event["name"] == name && event["on"] == on;
  };
}

UiTraceReader::Match anyMenu() {
  return [](const nlohmann::json& event) { return event["event"] == "menu"; };
}

GuiHome::GuiHome(const XvfbDisplay& display, const std::string& passwordKey)
    : display_(display.name()), passwordKey_(passwordKey) {
  for (const char* sub : {"config", "state", "runtime", "pictures"})
    std::filesystem::create_directories(folder_.path() / sub);
  // The XDG rules want the runtime folder open to its owner alone; this call replaces whatever
  // mode the folder was created with.
  std::filesystem::permissions(folder_.path() / "runtime", std::filesystem::perms::owner_all);
}

namespace {

// In a sanitizer build: the libraries SDL loads for the X display and unloads as the client
// ends leave allocations behind that LeakSanitizer finds but cannot name (their code is gone by
// then; with dlclose turned off they are reachable and not reported). The client's own code is
// checked for leaks by the headless tests, in-process.
std::string sanitizerOptions() {
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string given = options != nullptr ? options : "";
  // Unset or empty options stay empty. Otherwise the setting goes last, where it overrides an
  // earlier one: "abort_on_error=1" becomes "abort_on_error=1:detect_leaks=0".
  return given.empty() ? std::string() : given + ":detect_leaks=0";
}

}  // namespace

// Points the client's settings, state and pictures into the home's folder, so clients of one home
// share them, and the trace file with them. The dummy audio driver spares the tests a sound
// device.
std::map<std::string, std::string> GuiHome::environment() const {
  return {{"DISPLAY", display_},
          {"ASAN_OPTIONS", sanitizerOptions()},
          {"WAYLAND_DISPLAY", ""},
          {"SDL_VIDEODRIVER", ""},
          {"SDL_AUDIODRIVER", "dummy"},
          {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
          {"XDG_STATE_HOME", (folder_.path() / "state").string()},
          {"XDG_RUNTIME_DIR", (folder_.path() / "runtime").string()},
          {"HOME", folder_.path().string()},
          {"XDG_PICTURES_DIR", (folder_.path() / "pictures").string()},
          {"POCKETEYE_SNAPSHOT_FOLDER", (folder_.path() / "pictures").string()},
          {"POCKETEYE_RECORDING_FOLDER", (folder_.path() / "videos").string()},
          {"POCKETEYE_PASSWORD_KEY", passwordKey_},
          {"POCKETEYE_UI_TRACE", tracePath().string()}};
}

// Keeps a reference to the home, which must outlive the client. The process gets its arguments and
// environment from the two lambdas because it is built in the initialiser list, before a
// constructor body could prepare them.
GuiClient::GuiClient(const GuiHome& home, std::vector<std::string> arguments,
                     const std::map<std::string, std::string>& environment)
    : home_(home),
      process_(
          [&arguments] {
            arguments.insert(arguments.begin(), POCKETEYE_PATH);
            return arguments;
          }(),
          [&home, &environment] {
            std::map<std::string, std::string> all = home.environment();
            // Assignment and not insert, which would keep the home's value for a name that is in
            // both.
            for (const auto& [name, value] : environment)
              all[name] = value;
            return all;
          }()),
      trace_(home.tracePath()) {}

// window_ is empty until this returns true, so it comes before any call that names the window.
// False means that the time ran out or the client exited first.
bool GuiClient::waitForWindow(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // The search may print several IDs, one a line; the first is taken.
    const CommandResult found =
        runCommand({kXdotool, "search", "--onlyvisible", "--pid", std::to_string(process_.pid())},
                   {{"DISPLAY", home_.displayName()}});
    if (found.exitCode == 0 && !found.out.empty()) {
      window_ = firstLine(found.out);
      // No window manager gives the focus on this display: the test gives it.
      xdotool({"windowfocus", "--sync", window_});
      return true;
    }
    if (process_.waitForExit(50ms)) return false;
  }
  return false;
}

// One xdotool run sends all the names, so their order and the delay between them do not depend on
// how fast processes start.
void GuiClient::keys(const std::vector<std::string>& names) {
  std::vector<std::string> arguments{"key", "--delay", kKeyDelayMs};
  arguments.insert(arguments.end(), names.begin(), names.end());
  xdotool(arguments);
}

void GuiClient::keyDown(const std::string& name) {
  xdotool({"keydown", name});
}

void GuiClient::keyUp(const std::string& name) {
  xdotool({"keyup", name});
}

// Goes to whatever has the keyboard focus, so the right field must be focused first.
void GuiClient::type(const std::string& text) {
  xdotool({"type", "--delay", kKeyDelayMs, text});
}

// x and y count from the window's own corner, not the screen's, so a tap stays right wherever the
// window lies. Move and click share one run.
void GuiClient::click(int x, int y) {
  xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
}

// The button stays down on the X server after xdotool has ended, which is what lets a test act
// between press and release.
void GuiClient::press(int x, int y) {
  xdotool(
      {"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "mousedown", "1"});
}

void GuiClient::release(int x, int y) {
  xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "mouseup", "1"});
}

// Asks for the size without waiting for it; waitForSize tells when the window has it.
void GuiClient::resize(int width, int height) {
  xdotool({"windowsize", window_, std::to_string(width), std::to_string(height)});
}

// X gives the wheel as buttons 4 (up) and 5 (down), a click a notch.
void GuiClient::wheel(int x, int y, int notches) {
  std::vector<std::string> arguments{"mousemove", "--window", window_, std::to_string(x),
                                     std::to_string(y)};
  // -3 gives three clicks of button 5; 0 leaves just the pointer's move.
  for (int notch = 0; notch < std::abs(notches); ++notch) {
    arguments.push_back("click");
    arguments.push_back(notches > 0 ? "4" : "5");
  }
  xdotool(arguments);
}

// xdotool prints NAME=number lines. X=10, Y=20, WIDTH=480, HEIGHT=640 give Rect{10, 20, 490, 660}:
// right and bottom are sums, not the printed size.
std::optional<Rect> GuiClient::geometry() {
  const CommandResult result = runCommand({kXdotool, "getwindowgeometry", "--shell", window_},
                                          {{"DISPLAY", home_.displayName()}});
  if (result.exitCode != 0) return std::nullopt;
  std::map<std::string, int> values;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  return Rect{values["X"], values["Y"], values["X"] + values["WIDTH"],
              values["Y"] + values["HEIGHT"]};
}

// Looks before it checks the time, so a window that already fits succeeds even with a zero
// timeout. A failed geometry() counts as not yet.
bool GuiClient::waitForSize(Size size, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::optional<Rect> place = geometry();
    if (place && place->width() == size.cx && place->height() == size.cy) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// The exit code is not looked at: the caller gets whatever xprop printed and must search it for
// the value.
std::string GuiClient::windowProperty(const std::string& name) {
  return runCommand({kXprop, "-id", window_, name}, {{"DISPLAY", home_.displayName()}}).out;
}

std::unique_ptr<CDibSection> GuiClient::captureWindow() {
  const std::optional<Rect> place = geometry();
  const std::unique_ptr<CDibSection> screen = captureScreen(home_.displayName());
  if (!place || !screen) return nullptr;
  // Clipped to the screen so that no pixel outside it is read. A 480 wide window at x 1000 on a
  // 1280 screen gives a picture 280 wide; one cut off at the left or top has its picture start at
  // the screen's edge, not at the window's corner.
  const Rect area = place->intersect(screen->bounds());
  auto window = CDibSection::create(area.width(), area.height(), CDibSection::Format::kArgb32);
  for (int y = 0; window && y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x)
      window->setPixel(x, y, screen->pixel(area.left + x, area.top + y));
  }
  return window;
}

// The exit code is dropped, so an input that failed shows up later, as a trace event that does not
// come.
void GuiClient::xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kXdotool);
  runCommand(arguments, {{"DISPLAY", home_.displayName()}});
}

// The checks are EXPECTs, so a client is returned even when they fail, and the test goes on with
// it. The window comes first because finding it also gives it the keyboard.
std::unique_ptr<GuiClient> startAtLogin(const GuiHome& home) {
  auto client = std::make_unique<GuiClient>(home);
  EXPECT_TRUE(client->waitForWindow()) << client->errorOutput();
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
  return client;
}

void logInByKeys(GuiClient& client, uint16_t port, const std::string& password) {
  client.type("127.0.0.1");
  // Down moves to the port field; End and four BackSpaces then empty it of up to four characters
  // before the new port is typed.
  client.keys({"Down", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
  client.type(std::to_string(port));
  client.keys({"Down"});
  client.type("admin");
  client.keys({"Down"});
  client.type(password);
  client.keys({"Down", "Down"});
  // Return must not go out before Connect has the focus. This ASSERT leaves just this function, so
  // a caller still has to wait for the main screen itself.
  ASSERT_TRUE(client.trace().next(focusOn(kLoginPortrait, kConnect)));
  client.keys({"Return"});
}

// Cuts by fixed positions, so the text must have exactly the log's layout. For 09:05:07.042: (9 *
// 60 + 5) * 60 + 7 = 32707 s, which gives 32707042.
int64_t millisecondsOfDay(const std::string& time) {
  const int64_t hours = std::stoll(time.substr(11, 2));
  const int64_t minutes = std::stoll(time.substr(14, 2));
  const int64_t seconds = std::stoll(time.substr(17, 2));
  const int64_t milliseconds = std::stoll(time.substr(20, 3));
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

int64_t millisecondsOfDayNow() {
  constexpr int64_t kMsPerDay = 24 * 60 * 60 * 1000;
  const auto now = std::chrono::floor<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // The system clock counts from midnight UTC in days of equal length, so the remainder is the
  // time of day. It starts again at 0 at midnight UTC.
  return now.count() % kMsPerDay;
}

// May return fewer than atLeast once the time is up, or more when further requests have come, so
// callers check the size themselves.
std::vector<nlohmann::json> requestsOf(const RecorderSimProcess& recorder,
                                       const std::string& method, std::size_t atLeast) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    // Built anew on each turn, because the log is gone through from its start again; keeping it
    // would count requests twice.
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& request : recorder.requests()) {
      if (request["kind"] == "request" && request["method"] == method) found.push_back(request);
    }
    if (found.size() >= atLeast || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace pocketeye::testing
