#include "store/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "base/system_error_text.h"

namespace pocketeye {

namespace {

constexpr int kMaxNameTries = 100;
// Read and write for whoever the umask lets, as any file the user saves.
constexpr mode_t kFileMode = 0666;

// ".<name>.<random>": hidden beside the file, and a name no one can guess ahead.
std::filesystem::path temporaryNameFor(const std::filesystem::path& file) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string suffix;
  for (int digit = 0; digit < 12; ++digit)
    suffix.push_back(kDigits[random() % 16]);
  return file.parent_path() / ("." + file.filename().string() + "." + suffix);
}

}  // namespace

CAtomicFile::CAtomicFile(std::filesystem::path file) : file_(std::move(file)) {
  for (int attempt = 0; attempt < kMaxNameTries && descriptor_ < 0; ++attempt) {
    temporary_ = temporaryNameFor(file_);
    descriptor_ =
        ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (descriptor_ < 0 && errno != EEXIST) break;
  }
  made_ = descriptor_ >= 0;
  if (!made_) error_ = errno;
}

CAtomicFile::~CAtomicFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (made_ && !committed_) ::unlink(temporary_.c_str());
}

bool CAtomicFile::write(std::string_view bytes) {
  if (descriptor_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail();
    if (written == 0) {
      errno = ENOSPC;
      return fail();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool CAtomicFile::commit() {
  // A write that failed has left the file short.
  if (descriptor_ < 0 || error_ != 0) return false;
  // A close error counts: it may be the first sign of a write that was lost.
  const bool flushed = ::fsync(descriptor_) == 0 || fail();
  const bool closed = ::close(descriptor_) == 0 || fail();
  descriptor_ = -1;
  if (!flushed || !closed) return false;
  if (::rename(temporary_.c_str(), file_.c_str()) != 0) return fail();
  committed_ = true;
  return true;
}

std::string CAtomicFile::errorText() const {
  return systemErrorText(error_);
}

bool CAtomicFile::fail() {
  if (error_ == 0) error_ = errno;
  return false;
}

}  // namespace pocketeye
