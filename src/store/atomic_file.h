#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pocketeye {

// A file that appears under its name complete or not at all. The bytes go to a temporary file
// of its own in the same folder, made new (never an existing file, never through a link, so
// that nothing planted in a shared folder is written to), flushed to the disk, then renamed over
// the name: whatever stood there is replaced, a link itself and not what it points to. Until
// commit succeeds the name is as it was, and the temporary file goes with the object.
class CAtomicFile {
 public:
  explicit CAtomicFile(std::filesystem::path file);
  ~CAtomicFile();
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // False when the temporary file could not be made; error() says why.
  bool isOpen() const { return descriptor_ >= 0; }
  // The temporary file's descriptor, for writing; the object keeps it.
  int descriptor() const { return descriptor_; }

  bool write(std::string_view bytes);
  // Flushes, closes and renames; false on failure, and after a write that failed, which leaves
  // the name as it was.
  bool commit();

  // errno of the first failure; 0 while none happened.
  int error() const { return error_; }
  // The system's text for it ("no space left on device").
  std::string errorText() const;

 private:
  bool fail();

  std::filesystem::path file_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  int error_ = 0;
  bool made_ = false;  // the temporary file is ours to remove
  bool committed_ = false;
};

}  // namespace pocketeye
