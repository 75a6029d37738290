#include "pages/pin_state_poller.h"

#include <thread>
#include <utility>

#include "base/thread_name.h"
#include "net/cancel_scope.h"
#include "protocol/session_controller.h"

namespace pocketeye {
namespace {

constexpr int32_t kCommandAnswer = 0;
// Between the requests of one pass, so that they do not come at the recorder back to back.
constexpr std::chrono::milliseconds kPauseBetweenDevices{1};

}  // namespace

CPinStatePoller::CPinStatePoller(CSessionController& session, Callback callback, uint32_t restMs)
    : session_(session), callback_(std::move(callback)), rest_(restMs) {}

// A recorder that holds back its answer would otherwise hold the main screen's end with it.
CPinStatePoller::~CPinStatePoller() {
  stopping_.signal();
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
}

// The rest waits on the mailbox rather than sleeping, so that a command, above all the stop
// when the main screen closes, is answered at once instead of after the rest.
uint32_t CPinStatePoller::run() {
  nameThisThread("pin-state poll");
  const CCancelScope cancel(stopping_.handle());
  auto nextPass = std::chrono::steady_clock::now();
  for (;;) {
    int32_t command = 0;
    const bool commanded =
        polling_ ? waitCommandUntil(nextPass, &command) : (command = waitCommand(), true);
    if (commanded) {
      if (command == kStopCommand) break;
      obey(command);
      continue;
    }
    if (pollEveryDevice() == PassEnd::kStop) break;
    nextPass = std::chrono::steady_clock::now() + rest_;
  }
  replyCommand(kCommandAnswer);
  return 0;
}

void CPinStatePoller::obey(int32_t command) {
  if (command == kPollingOn) polling_ = true;
  if (command == kPollingOff) polling_ = false;
  replyCommand(kCommandAnswer);
}

// Polling switched off during the pass is answered only once the owner has been told, so that
// nothing more comes from the poller after that answer.
CPinStatePoller::PassEnd CPinStatePoller::pollEveryDevice() {
  const PassEnd end = session_.isConnected() ? queryDevices() : PassEnd::kCompleted;
  if (end == PassEnd::kStop) return end;
  callback_(kPassDone);
  if (end == PassEnd::kPollingOff) replyCommand(kCommandAnswer);
  return end;
}

CPinStatePoller::PassEnd CPinStatePoller::queryDevices() {
  PassEnd end = PassEnd::kCompleted;
  const std::size_t count = session_.ioDeviceCount();
  for (std::size_t device = 0; device < count; ++device) {
    int32_t command = 0;
    if (peekCommand(&command)) {
      if (command == kStopCommand) return PassEnd::kStop;
      if (command == kPollingOff) {
        polling_ = false;
        end = PassEnd::kPollingOff;
        break;
      }
      obey(command);
    }
    // A device that does not answer keeps its masks until a later pass.
    static_cast<void>(session_.queryPinState(device));
    std::this_thread::sleep_for(kPauseBetweenDevices);
  }
  session_.buildPinLists();
  return end;
}

}  // namespace pocketeye
