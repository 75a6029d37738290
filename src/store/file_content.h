#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pocketeye {

// A settings or state file read whole. Only a regular file is read (a link is followed to it),
// and only up to a bound: a FIFO, a device or a link to one never holds the reader, and a huge
// file never fills its memory. The file itself is left as it is.
struct FileContent {
  enum class Status { kRead, kMissing, kNotRegular, kTooLarge, kUnreadable };

  static FileContent read(const std::filesystem::path& file, std::size_t maxBytes);

  bool wasRead() const { return status == Status::kRead; }
  // Why it was not read, within a sentence: "not a regular file", "larger than 1 MiB",
  // "permission denied"; empty once read.
  std::string problem() const;

  Status status = Status::kMissing;
  std::string bytes;
  std::size_t maxBytes = 0;
  int systemError = 0;  // errno, for kUnreadable
};

}  // namespace pocketeye
