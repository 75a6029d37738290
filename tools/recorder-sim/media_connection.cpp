#include "media_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "net/tcp_socket.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::size_t kReadBytes = 4096;

std::string hexText(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

bool isRetry(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

MediaConnection::MediaConnection(CTcpSocket& socket, StreamControl& control, RequestLog& log,
                                 uint32_t session, std::optional<Clock::time_point> dropAt)
    : socket_(socket), control_(control), log_(log), session_(session), dropAt_(dropAt) {}

bool MediaConnection::waitUntil(std::optional<Clock::time_point> until) {
  return wait(until, false) != Wait::kEnded;
}

bool MediaConnection::pause(Clock::duration length) {
  const Clock::time_point until = Clock::now() + length;
  while (Clock::now() < until) {
    if (!waitUntil(until)) return false;
  }
  return true;
}

bool MediaConnection::send(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !ended_) {
    const ssize_t sent =
        ::send(socket_.handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (sent == 0 || !isRetry(errno)) {
      ended_ = true;
    } else if (errno != EINTR && wait(std::nullopt, true) == Wait::kEnded) {
      return false;
    }
  }
  return !ended_;
}

void MediaConnection::logClose(std::string_view reason) {
  log_.write({{"time", RequestLog::timeText(RequestLog::Clock::now())},
              {"kind", "media"},
              {"session", session_},
              {"event", "close"},
              {"reason", reason}});
}

MediaConnection::Wait MediaConnection::wait(std::optional<Clock::time_point> until,
                                            bool forWriting) {
  if (!ended_ && (control_.dropped() || (dropAt_ && Clock::now() >= *dropAt_))) {
    logClose("mediaOutage");
    ended_ = true;
  }
  if (ended_) return Wait::kEnded;
  const short socketEvents = static_cast<short>(POLLIN | (forWriting ? POLLOUT : 0));
  std::array<pollfd, 2> handles{
      {{socket_.handle(), socketEvents, 0}, {control_.wakeHandle(), POLLIN, 0}}};
  const int ready = ::poll(handles.data(), handles.size(), pollTimeout(until));
  if (ready < 0) {
    ended_ = errno != EINTR;
    return ended_ ? Wait::kEnded : Wait::kWoken;
  }
  if (ready == 0) return Wait::kDue;
  if ((handles[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readClient())
    return Wait::kEnded;
  if ((handles[1].revents & POLLIN) != 0) control_.clearWake();
  return (handles[0].revents & POLLOUT) != 0 ? Wait::kWritable : Wait::kWoken;
}

int MediaConnection::pollTimeout(std::optional<Clock::time_point> until) const {
  std::optional<Clock::time_point> deadline = until;
  if (dropAt_ && (!deadline || *dropAt_ < *deadline)) deadline = dropAt_;
  if (!deadline) return -1;
  // Rounded up, so that the wait never ends before the deadline and spins.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX));
}

bool MediaConnection::readClient() {
  std::array<uint8_t, kReadBytes> bytes{};
  const ssize_t received = ::recv(socket_.handle(), bytes.data(), bytes.size(), MSG_DONTWAIT);
  if (received < 0 && isRetry(errno)) return true;
  if (received <= 0) {
    ended_ = true;
    return false;
  }
  log_.write({{"time", RequestLog::timeText(RequestLog::Clock::now())},
              {"kind", "media"},
              {"session", session_},
              {"bytes", hexText(std::span(bytes).first(static_cast<std::size_t>(received)))}});
  return true;
}

}  // namespace pocketeye::recorder_sim
