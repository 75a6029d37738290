#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/registry_node.h"
#include "store/registry_value.h"

namespace pocketeye {

// A handle to one key of a CRegistry, like an open HKEY. Once its key is deleted (or its
// registry destroyed) every call fails instead of reaching a key made later under that name.
class CRegistryKey {
 public:
  explicit CRegistryKey(std::weak_ptr<RegistryNode> node) : node_(std::move(node)) {}

  bool exists() const { return !node_.expired(); }

  // Opens the subkey, making it first when it is missing. Nothing when this key is gone or the
  // name cannot be a key name (empty, a backslash, too long, not UTF-8).
  std::optional<CRegistryKey> createSubkey(std::string_view name);
  std::optional<CRegistryKey> openSubkey(std::string_view name) const;

  // The subkeys' names in the order enumeration gives them: ascending, ignoring case.
  std::vector<std::string> subkeyNames() const;

  // Deletes the subkey with every key and value below it; false when there is no such subkey.
  bool deleteSubkeyTree(std::string_view name);

  // Sets or replaces a value. False when this key is gone or the name or a string is not
  // UTF-8, or a string of a multi-string holds a zero character.
  bool setValue(std::string_view name, RegistryValue value);
  std::optional<RegistryValue> queryValue(std::string_view name) const;
  bool deleteValue(std::string_view name);

 private:
  std::weak_ptr<RegistryNode> node_;
};

}  // namespace pocketeye
