#include "store/state_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "base/log.h"
#include "store/data_protection.h"
#include "store/registry.h"
#include "store/registry_folder.h"
#include "store/settings.h"

namespace pocketeye {

namespace {

// The key before the registry: a registry moved without its key would hold passwords that no
// longer open.
constexpr std::array kMovedFiles{CDataProtection::kKeyFileName, CRegistry::kFileName};

std::optional<std::string> contentOf(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return std::nullopt;
  std::stringstream text;
  text << input.rdbuf();
  if (input.bad()) return std::nullopt;
  return text.str();
}

// Across file systems a rename cannot work: the file is copied, complete or not at all, and the
// old one removed when the configuration folder lets it go.
bool copyAcross(CRegistryFolder& destination, const std::filesystem::path& from,
                const std::string& name) {
  const std::optional<std::string> content = contentOf(from);
  if (!content) return false;
  if (destination.createFile(name, *content) == CRegistryFolder::CreateResult::kFailed)
    return false;
  ::unlink(from.c_str());
  return true;
}

void moveFile(CRegistryFolder& destination, const std::filesystem::path& from,
              const std::string& name) {
  const std::filesystem::path to = destination.path() / name;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    logInfo("store", "moved ", from.string(), " to ", to.string());
    return;
  }
  // Another start of the program moved it meanwhile, or the state folder had its own.
  if (errno == EEXIST || errno == ENOENT) return;
  if (errno == EXDEV && copyAcross(destination, from, name)) {
    logInfo("store", "copied ", from.string(), " to ", to.string());
    return;
  }
  logWarning("store", "cannot move ", from.string(), " to ", to.string(), ": ",
             std::generic_category().message(errno));
}

}  // namespace

std::filesystem::path stateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && *state == '/') return std::filesystem::path(state) / "pocketeye";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local/state/pocketeye";
}

void moveStateFromConfigFolder() {
  const std::filesystem::path older = Settings::configFolder();
  std::error_code error;
  if (std::filesystem::equivalent(older, stateFolder(), error)) return;
  for (const char* name : kMovedFiles) {
    const std::filesystem::path from = older / name;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) continue;
    if (std::filesystem::exists(std::filesystem::symlink_status(stateFolder() / name, error)))
      continue;
    auto destination = CRegistryFolder::open(stateFolder());
    if (!destination) {
      logWarning("store", "cannot make the state folder ", stateFolder().string());
      return;
    }
    moveFile(*destination, from, name);
  }
}

}  // namespace pocketeye
