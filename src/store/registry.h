#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "store/registry_key.h"
#include "store/registry_node.h"

namespace pocketeye {

// Names of keys from HKEY_LOCAL_MACHINE down, each a subkey of the one before.
using RegistryPath = std::vector<std::string_view>;

// The registry as the client uses it: a tree of keys with typed values below
// HKEY_LOCAL_MACHINE, kept in one file of the user's state folder (stateFolder). Changes stay in
// memory until save() replaces the file in one step, so a crash in the middle of a series of
// changes leaves the file as it was before them. One thread owns an object.
class CRegistry {
 public:
  static constexpr const char* kFileName = "registry.json";
  // A few recent recorders take a few kilobytes: a larger file is no registry of ours.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // registry.json in the state folder found at the time of the call.
  static std::filesystem::path defaultFile();

  // Reads the file. A missing file is an empty tree. Of a file that cannot be read whole the
  // tree holds what could be read, and the next save first keeps the file under another name
  // (see CRegistryFolder::keepCopy), since it may hold more than the tree does. Only a regular
  // file of at most kMaxFileBytes is read; another is kept the same way.
  static CRegistry load(const std::filesystem::path& file = defaultFile());

  CRegistry(CRegistry&&) noexcept = default;
  CRegistry& operator=(CRegistry&&) noexcept = default;
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  CRegistryKey localMachine() const { return CRegistryKey(root_); }

  // Opens each key of the path in turn, making those that are missing.
  std::optional<CRegistryKey> createKey(const RegistryPath& path);
  // Nothing when a key of the path is missing.
  std::optional<CRegistryKey> openKey(const RegistryPath& path) const;

  // Writes the tree to the file; false when it could not, and the file is then as it was.
  bool save();

  // False while the file holds something the tree lacks (until a save has kept a copy of it).
  bool readWhole() const { return readWhole_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  CRegistry(std::filesystem::path file, std::shared_ptr<RegistryNode> root, bool readWhole);

  std::filesystem::path file_;
  std::shared_ptr<RegistryNode> root_;
  bool readWhole_;
};

}  // namespace pocketeye
