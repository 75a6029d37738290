/*
 * Reads a whole regular file into memory up to a bound and gives the outcome as a status. The type
 * is checked by name before opening, then type and size again on the descriptor, and readOpen
 * holds the bound against the bytes that really arrive. Failures go through failed, which drops
 * the bytes, so a caller never gets part of a file.
 */
#include "store/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/translation.h"

namespace pocketeye {

namespace {

constexpr std::size_t kBytesPerKiB = 1024;
constexpr std::size_t kBytesPerMiB = 1024 * kBytesPerKiB;

std::string sizeText(std::size_t bytes) {
  // A unit is used only when it divides the size evenly: 2097152 gives "2 MiB", but 1536 stays
  // "1536 bytes".
  if (bytes >= kBytesPerMiB && bytes % kBytesPerMiB == 0)
    return std::to_string(bytes / kBytesPerMiB) + " MiB";
  if (bytes >= kBytesPerKiB && bytes % kBytesPerKiB == 0)
    return std::to_string(bytes / kBytesPerKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// maxBytes is kept, since problem() names it for a file that is too large.
FileContent failed(FileContent content, FileContent::Status status, int error = 0) {
  content.status = status;
  content.systemError = error;
  content.bytes.clear();
  return content;
}

// One byte past the bound tells a file that grew past it since it was looked at.
FileContent readOpen(int descriptor, FileContent content) {
  std::array<char, 65536> buffer;
  // A file of exactly maxBytes goes round once more to meet its end. The content may pass the
  // bound by up to one buffer before the loop stops.
  while (content.bytes.size() <= content.maxBytes) {
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failed(std::move(content), FileContent::Status::kUnreadable, errno);
    if (count == 0) {
      content.status = FileContent::Status::kRead;
      return content;
    }
    content.bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return failed(std::move(content), FileContent::Status::kTooLarge);
}

}  // namespace

FileContent FileContent::read(const std::filesystem::path& file, std::size_t maxBytes) {
  FileContent content;
  content.maxBytes = maxBytes;
  struct stat status {};
  // Looked at before it is opened: opening a device may already do something.
  if (::stat(file.c_str(), &status) != 0) {
    return failed(std::move(content), errno == ENOENT ? Status::kMissing : Status::kUnreadable,
                  errno);
  }
  if (!S_ISREG(status.st_mode)) return failed(std::move(content), Status::kNotRegular);
  // Without waiting, should a FIFO have taken the file's place since.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return failed(std::move(content), errno == ENOENT ? Status::kMissing : Status::kUnreadable,
                  errno);
  }
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return failed(std::move(content), Status::kNotRegular);
  }
  // Spares reading a file already known to be too large. A size within the bound proves nothing,
  // as files under /proc can report 0 and still have content.
  if (static_cast<std::size_t>(status.st_size) > maxBytes) {
    ::close(descriptor);
    return failed(std::move(content), Status::kTooLarge);
  }
  content = readOpen(descriptor, std::move(content));
  ::close(descriptor);
  return content;
}

std::string FileContent::problem() const {
  switch (status) {
    case Status::kRead:
      return {};
    case Status::kMissing:
      return tr("no such file");
    case Status::kNotRegular:
      return tr("not a regular file");
    case Status::kTooLarge:
      return trf("larger than {0}", sizeText(maxBytes));
    case Status::kUnreadable:
      // Each path to kUnreadable hands errno on, so there is an error to put into words here.
      return std::strerror(systemError);
  }
  return {};
}

}  // namespace pocketeye
