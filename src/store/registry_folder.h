#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pocketeye {

// The folder that holds the registry file and the secret key, and the one careful way files
// are written in it: readable by the user alone (0600 in a 0700 folder), flushed to the disk
// before they take their real name, so that a crash or a full disk never leaves a real name
// with half a file behind it.
class CRegistryFolder {
 public:
  enum class CreateResult { kCreated, kExists, kFailed };

  // Opens the folder, making it (0700, with its parents) when it is missing.
  static std::optional<CRegistryFolder> open(const std::filesystem::path& folder);

  ~CRegistryFolder();
  CRegistryFolder(CRegistryFolder&& other) noexcept;
  CRegistryFolder& operator=(CRegistryFolder&&) = delete;
  CRegistryFolder(const CRegistryFolder&) = delete;
  CRegistryFolder& operator=(const CRegistryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Replaces the file with the bytes through "<name>.tmp", renamed over it once complete. A
  // temporary file that an earlier crash left behind is replaced. Writers of other processes
  // wait for each other. On failure the old file is as it was.
  bool replaceFile(const std::string& name, std::string_view bytes);

  // Makes the file with the bytes unless it exists. It appears under its name complete or not
  // at all, and of two processes making it at once exactly one succeeds.
  CreateResult createFile(const std::string& name, std::string_view bytes);

  // Keeps the file's present content under "<name>.damaged" (or "<name>.damaged-2" and so on
  // when that is taken) and gives that name; nothing when no such name could be made.
  std::optional<std::string> keepCopy(const std::string& name);

 private:
  CRegistryFolder(std::filesystem::path path, int descriptor);

  // Flushes the folder's entries, so that a rename or a link survives a crash.
  bool sync();

  std::filesystem::path path_;
  int descriptor_;  // the open folder: flushed after renames, locked by writers
};

}  // namespace pocketeye
