#pragma once

#include <filesystem>
#include <string>

namespace pocketeye::testing {

// A folder of its own under the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::string contentOf(const std::filesystem::path& file);

}  // namespace pocketeye::testing
