#include "ui/safe_file_name.h"

namespace pocketeye {
namespace {

constexpr char kReplacement = '_';

bool isControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// UTF-8's C1 controls, U+0080 to U+009F, are C2 80 to C2 9F.
bool isControlAt(std::string_view name, std::size_t at) {
  const auto byte = static_cast<unsigned char>(name[at]);
  if (isControl(byte)) return true;
  if (byte != 0xC2 || at + 1 >= name.size()) return false;
  const auto next = static_cast<unsigned char>(name[at + 1]);
  return next >= 0x80 && next <= 0x9F;
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace

std::string safeFileName(std::string_view name, std::size_t maxBytes) {
  std::string safe;
  safe.reserve(name.size());
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name[at] == '/' || isControlAt(name, at)) {
      safe.push_back(kReplacement);
      // A C1 control is two bytes and becomes one replacement.
      if (static_cast<unsigned char>(name[at]) == 0xC2) ++at;
      continue;
    }
    safe.push_back(name[at]);
  }
  if (!safe.empty() && safe.front() == '.') safe.front() = kReplacement;
  if (safe.size() > maxBytes) {
    std::size_t cut = maxBytes;
    while (cut > 0 && isContinuationByte(safe[cut]))
      --cut;
    safe.resize(cut);
  }
  if (safe.empty() && maxBytes > 0) safe.push_back(kReplacement);
  return safe;
}

}  // namespace pocketeye
