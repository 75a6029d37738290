#include "store/registry_node.h"

#include "base/utf8.h"

namespace pocketeye {

namespace {

bool isUtf8(std::string_view text) {
  return encodeUtf8(decodeUtf8(text)) == text;
}

}  // namespace

bool isRegistryKeyName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxRegistryKeyNameBytes &&
         name.find('\\') == std::string_view::npos && isUtf8(name);
}

bool isRegistryValueName(std::string_view name) {
  return isUtf8(name);
}

bool isStorableRegistryValue(const RegistryValue& value) {
  const auto* strings = std::get_if<RegistryMultiString>(&value);
  if (strings == nullptr) return true;
  return std::all_of(strings->begin(), strings->end(), [](const std::string& text) {
    return text.find('\0') == std::string::npos && isUtf8(text);
  });
}

}  // namespace pocketeye
