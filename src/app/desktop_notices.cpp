#include "app/desktop_notices.h"

#include <algorithm>

#include "base/translation.h"
#include "windowing/window.h"

namespace pocketeye {

CDesktopNotices::CDesktopNotices(CWnd& host, Tell tell, std::function<bool()> away, Query live,
                                 Name name, std::function<std::string()> address)
    : host_(host),
      tell_(std::move(tell)),
      away_(std::move(away)),
      live_(std::move(live)),
      name_(std::move(name)),
      address_(std::move(address)) {}

CDesktopNotices::~CDesktopNotices() {
  stopTimer();
}

void CDesktopNotices::kicked(const std::string& reason) {
  told({reason, serverLine(), "network.disconnected", DesktopNotice::Urgency::kCritical});
}

void CDesktopNotices::recorderEvent(int32_t eventType) {
  told({trf("Recorder event {0}", eventType), serverLine(), "device",
        DesktopNotice::Urgency::kNormal});
}

void CDesktopNotices::channelLost(int32_t channel) {
  if (!lost_.insert(channel).second) return;
  noteChange({channel, false});
}

bool CDesktopNotices::onTimer(uintptr_t id) {
  if (id != kTimer) return false;
  lookAtLostChannels();
  tellChanges();
  if (lost_.empty() && changes_.empty()) stopTimer();
  return true;
}

void CDesktopNotices::told(DesktopNotice notice) {
  if (away_()) tell_(std::move(notice));
}

void CDesktopNotices::noteChange(Change change) {
  changes_.push_back(change);
  startTimer();
}

void CDesktopNotices::lookAtLostChannels() {
  for (auto channel = lost_.begin(); channel != lost_.end();) {
    if (live_(*channel)) {
      noteChange({*channel, true});
      channel = lost_.erase(channel);
    } else {
      ++channel;
    }
  }
}

// What changed while the user was here is in the window already.
void CDesktopNotices::tellChanges() {
  if (changes_.empty()) return;
  const std::vector<Change> changes = std::exchange(changes_, {});
  told(noticeOf(changes));
}

DesktopNotice CDesktopNotices::noticeOf(const std::vector<Change>& changes) const {
  const auto backCount = std::ranges::count_if(changes, [](const Change& c) { return c.back; });
  const std::string lost = namesOf(changes, false);
  const std::string back = namesOf(changes, true);
  if (changes.size() == 1) {
    const Change& only = changes.front();
    return {only.back ? trf("Camera stream back: {0}", name_(only.channel))
                      : trf("Camera stream lost: {0}", name_(only.channel)),
            serverLine(), only.back ? "network.connected" : "network.disconnected",
            only.back ? DesktopNotice::Urgency::kLow : DesktopNotice::Urgency::kNormal};
  }
  const std::size_t count = changes.size();
  if (backCount == 0) {
    return {trf("{0} camera streams lost", count), lost + "\n" + serverLine(),
            "network.disconnected", DesktopNotice::Urgency::kNormal};
  }
  if (backCount == static_cast<std::ptrdiff_t>(count)) {
    return {trf("{0} camera streams back", count), back + "\n" + serverLine(), "network.connected",
            DesktopNotice::Urgency::kLow};
  }
  return {trf("{0} camera streams changed", count),
          trf("Lost: {0}\nBack: {1}", lost, back) + "\n" + serverLine(), "network",
          DesktopNotice::Urgency::kNormal};
}

std::string CDesktopNotices::namesOf(const std::vector<Change>& changes, bool back) const {
  std::string names;
  for (const Change& change : changes) {
    if (change.back != back) continue;
    if (!names.empty()) names += ", ";
    names += name_(change.channel);
  }
  return names;
}

std::string CDesktopNotices::serverLine() const {
  return trf("Server: {0}", address_());
}

void CDesktopNotices::startTimer() {
  if (!timerRunning_) timerRunning_ = host_.setTimer(kTimer, kPeriodMs);
}

void CDesktopNotices::stopTimer() {
  if (timerRunning_) host_.killTimer(kTimer);
  timerRunning_ = false;
}

}  // namespace pocketeye
