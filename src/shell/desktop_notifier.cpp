/*
 * Queues notices under a mutex and sends them one at a time, as blocking D-Bus calls, from a
 * single thread. notify() only appends and wakes that thread. run() takes a notice through next(),
 * passes it to send() with the mutex released, then clears the mark that next() set. One condition
 * variable serves the wait for work, the stop and flush().
 */
#include "shell/desktop_notifier.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"

namespace pocketeye {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kServerChoosesTimeout = -1;

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;

struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct VariantDeleter {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// Returns a floating reference, which g_variant_new() in notifyArguments() takes over, so neither
// function unrefs it.
GVariant* hintsOf(const DesktopNotice& notice) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(CDesktopNotifier::kDesktopEntry));
  g_variant_builder_add(&hints, "{sv}", "urgency",
                        g_variant_new_byte(static_cast<guchar>(notice.urgency)));
  if (!notice.category.empty())
    g_variant_builder_add(&hints, "{sv}", "category",
                          g_variant_new_string(notice.category.c_str()));
  return g_variant_builder_end(&hints);
}

GVariant* notifyArguments(const DesktopNotice& notice) {
  // The 0 replaces no earlier notification, so each notice shows as a new one. Each @ takes a
  // ready-made GVariant, here the empty action list and the hints.
  return g_variant_new("(susss@as@a{sv}i)", CDesktopNotifier::kApplicationName, 0u,
                       CDesktopNotifier::kDesktopEntry, notice.summary.c_str(), notice.body.c_str(),
                       g_variant_new_strv(nullptr, 0), hintsOf(notice), kServerChoosesTimeout);
}

}  // namespace

// sender_ is the last member declared, so the mutex, queue and flags exist before run() uses them.
CDesktopNotifier::CDesktopNotifier() : sender_([this] { run(); }) {}

CDesktopNotifier::~CDesktopNotifier() {
  {
    // Set under the mutex, or next() could test its condition just before the change and sleep
    // through the wake-up.
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  sender_.join();
}

void CDesktopNotifier::notify(DesktopNotice notice) {
  {
    MutexLock lock(mutex_);
    // The notice being sent has already left the queue and does not count: with 16 waiting, a 17th
    // pushes out the front one.
    if (waiting_.size() == kMaxWaiting) waiting_.pop_front();
    waiting_.push_back(std::move(notice));
  }
  changed_.notify_all();
}

void CDesktopNotifier::flush() {
  MutexLock lock(mutex_);
  // An empty queue is not enough, since the last notice may still be in its call.
  changed_.wait(lock.native(), [this]() REQUIRES(mutex_) { return waiting_.empty() && !sending_; });
}

void CDesktopNotifier::run() {
  nameThisThread("notifier");
  while (std::optional<DesktopNotice> notice = next()) {
    send(*notice);
    {
      MutexLock lock(mutex_);
      sending_ = false;
    }
    changed_.notify_all();
  }
}

std::optional<DesktopNotice> CDesktopNotifier::next() {
  MutexLock lock(mutex_);
  changed_.wait(lock.native(),
                [this]() REQUIRES(mutex_) { return stopping_ || !waiting_.empty(); });
  // Empty here means stopping; while notices remain, a stop still hands them out one by one.
  if (waiting_.empty()) return std::nullopt;
  DesktopNotice notice = std::move(waiting_.front());
  waiting_.pop_front();
  // Marked under the same lock as the pop, so flush() cannot see an empty queue and no send in
  // between.
  sending_ = true;
  return notice;
}

void CDesktopNotifier::send(const DesktopNotice& notice) {
  GError* raw = nullptr;
  const std::unique_ptr<GDBusConnection, ObjectDeleter> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  Error error(raw);
  if (bus) {
    raw = nullptr;
    const std::unique_ptr<GVariant, VariantDeleter> answer(g_dbus_connection_call_sync(
        bus.get(), kService, kPath, kService, "Notify", notifyArguments(notice),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw));
    error.reset(raw);
    if (answer) return;
  }
  // Returns the old value while setting the flag, so only the first failure is logged.
  if (std::exchange(toldNoService_, true)) return;
  logInfo("shell", "no notification service took a notice (",
          error && error->message != nullptr ? error->message : "no answer",
          "): notices are shown in the window only");
}

}  // namespace pocketeye
