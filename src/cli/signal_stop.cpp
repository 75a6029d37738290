#include "cli/signal_stop.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace pocketeye {

SignalStop::SignalStop() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask_);
  descriptor_ = ::signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
}

SignalStop::~SignalStop() {
  if (descriptor_ >= 0) ::close(descriptor_);
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool SignalStop::requested() {
  signalfd_siginfo info{};
  while (descriptor_ >= 0 && ::read(descriptor_, &info, sizeof(info)) == sizeof(info)) {
    requested_ = true;
  }
  return requested_;
}

}  // namespace pocketeye
