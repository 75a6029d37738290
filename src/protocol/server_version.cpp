#include "protocol/server_version.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "protocol/framing.h"

namespace pocketeye {

namespace {

// Reads numbers separated by the separator into the targets, in the manner of
// sscanf("%d,%d,..."): it stops at the first field that does not parse, leaving the rest alone.
template <std::size_t N>
void scanNumbers(std::string_view text, char separator, const std::array<int32_t*, N>& targets) {
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t consumed = 0;
    const auto number = parseDecimalInt(text, &consumed);
    if (!number) return;
    *targets[i] = *number;
    text.remove_prefix(consumed);
    if (text.empty() || text.front() != separator) return;
    text.remove_prefix(1);
  }
}

bool isHarrierVersionText(const std::string& text) {
  const bool onlyDigitsAndCommas = std::all_of(
      text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == ','; });
  return onlyDigitsAndCommas && std::count(text.begin(), text.end(), ',') == 3;
}

}  // namespace

void ServerVersion::setFrom(const std::string& serverType, const std::string& version) {
  if (serverType.empty()) {
    versionText = version;
    major = minor = build = revision = 0;
    return;
  }
  type = serverType;
  versionText = version;
  std::erase(versionText, ' ');
  if (type == kHarrierServerType) {
    if (isHarrierVersionText(versionText)) {
      scanNumbers<4>(versionText, ',', {&major, &minor, &build, &revision});
    }
  } else {
    scanNumbers<2>(versionText, '.', {&major, &minor});
  }
}

bool ServerVersion::atLeast32() const {
  return std::tie(major, minor, build, revision) >= std::make_tuple(3, 2, 0, 0);
}

bool ServerVersion::usesVersion2Requests() const {
  return (type.empty() || type == kHarrierServerType) && atLeast32();
}

}  // namespace pocketeye
