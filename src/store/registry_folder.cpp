#include "store/registry_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pocketeye {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
constexpr int kMaxCopyNumber = 100;

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes, flushes and closes; a close error counts, since it may be the first sign of a lost write.
bool writeSyncAndClose(int descriptor, std::string_view bytes) {
  const bool flushed = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  return flushed && closed;
}

bool makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0 || errno == EEXIST) return true;
  return false;
}

// Holds the folder's lock for one write; the lock is advisory, so only our own writers wait.
class FolderLock {
 public:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {
    while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() { ::flock(descriptor_, LOCK_UN); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int descriptor_;
};

}  // namespace

std::optional<CRegistryFolder> CRegistryFolder::open(const std::filesystem::path& folder) {
  if (!makeFolder(folder)) return std::nullopt;
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  return CRegistryFolder(folder, descriptor);
}

CRegistryFolder::CRegistryFolder(std::filesystem::path path, int descriptor)
    : path_(std::move(path)), descriptor_(descriptor) {}

CRegistryFolder::CRegistryFolder(CRegistryFolder&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

CRegistryFolder::~CRegistryFolder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool CRegistryFolder::sync() {
  return ::fsync(descriptor_) == 0;
}

bool CRegistryFolder::replaceFile(const std::string& name, std::string_view bytes) {
  const FolderLock lock(descriptor_);
  const std::string temporary = name + ".tmp";
  // Under the lock a temporary file can only be an earlier crash's leftover.
  ::unlinkat(descriptor_, temporary.c_str(), 0);
  const int file = ::openat(descriptor_, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
  if (file < 0) return false;
  if (!writeSyncAndClose(file, bytes) ||
      ::renameat(descriptor_, temporary.c_str(), descriptor_, name.c_str()) != 0) {
    ::unlinkat(descriptor_, temporary.c_str(), 0);
    return false;
  }
  return sync();
}

CRegistryFolder::CreateResult CRegistryFolder::createFile(const std::string& name,
                                                          std::string_view bytes) {
  // A name of its own for each maker, since makers do not take the lock.
  std::string temporary = (path_ / (name + ".new-XXXXXX")).string();
  const int file = ::mkstemp(temporary.data());
  if (file < 0) return CreateResult::kFailed;
  const bool written = writeSyncAndClose(file, bytes);  // mkstemp made it 0600
  const bool linked =
      written && ::linkat(AT_FDCWD, temporary.c_str(), descriptor_, name.c_str(), 0) == 0;
  const int linkError = errno;
  ::unlink(temporary.c_str());
  if (linked) return sync() ? CreateResult::kCreated : CreateResult::kFailed;
  return written && linkError == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
}

std::optional<std::string> CRegistryFolder::keepCopy(const std::string& name) {
  for (int number = 1; number <= kMaxCopyNumber; ++number) {
    std::string copy = name + ".damaged";
    // Appended rather than "-" + number: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
    // put in front of a temporary string.
    if (number != 1) copy.append("-").append(std::to_string(number));
    if (::linkat(descriptor_, name.c_str(), descriptor_, copy.c_str(), 0) == 0) {
      return sync() ? std::optional(copy) : std::nullopt;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pocketeye
