#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/desktop_notifier.h"

namespace pocketeye {

class CWnd;

// What the main screen tells the desktop while the user works in another program: a kick, a
// recorder's event, a camera's stream lost and back again. Each camera's change is one notice;
// changes within the same second go out together as one. While the program has the user's
// input nothing goes out, since the window itself shows it. For the user-interface thread: the
// host's timer drives it.
class CDesktopNotices {
 public:
  static constexpr uintptr_t kTimer = 0x5A8;
  // How often lost streams are looked at, and how long changes gather into one notice.
  static constexpr uint32_t kPeriodMs = 1000;

  using Tell = std::function<void(DesktopNotice)>;
  using Query = std::function<bool(int32_t channel)>;
  using Name = std::function<std::string(int32_t channel)>;

  // tell hands a notice to the desktop; away says whether the user works elsewhere now; live
  // whether a channel's stream delivers again; name gives a channel's camera name, address the
  // recorder's address as the login used it.
  CDesktopNotices(CWnd& host, Tell tell, std::function<bool()> away, Query live, Name name,
                  std::function<std::string()> address);
  ~CDesktopNotices();
  CDesktopNotices(const CDesktopNotices&) = delete;
  CDesktopNotices& operator=(const CDesktopNotices&) = delete;

  // The reason's text, as the message box shows it.
  void kicked(const std::string& reason);
  void recorderEvent(int32_t eventType);
  // WM_CHANNEL_LOST: repeated on every frame tick while the channel stays broken.
  void channelLost(int32_t channel);
  // The host's WM_TIMER; true when it was this one's.
  bool onTimer(uintptr_t id);

 private:
  struct Change {
    int32_t channel = 0;
    bool back = false;
  };

  void told(DesktopNotice notice);
  void noteChange(Change change);
  void lookAtLostChannels();
  void tellChanges();
  DesktopNotice noticeOf(const std::vector<Change>& changes) const;
  std::string namesOf(const std::vector<Change>& changes, bool back) const;
  std::string serverLine() const;
  void startTimer();
  void stopTimer();

  CWnd& host_;
  const Tell tell_;
  const std::function<bool()> away_;
  const Query live_;
  const Name name_;
  const std::function<std::string()> address_;
  std::set<int32_t> lost_;       // lost and not back yet
  std::vector<Change> changes_;  // since the last notice
  bool timerRunning_ = false;
};

}  // namespace pocketeye
