#include "store/registry_file.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace pocketeye {

namespace {

using nlohmann::json;

constexpr int kFormat = 1;
constexpr const char* kRootName = "HKEY_LOCAL_MACHINE";
constexpr const char* kDwordName = "REG_DWORD";
constexpr const char* kMultiStringName = "REG_MULTI_SZ";
constexpr const char* kBinaryName = "REG_BINARY";
constexpr const char* kHexDigits = "0123456789abcdef";

std::string toHex(const RegistryBinary& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text.push_back(kHexDigits[byte >> 4]);
    text.push_back(kHexDigits[byte & 0x0F]);
  }
  return text;
}

std::optional<uint8_t> hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<RegistryBinary> fromHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  RegistryBinary bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto high = hexDigitValue(text[i]);
    const auto low = hexDigitValue(text[i + 1]);
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
  }
  return bytes;
}

json encodeValue(const RegistryValue& value) {
  if (const auto* number = std::get_if<uint32_t>(&value)) {
    return {{"type", kDwordName}, {"data", *number}};
  }
  if (const auto* strings = std::get_if<RegistryMultiString>(&value)) {
    return {{"type", kMultiStringName}, {"data", *strings}};
  }
  return {{"type", kBinaryName}, {"data", toHex(std::get<RegistryBinary>(value))}};
}

json encodeKey(const RegistryNode& node) {
  json key = json::object();
  if (!node.values.empty()) {
    json& values = key["values"] = json::object();
    for (const auto& [name, value] : node.values)
      values[name] = encodeValue(value);
  }
  if (!node.subkeys.empty()) {
    json& subkeys = key["keys"] = json::object();
    for (const auto& [name, subkey] : node.subkeys)
      subkeys[name] = encodeKey(*subkey);
  }
  return key;
}

std::optional<RegistryMultiString> decodeMultiString(const json& data) {
  if (!data.is_array()) return std::nullopt;
  RegistryMultiString strings;
  for (const json& item : data) {
    if (!item.is_string()) return std::nullopt;
    strings.push_back(item.get<std::string>());
  }
  return strings;
}

std::optional<RegistryValue> decodeValue(const json& value) {
  if (!value.is_object() || !value.contains("type") || !value.contains("data")) {
    return std::nullopt;
  }
  const json& type = value["type"];
  const json& data = value["data"];
  if (type == kDwordName && data.is_number_unsigned() &&
      data.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()) {
    return static_cast<uint32_t>(data.get<uint64_t>());
  }
  if (type == kMultiStringName) {
    if (auto strings = decodeMultiString(data)) return RegistryValue(std::move(*strings));
  }
  if (type == kBinaryName && data.is_string()) {
    if (auto bytes = fromHex(data.get<std::string>())) return RegistryValue(std::move(*bytes));
  }
  return std::nullopt;
}

class KeyDecoder {
 public:
  bool intact() const { return intact_; }

  // The level of HKEY_LOCAL_MACHINE is 0.
  void decode(const json& key, RegistryNode& node, int level) {
    if (!key.is_object()) {
      intact_ = false;
      return;
    }
    if (key.contains("values")) decodeValues(key["values"], node);
    if (key.contains("keys")) decodeSubkeys(key["keys"], node, level + 1);
  }

 private:
  void decodeValues(const json& values, RegistryNode& node) {
    if (!values.is_object()) {
      intact_ = false;
      return;
    }
    for (const auto& [name, value] : values.items()) {
      auto decoded = decodeValue(value);
      // Names that differ only in case are one name in the registry: the second is lost.
      if (!decoded || !isStorableRegistryValue(*decoded) ||
          !node.values.emplace(name, std::move(*decoded)).second) {
        intact_ = false;
      }
    }
  }

  // A file nested deeper than any registry of ours would take the decoder's stack.
  void decodeSubkeys(const json& subkeys, RegistryNode& node, int level) {
    if (!subkeys.is_object() || level > kMaxKeyDepth) {
      intact_ = false;
      return;
    }
    for (const auto& [name, subkey] : subkeys.items()) {
      auto child = std::make_shared<RegistryNode>();
      decode(subkey, *child, level);
      if (!isRegistryKeyName(name) || !node.subkeys.emplace(name, std::move(child)).second) {
        intact_ = false;
      }
    }
  }

  bool intact_ = true;
};

}  // namespace

RegistryFileContent decodeRegistryFile(std::string_view text) {
  RegistryFileContent content;
  const json document = json::parse(text, nullptr, false);
  if (!document.is_object() || !document.contains("format") || document["format"] != kFormat ||
      !document.contains(kRootName)) {
    content.intact = false;
    return content;
  }
  KeyDecoder decoder;
  decoder.decode(document[kRootName], *content.root, 0);
  content.intact = decoder.intact();
  return content;
}

std::string encodeRegistryFile(const RegistryNode& root) {
  const json document = {{"format", kFormat}, {kRootName, encodeKey(root)}};
  return document.dump(2) + "\n";
}

}  // namespace pocketeye
