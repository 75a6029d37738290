#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/command_runner.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace pocketeye::testing {

using namespace std::chrono_literals;

// A D-Bus session bus of the test's own: dbus-daemon on a socket in a folder of its own, with
// no services it may start, so that only what the test starts answers on it.
class SessionBus {
 public:
  SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool started() const { return !address_.empty(); }
  const std::string& failure() const { return failure_; }
  const std::string& address() const { return address_; }
  // DBUS_SESSION_BUS_ADDRESS for the programs the test runs.
  std::map<std::string, std::string> environment() const;
  // Until the name has an owner on the bus; false when it has none in time.
  bool waitForName(const std::string& name, std::chrono::milliseconds timeout = 10s) const;

 private:
  TemporaryFolder folder_;
  std::unique_ptr<BackgroundProcess> daemon_;
  std::string address_;
  std::string failure_;
};

// gnome-keyring-daemon's Secret Service on a test's bus, its keyrings in a home folder that
// outlives it. Unlocked, its login keyring is made or opened with a test password. Locked, the
// login keyring an earlier daemon made stays locked: the bus has no prompter to ask the user
// with, so every request to unlock it is refused, as by a user who refuses.
class KeyringDaemon {
 public:
  enum class State { kUnlocked, kLocked };
  static constexpr const char* kPassword = "test keyring password";

  KeyringDaemon(const SessionBus& bus, const std::filesystem::path& home, State state);
  ~KeyringDaemon();
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

  bool started() const { return started_; }
  const std::string& failure() const { return failure_; }
  // The bus and the keyring's folders, for secret-tool and the programs under test.
  std::map<std::string, std::string> environment() const;

 private:
  const SessionBus& bus_;
  std::filesystem::path home_;
  std::unique_ptr<BackgroundProcess> daemon_;
  bool started_ = false;
  std::string failure_;
};

// Debian's notification-daemon on a test's bus, showing its bubbles on the given X display.
class NotificationDaemon {
 public:
  NotificationDaemon(const SessionBus& bus, const std::string& display);
  bool started() const { return started_; }
  const std::string& failure() const { return failure_; }

 private:
  std::unique_ptr<BackgroundProcess> daemon_;
  bool started_ = false;
  std::string failure_;
};

// dbus-monitor reading the Notify calls that go over a test's bus.
class NotifyCallMonitor {
 public:
  explicit NotifyCallMonitor(const SessionBus& bus);
  bool started() const { return started_; }
  // What it printed of the calls so far.
  std::string calls() const;
  // Until a call holds the text; false when none did in time.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 10s) const;
  // How many calls it saw.
  int count() const;

 private:
  std::unique_ptr<BackgroundProcess> monitor_;
  bool started_ = false;
};

// A bus and a keyring for the test program itself: libsecret keeps its connection to the bus
// for the process, so one is made for all of a program's tests and stays until it ends. The
// keyring can be started again locked (or unlocked) in between; an empty() one stands for a
// keyring daemon with no keyring to store in.
class KeyringSession {
 public:
  KeyringSession();

  bool started() const { return keyring_ && keyring_->started(); }
  std::string failure() const;
  const KeyringDaemon& keyring() const { return *keyring_; }

  // Starts the daemon again in that state, on the same keyrings; false when it did not start.
  bool restart(KeyringDaemon::State state);
  bool restartEmpty();
  bool unlocked() const { return unlocked_; }

 private:
  SessionBus bus_;
  ScopedEnvironment address_;
  TemporaryFolder home_;
  std::optional<TemporaryFolder> emptyHome_;
  std::unique_ptr<KeyringDaemon> keyring_;
  bool unlocked_ = false;
};

}  // namespace pocketeye::testing
