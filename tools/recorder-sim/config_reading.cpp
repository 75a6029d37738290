#include "config_reading.h"

#include <algorithm>

namespace pocketeye::recorder_sim::config {

void fail(const std::string& path, const std::string& problem) {
  throw ConfigError(path + ": " + problem);
}

std::string memberPath(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

void requireKnownKeys(const json& object, const std::string& path,
                      std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      fail(memberPath(path, key), "unknown key");
  }
}

void requireObject(const json& value, const std::string& path) {
  if (!value.is_object()) fail(path.empty() ? "the document" : path, "expected an object");
}

int32_t statusValue(const json& value, const std::string& path) {
  return integerValue<int32_t>(value, path, 100, 999);
}

std::string textValue(const json& value, const std::string& path) {
  std::string text = bodyTextValue(value, path);
  if (text.find_first_of("\r\n") != std::string::npos)
    fail(path, "a line end cannot be sent in a header");
  return text;
}

std::string bodyTextValue(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "expected a text");
  return value.get<std::string>();
}

std::string numberOrTextValue(const json& value, const std::string& path) {
  if (value.is_number_integer()) return std::to_string(integerValue<int64_t>(value, path));
  return textValue(value, path);
}

bool flagValue(const json& value, const std::string& path) {
  if (!value.is_boolean()) fail(path, "expected true or false");
  return value.get<bool>();
}

PictureSize pictureSizeValue(const json& value, const std::string& path, uint32_t minSide,
                             uint32_t maxSide, Sides sides) {
  const auto size = parsePictureSize(textValue(value, path));
  const auto fits = [&](uint32_t side) {
    return side >= minSide && side <= maxSide && (sides == Sides::kAny || side % 2 == 0);
  };
  if (!size || !fits(size->width) || !fits(size->height)) {
    fail(path, std::string("expected WIDTHxHEIGHT, each ") +
                   (sides == Sides::kEven ? "even and " : "") + "from " + std::to_string(minSide) +
                   " to " + std::to_string(maxSide));
  }
  return *size;
}

const json& requiredMember(const json& object, const std::string& path, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) fail(memberPath(path, key), "missing");
  return *found;
}

}  // namespace pocketeye::recorder_sim::config
