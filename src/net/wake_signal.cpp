#include "net/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace pocketeye {

WakeSignal::WakeSignal() : handle_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (handle_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeSignal::~WakeSignal() {
  ::close(handle_);
}

void WakeSignal::signal() {
  const uint64_t one = 1;
  // The counter cannot overflow in practice; a failed write leaves it readable anyway.
  [[maybe_unused]] const ssize_t written = ::write(handle_, &one, sizeof(one));
}

void WakeSignal::clear() {
  uint64_t count = 0;
  // Non-blocking: an already clear signal reads nothing.
  [[maybe_unused]] const ssize_t read = ::read(handle_, &count, sizeof(count));
}

}  // namespace pocketeye
