#include "base/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/thread_name.h"

namespace pocketeye {
namespace {

constexpr std::string_view kRaiseRequest = "raise\n";
constexpr std::string_view kRaiseAnswer = "ok\n";
constexpr int kAnswerTimeoutMs = 2000;

// FNV-1a over the path's bytes: the same executable always gives the same name.
uint64_t pathHash(const std::string& path) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

bool socketAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// The folder must be the user's alone, or another user could answer for the program.
bool privateFolder(const std::filesystem::path& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  return status.st_uid == ::getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void setTimeouts(int socket, int milliseconds) {
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

bool sendAll(int socket, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string receiveLine(int socket) {
  std::string line;
  char c = 0;
  while (line.size() < 16 && ::recv(socket, &c, 1, 0) == 1) {
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

}  // namespace

CSingleInstance::CSingleInstance(std::filesystem::path runtimeFolder,
                                 const std::filesystem::path& executable)
    : folder_(std::move(runtimeFolder)), name_(instanceName(executable)) {}

CSingleInstance::~CSingleInstance() {
  if (listener_ >= 0) {
    stopping_ = true;
    // Wakes the accept that the thread blocks in.
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    ::unlink(socketPath().c_str());
  }
  if (lock_ >= 0) ::close(lock_);
}

std::filesystem::path CSingleInstance::defaultRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') return runtime;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pocketeye-" + std::to_string(::getuid()));
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

std::string CSingleInstance::instanceName(const std::filesystem::path& executable) {
  char hex[17];
  std::snprintf(hex, sizeof(hex), "%016llx",
                static_cast<unsigned long long>(pathHash(executable.string())));
  return std::string("pocketeye-") + hex;
}

std::filesystem::path CSingleInstance::socketPath() const {
  return folder_ / (name_ + ".socket");
}

CSingleInstance::Claim CSingleInstance::claim() {
  if (!privateFolder(folder_)) return Claim::kUnclaimed;
  if (takeLock()) return Claim::kFirst;
  // The holder may still be starting: it listens only once its window is up.
  for (int attempt = 0; attempt < kRaiseTries; ++attempt) {
    if (askHolderToRaise()) return Claim::kRaised;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRaiseRetryMs));
  }
  return Claim::kUnclaimed;
}

bool CSingleInstance::takeLock() {
  const std::filesystem::path path = folder_ / (name_ + ".lock");
  lock_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_ < 0) return false;
  if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(lock_);
  lock_ = -1;
  return false;
}

bool CSingleInstance::askHolderToRaise() const {
  sockaddr_un address{};
  if (!socketAddress(socketPath(), address)) return false;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  setTimeouts(socket, kAnswerTimeoutMs);
  const bool answered =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      sendAll(socket, kRaiseRequest) && receiveLine(socket) == kRaiseAnswer;
  ::close(socket);
  return answered;
}

bool CSingleInstance::listen(std::function<void()> onRaise) {
  if (lock_ < 0 || listener_ >= 0) return false;
  sockaddr_un address{};
  if (!socketAddress(socketPath(), address)) return false;
  // Whatever is there was left by a holder of the lock that died: we hold it now.
  ::unlink(address.sun_path);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(socket, 4) != 0) {
    ::close(socket);
    return false;
  }
  listener_ = socket;
  onRaise_ = std::move(onRaise);
  thread_ = std::thread([this] { serve(); });
  return true;
}

void CSingleInstance::serve() {
  nameThisThread("instance");
  while (!stopping_) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    answer(connection);
    ::close(connection);
  }
}

// Only the same user may ask; the folder already keeps others out, the peer's identity says so
// again.
void CSingleInstance::answer(int connection) const {
  ucred peer{};
  socklen_t length = sizeof(peer);
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
      peer.uid != ::getuid()) {
    return;
  }
  setTimeouts(connection, kAnswerTimeoutMs);
  if (receiveLine(connection) != kRaiseRequest) return;
  if (!stopping_ && onRaise_) onRaise_();
  sendAll(connection, kRaiseAnswer);
}

}  // namespace pocketeye
