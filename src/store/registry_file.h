#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/registry_node.h"

namespace pocketeye {

// The registry's file: JSON text of the tree below HKEY_LOCAL_MACHINE,
//   {"format": 1, "HKEY_LOCAL_MACHINE": KEY}
//   KEY   = {"keys": {NAME: KEY, ...}, "values": {NAME: VALUE, ...}}
//   VALUE = {"type": "REG_DWORD", "data": 5150}
//         | {"type": "REG_MULTI_SZ", "data": ["192.0.2.10"]}
//         | {"type": "REG_BINARY", "data": "00ff10"}   (hexadecimal, two digits a byte)
// Keys deeper than kMaxKeyDepth levels (HKEY_LOCAL_MACHINE's own subkeys are level 1) are not
// read, which makes the content damaged; the client's own keys are five levels deep.
inline constexpr int kMaxKeyDepth = 32;

struct RegistryFileContent {
  std::shared_ptr<RegistryNode> root = std::make_shared<RegistryNode>();
  // False when any part of the text could not be read; root holds every part that could.
  bool intact = true;
};

RegistryFileContent decodeRegistryFile(std::string_view text);
std::string encodeRegistryFile(const RegistryNode& root);

}  // namespace pocketeye
