/*
 * Gives the tests a D-Bus session of their own, with a keyring, a notification daemon and a
 * monitor of Notify calls, apart from the developer's desktop. SessionBus comes first, and the
 * others reach it through the environment it hands out. The daemons run as background processes
 * and count as started once their name has an owner on the bus. A daemon that is not installed or
 * does not start leaves a text in failure_ instead of an exception, so the test can decide what to
 * do.
 */
#include "support/desktop_session.h"

#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace pocketeye::testing {

namespace {

constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kDbusSend = "/usr/bin/dbus-send";
constexpr const char* kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";
constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
constexpr const char* kDbusMonitor = "/usr/bin/dbus-monitor";
constexpr const char* kNotificationDaemon = "/usr/lib/notification-daemon/notification-daemon";
constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotifyCall = "member=Notify";

std::string firstLine(const std::string& text) {
  // Without a line break find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find('\n'));
}

// Monitors may listen to everything: tests read the calls the client makes.
std::string busConfiguration(const std::filesystem::path& folder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <keep_umask/>\n"
         "  <listen>unix:dir=" +
         folder.string() +
         "</listen>\n"
         "  <servicedir>" +
         (folder / "services").string() +
         "</servicedir>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

SessionBus::SessionBus() {
  if (!std::filesystem::exists(kDbusDaemon)) {
    failure_ = "dbus-daemon is not installed";
    return;
  }
  // The folder stays empty, so the bus finds no service files in it and cannot start services by
  // itself: a name has an owner only when a test's program takes it.
  std::filesystem::create_directories(folder_.path() / "services");
  const auto config = folder_.write("bus.conf", busConfiguration(folder_.path()));
  // The address goes to standard output, which BackgroundProcess keeps in a file. --nofork keeps
  // the daemon in the process that was started, so ending that process ends the bus.
  daemon_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{
      kDbusDaemon, "--config-file=" + config.string(), "--print-address=1", "--nofork"});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = daemon_->out();
    // Waits for the line break, since the file could be read while the address is only partly
    // written.
    if (out.find('\n') != std::string::npos) {
      address_ = firstLine(out);
      return;
    }
    // Serves as the pause between two looks at the output and also ends the loop early when the
    // daemon has died.
    if (daemon_->waitForExit(10ms)) break;
  }
  failure_ = "dbus-daemon did not start: " + firstLine(daemon_->err());
}

std::map<std::string, std::string> SessionBus::environment() const {
  return {{"DBUS_SESSION_BUS_ADDRESS", address_}};
}

