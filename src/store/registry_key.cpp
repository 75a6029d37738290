#include "store/registry_key.h"

namespace pocketeye {

std::optional<CRegistryKey> CRegistryKey::createSubkey(std::string_view name) {
  const auto node = node_.lock();
  if (!node || !isRegistryKeyName(name)) return std::nullopt;
  auto found = node->subkeys.find(name);
  if (found == node->subkeys.end()) {
    found = node->subkeys.emplace(std::string(name), std::make_shared<RegistryNode>()).first;
  }
  return CRegistryKey(found->second);
}

std::optional<CRegistryKey> CRegistryKey::openSubkey(std::string_view name) const {
  const auto node = node_.lock();
  if (!node) return std::nullopt;
  const auto found = node->subkeys.find(name);
  if (found == node->subkeys.end()) return std::nullopt;
  return CRegistryKey(found->second);
}

std::vector<std::string> CRegistryKey::subkeyNames() const {
  std::vector<std::string> names;
  if (const auto node = node_.lock()) {
    for (const auto& entry : node->subkeys)
      names.push_back(entry.first);
  }
  return names;
}

bool CRegistryKey::deleteSubkeyTree(std::string_view name) {
  const auto node = node_.lock();
  if (!node) return false;
  const auto found = node->subkeys.find(name);
  if (found == node->subkeys.end()) return false;
  node->subkeys.erase(found);
  return true;
}

bool CRegistryKey::setValue(std::string_view name, RegistryValue value) {
  const auto node = node_.lock();
  if (!node || !isRegistryValueName(name) || !isStorableRegistryValue(value)) return false;
  node->values.insert_or_assign(std::string(name), std::move(value));
  return true;
}

std::optional<RegistryValue> CRegistryKey::queryValue(std::string_view name) const {
  const auto node = node_.lock();
  if (!node) return std::nullopt;
  const auto found = node->values.find(name);
  if (found == node->values.end()) return std::nullopt;
  return found->second;
}

bool CRegistryKey::deleteValue(std::string_view name) {
  const auto node = node_.lock();
  if (!node) return false;
  const auto found = node->values.find(name);
  if (found == node->values.end()) return false;
  node->values.erase(found);
  return true;
}

}  // namespace pocketeye
