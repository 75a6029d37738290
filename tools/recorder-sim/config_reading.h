#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config_error.h"
#include "picture_size.h"

// Reading a configuration document strictly: every reader names the path of the value at fault
// ("cameras[1].presets.names[3]") in the ConfigError it throws.
namespace pocketeye::recorder_sim::config {

using nlohmann::json;

[[noreturn]] void fail(const std::string& path, const std::string& problem);

std::string memberPath(const std::string& parent, std::string_view key);

// A misspelt key would otherwise silently leave a default in place.
void requireKnownKeys(const json& object, const std::string& path,
                      std::initializer_list<std::string_view> known);
void requireObject(const json& value, const std::string& path);

template <typename T>
T integerValue(const json& value, const std::string& path, int64_t min, int64_t max) {
  // Unsigned values past the signed range must not wrap into it.
  const bool inRange =
      value.is_number_integer() &&
      (!value.is_number_unsigned() || value.get<uint64_t>() <= static_cast<uint64_t>(max)) &&
      value.get<int64_t>() >= min && value.get<int64_t>() <= max;
  if (!inRange) {
    fail(path, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return static_cast<T>(value.get<int64_t>());
}

template <typename T>
T integerValue(const json& value, const std::string& path) {
  return integerValue<T>(value, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

template <typename T>
T fullRangeInteger(const json& value, const std::string& path) {
  return integerValue<T>(value, path);
}

// A status line's number.
int32_t statusValue(const json& value, const std::string& path);

// Header values end at a line end, so a text holding one would break the answer's framing.
std::string textValue(const json& value, const std::string& path);
// A text that travels as a body, where line ends are content.
std::string bodyTextValue(const json& value, const std::string& path);
// An integer, or a text sent as it is (so that a test can send what no number gives).
std::string numberOrTextValue(const json& value, const std::string& path);
bool flagValue(const json& value, const std::string& path);
// "WIDTHxHEIGHT", each side within the bounds (and even, for pictures that are encoded).
enum class Sides { kAny, kEven };
PictureSize pictureSizeValue(const json& value, const std::string& path, uint32_t minSide,
                             uint32_t maxSide, Sides sides = Sides::kAny);

const json& requiredMember(const json& object, const std::string& path, std::string_view key);

// Calls read with the member and its path when the member is present.
template <typename Read>
void optionalMember(const json& object, const std::string& path, std::string_view key, Read read) {
  const auto found = object.find(key);
  if (found != object.end()) read(*found, memberPath(path, key));
}

// Sets the target from the member, read with the given reader, when the member is present.
template <typename T, typename Read>
void assignIfPresent(const json& object, const std::string& path, std::string_view key, T& target,
                     Read read) {
  optionalMember(object, path, key,
                 [&](const json& v, const std::string& p) { target = read(v, p); });
}

template <typename Read>
void forEachElement(const json& list, const std::string& path, Read read) {
  if (!list.is_array()) fail(path, "expected a list");
  for (std::size_t i = 0; i < list.size(); ++i)
    read(list[i], path + "[" + std::to_string(i) + "]");
}

template <typename T, typename Read>
std::vector<T> listValue(const json& list, const std::string& path, Read read) {
  std::vector<T> values;
  forEachElement(list, path,
                 [&](const json& v, const std::string& p) { values.push_back(read(v, p)); });
  return values;
}

}  // namespace pocketeye::recorder_sim::config
