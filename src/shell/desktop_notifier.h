#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "base/mutex.h"

namespace pocketeye {

// A notice for the desktop's notification service.
struct DesktopNotice {
  enum class Urgency : uint8_t { kLow = 0, kNormal = 1, kCritical = 2 };

  std::string summary;
  std::string body;
  std::string category;  // a freedesktop notification category, such as "device.removed"
  Urgency urgency = Urgency::kNormal;
};

// Hands notices to the desktop's notification service (org.freedesktop.Notifications on the
// session bus) from a thread of its own, so that no caller waits for the bus. They carry the
// program's name, icon and desktop entry. Without a service (or a bus) a notice is dropped and
// the log says so once, at the info level; nothing else changes. Any thread.
class CDesktopNotifier {
 public:
  static constexpr const char* kApplicationName = "ZAVO Pocketeye";
  static constexpr const char* kDesktopEntry = "pocketeye";  // also the icon's name
  // Notices the service has not taken yet; beyond them the oldest is dropped.
  static constexpr std::size_t kMaxWaiting = 16;
  static constexpr int kCallTimeoutMs = 3000;

  CDesktopNotifier();
  // Hands over what is still waiting, each as long as the service takes to answer.
  ~CDesktopNotifier();
  CDesktopNotifier(const CDesktopNotifier&) = delete;
  CDesktopNotifier& operator=(const CDesktopNotifier&) = delete;

  void notify(DesktopNotice notice);
  // Until every notice given so far went to the service (or could not).
  void flush();

 private:
  void run();
  std::optional<DesktopNotice> next();
  void send(const DesktopNotice& notice);

  Mutex mutex_;
  std::condition_variable changed_;
  std::deque<DesktopNotice> waiting_ GUARDED_BY(mutex_);
  bool sending_ GUARDED_BY(mutex_) = false;
  bool stopping_ GUARDED_BY(mutex_) = false;
  bool toldNoService_ = false;  // the sender thread's own
  std::thread sender_;
};

}  // namespace pocketeye