bool SessionBus::waitForName(const std::string& name, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const CommandResult owned =
        runCommand({kDbusSend, "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                    "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                   environment());
    // dbus-send succeeds whether or not the name is taken, so the reply itself has to say true.
    if (owned.exitCode == 0 && owned.out.find("boolean true") != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

KeyringDaemon::KeyringDaemon(const SessionBus& bus, const std::filesystem::path& home, State state)
    : bus_(bus), home_(home) {
  if (!std::filesystem::exists(kKeyringDaemon)) {
    failure_ = "gnome-keyring-daemon is not installed";
    return;
  }
  // The runtime folder is limited to its owner just below, as the XDG rules ask.
  std::filesystem::create_directories(home_ / "runtime");
  ::chmod((home_ / "runtime").c_str(), 0700);
  const std::filesystem::path password = home_ / "keyring-password";
  std::ofstream(password) << kPassword;
  // The daemon reads the password from its input; exec keeps it the process the test ends.
  const std::string unlock = state == State::kUnlocked ? " --unlock < \"$0\"" : "";
  // The argument after the script becomes $0 in the shell, so the path of the password file
  // reaches the redirection as one word, even with blanks in it.
  daemon_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{
          "/bin/sh", "-c",
          std::string("exec ") + kKeyringDaemon + " --foreground --components=secrets" + unlock,
          password.string()},
      environment());
  started_ = bus_.waitForName(kSecretServiceName);
  if (!started_) failure_ = "gnome-keyring-daemon did not start: " + firstLine(daemon_->err());
}

KeyringDaemon::~KeyringDaemon() = default;

// Used for the daemon itself and fit for its clients too: the bus address together with home, data
// and runtime folders that all lie below the test's folder.
std::map<std::string, std::string> KeyringDaemon::environment() const {
  std::map<std::string, std::string> variables = bus_.environment();
  variables["HOME"] = home_.string();
  variables["XDG_DATA_HOME"] = (home_ / "data").string();
  variables["XDG_RUNTIME_DIR"] = (home_ / "runtime").string();
  variables["DISPLAY"] = "";
  return variables;
}

NotificationDaemon::NotificationDaemon(const SessionBus& bus, const std::string& display) {
  if (!std::filesystem::exists(kNotificationDaemon)) {
    failure_ = "notification-daemon is not installed";
    return;
  }
  std::map<std::string, std::string> environment = bus.environment();
  environment["DISPLAY"] = display;
  // Makes GTK use the given X display even when the developer's session runs on Wayland.
  environment["GDK_BACKEND"] = "x11";
  daemon_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{kNotificationDaemon},
                                                environment);
  started_ = bus.waitForName(kNotificationsName);
  if (!started_) failure_ = "notification-daemon did not start: " + firstLine(daemon_->err());
}

NotifyCallMonitor::NotifyCallMonitor(const SessionBus& bus) {
  monitor_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{kDbusMonitor, "--session",
                               "type='method_call',interface='org.freedesktop.Notifications',"
                               "member='Notify'"},
      bus.environment());
  // It names itself on the bus once it listens.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline && !started_) {
    // dbus-monitor prints this signal when the bus gives it a name. A call made before that could
    // be missed.
    started_ = monitor_->out().find("NameAcquired") != std::string::npos;
    if (!started_) std::this_thread::sleep_for(10ms);
  }
}

std::string NotifyCallMonitor::calls() const {
  const std::string out = monitor_->out();
  const std::size_t first = out.find(kNotifyCall);
  // Cuts off what the monitor printed before the first Notify call, from the start of that call's
  // line. If that is the first line, rfind gives npos, and adding 1 wraps to 0, the start of the
  // text.
  return first == std::string::npos ? std::string() : out.substr(out.rfind('\n', first) + 1);
}

bool NotifyCallMonitor::waitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The text is searched before the clock is checked, so a call that has already arrived is found
  // even with a timeout of zero.
  while (calls().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

int NotifyCallMonitor::count() const {
  const std::string text = calls();
  int found = 0;
  for (std::size_t at = text.find(kNotifyCall); at != std::string::npos;
       at = text.find(kNotifyCall, at + 1))
    ++found;
  return found;
}

KeyringSession::KeyringSession() : address_({{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}) {
  // Without a bus no keyring is made, and keyring_ stays empty. failure() therefore asks the bus
  // first.
  if (bus_.started()) restart(KeyringDaemon::State::kUnlocked);
}

std::string KeyringSession::failure() const {
  if (!bus_.started()) return bus_.failure();
  return keyring_ ? keyring_->failure() : "no keyring";
}

bool KeyringSession::restart(KeyringDaemon::State state) {
  // The old daemon must be gone before the new one starts. Otherwise it would still own the
  // service name, and waitForName would take it for the new one. The home folder stays the same,
  // so what was stored is there again.
  keyring_.reset();
  keyring_ = std::make_unique<KeyringDaemon>(bus_, home_.path(), state);
  // Unlocked only if the daemon really came up, not merely because it was asked for.
  unlocked_ = state == KeyringDaemon::State::kUnlocked && keyring_->started();
  return keyring_->started();
}

bool KeyringSession::restartEmpty() {
  // The daemon goes before the folder it works in. The new one starts locked in a fresh home that
  // has no keyring yet.
  keyring_.reset();
  emptyHome_.reset();
  emptyHome_.emplace();
  keyring_ =
      std::make_unique<KeyringDaemon>(bus_, emptyHome_->path(), KeyringDaemon::State::kLocked);
  unlocked_ = false;
  return keyring_->started();
}

}  // namespace pocketeye::testing
