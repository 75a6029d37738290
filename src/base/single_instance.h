#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace pocketeye {

// One running program per executable and user. The first start holds a lock and listens on a
// UNIX socket, both in the user's runtime folder and named from the executable's path; a later
// start asks it to come to the front and ends. The lock dies with its process, so a crashed
// program never blocks the next start.
class CSingleInstance {
 public:
  enum class Claim {
    kFirst,      // this process holds the lock; listen() takes the requests of later starts
    kRaised,     // another instance was asked to come to the front; end now
    kUnclaimed,  // the folder cannot be used, or the holder never answered: run on without
  };

  static constexpr int kRaiseTries = 40;
  static constexpr int kRaiseRetryMs = 250;

  // runtimeFolder: $XDG_RUNTIME_DIR, or a folder of the user's own in the temporary folder.
  CSingleInstance(std::filesystem::path runtimeFolder, const std::filesystem::path& executable);
  // Stops listening and removes the socket.
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  Claim claim();
  // The first instance: onRaise runs on a thread of its own for every later start.
  bool listen(std::function<void()> onRaise);

  // Where the lock and the socket live for this user.
  static std::filesystem::path defaultRuntimeFolder();
  // A name that stands for the executable's path: socket paths are short.
  static std::string instanceName(const std::filesystem::path& executable);
  std::filesystem::path socketPath() const;

 private:
  bool takeLock();
  bool askHolderToRaise() const;
  void serve();
  void answer(int connection) const;

  std::filesystem::path folder_;
  std::string name_;
  int lock_ = -1;
  int listener_ = -1;
  std::function<void()> onRaise_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // started last, by listen
};

}  // namespace pocketeye
