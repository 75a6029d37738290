#include "recorder_config.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/code_page.h"
#include "protocol/password_key.h"

namespace pocketeye::recorder_sim {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
  throw ConfigError(path + ": " + problem);
}

std::string memberPath(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

// A misspelt key would otherwise silently leave a default in place.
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

// Header values end at a line end, so a text holding one would break the answer's framing.
std::string textValue(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "expected a text");
  const std::string text = value.get<std::string>();
  if (text.find_first_of("\r\n") != std::string::npos)
    fail(path, "a line end cannot be sent in a header");
  return text;
}

bool flagValue(const json& value, const std::string& path) {
  if (!value.is_boolean()) fail(path, "expected true or false");
  return value.get<bool>();
}

const json& requiredMember(const json& object, const std::string& path, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) fail(memberPath(path, key), "missing");
  return *found;
}

// Calls read with the member and its path when the member is present.
template <typename Read>
void optionalMember(const json& object, const std::string& path, std::string_view key, Read read) {
  const auto found = object.find(key);
  if (found != object.end()) read(*found, memberPath(path, key));
}

template <typename Read>
void forEachElement(const json& list, const std::string& path, Read read) {
  if (!list.is_array()) fail(path, "expected a list");
  for (std::size_t i = 0; i < list.size(); ++i)
    read(list[i], path + "[" + std::to_string(i) + "]");
}

std::string passwordKeyValue(const json& value, const std::string& path) {
  std::string key = textValue(value, path);
  if (!PasswordKey::fromText(key)) {
    fail(path, "expected exactly " + std::to_string(PasswordKey::kLength) +
                   " printable ASCII characters");
  }
  return key;
}

std::string codePageValue(const json& value, const std::string& path) {
  std::string name = textValue(value, path);
  if (!CodePage::open(name)) fail(path, "the code page \"" + name + "\" is not known to iconv");
  return name;
}

std::string ioControlValue(const json& value, const std::string& path) {
  if (value.is_number_integer()) return std::to_string(integerValue<int32_t>(value, path));
  return textValue(value, path);
}

UserAccount userValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"name", "password"});
  return {textValue(requiredMember(value, path, "name"), memberPath(path, "name")),
          textValue(requiredMember(value, path, "password"), memberPath(path, "password"))};
}

CameraConfig cameraValue(const json& value, const std::string& path) {
  requireObject(value, path);
  CameraConfig camera;
  camera.id = integerValue<uint32_t>(requiredMember(value, path, "id"), memberPath(path, "id"));
  camera.channel =
      integerValue<int32_t>(requiredMember(value, path, "channel"), memberPath(path, "channel"));
  optionalMember(value, path, "type", [&](const json& v, const std::string& p) {
    camera.type = integerValue<int32_t>(v, p);
  });
  optionalMember(value, path, "name",
                 [&](const json& v, const std::string& p) { camera.name = textValue(v, p); });
  optionalMember(value, path, "model",
                 [&](const json& v, const std::string& p) { camera.model = textValue(v, p); });
  optionalMember(value, path, "ptz",
                 [&](const json& v, const std::string& p) { camera.ptz = flagValue(v, p); });
  return camera;
}

LocalTime transitionDateValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(
      value, path,
      {"year", "month", "dayOfWeek", "day", "hour", "minute", "second", "milliseconds"});
  LocalTime date;
  const auto field = [&](std::string_view key, uint16_t& target, int64_t max) {
    optionalMember(value, path, key, [&](const json& v, const std::string& p) {
      target = integerValue<uint16_t>(v, p, 0, max);
    });
  };
  field("year", date.year, 65535);
  field("month", date.month, 12);
  field("dayOfWeek", date.dayOfWeek, 6);
  field("day", date.day, 31);
  field("hour", date.hour, 23);
  field("minute", date.minute, 59);
  field("second", date.second, 59);
  field("milliseconds", date.milliseconds, 999);
  return date;
}

TimeZoneFields timeZoneValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path,
                   {"bias", "standardName", "standardDate", "standardBias", "daylightName",
                    "daylightDate", "daylightBias"});
  TimeZoneFields zone = RecorderConfig::defaultTimeZone();
  const auto bias = [&](std::string_view key, int32_t& target) {
    optionalMember(value, path, key, [&](const json& v, const std::string& p) {
      target = integerValue<int32_t>(v, p, -24 * 60, 24 * 60);
    });
  };
  const auto name = [&](std::string_view key, std::string& target) {
    optionalMember(value, path, key,
                   [&](const json& v, const std::string& p) { target = textValue(v, p); });
  };
  const auto date = [&](std::string_view key, LocalTime& target) {
    optionalMember(value, path, key, [&](const json& v, const std::string& p) {
      target = transitionDateValue(v, p);
    });
  };
  bias("bias", zone.bias);
  name("standardName", zone.standardName);
  date("standardDate", zone.standardDate);
  bias("standardBias", zone.standardBias);
  name("daylightName", zone.daylightName);
  date("daylightDate", zone.daylightDate);
  bias("daylightBias", zone.daylightBias);
  return zone;
}

LoginBehaviour loginValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"status", "stallMs", "noVersionToken"});
  LoginBehaviour login;
  optionalMember(value, path, "status", [&](const json& v, const std::string& p) {
    login.status = integerValue<int32_t>(v, p, 100, 999);
  });
  optionalMember(value, path, "stallMs", [&](const json& v, const std::string& p) {
    login.stallMs = integerValue<uint32_t>(v, p, 0, 3600 * 1000);
  });
  optionalMember(value, path, "noVersionToken", [&](const json& v, const std::string& p) {
    login.noVersionToken = flagValue(v, p);
  });
  return login;
}

// Sets the target from the member, read with the given reader, when the member is present.
template <typename T, typename Read>
void assignIfPresent(const json& object, std::string_view key, T& target, Read read) {
  optionalMember(object, "", key,
                 [&](const json& v, const std::string& path) { target = read(v, path); });
}

template <typename T>
T fullRangeInteger(const json& value, const std::string& path) {
  return integerValue<T>(value, path);
}

std::vector<CameraConfig> cameraListValue(const json& value, const std::string& path) {
  std::vector<CameraConfig> cameras;
  forEachElement(value, path, [&](const json& camera, const std::string& cameraPath) {
    cameras.push_back(cameraValue(camera, cameraPath));
  });
  return cameras;
}

void readAccounts(const json& document, RecorderConfig& config) {
  config.passwordKey = passwordKeyValue(requiredMember(document, "", "passwordKey"), "passwordKey");
  forEachElement(
      requiredMember(document, "", "users"), "users",
      [&](const json& v, const std::string& p) { config.users.push_back(userValue(v, p)); });
  assignIfPresent(document, "firstSessionNumber", config.firstSessionNumber,
                  fullRangeInteger<uint32_t>);
}

void readDescription(const json& document, RecorderConfig& config) {
  assignIfPresent(document, "serverType", config.serverType, textValue);
  assignIfPresent(document, "version", config.version, textValue);
  assignIfPresent(
      document, "answerStyle", config.answerStyle,
      [](const json& v, const std::string& p) { return integerValue<int32_t>(v, p, 1, 2); });
  assignIfPresent(document, "codePage", config.codePage, codePageValue);
  assignIfPresent(document, "hasTextSession", config.hasTextSession, fullRangeInteger<uint32_t>);
  assignIfPresent(document, "allowChannels", config.allowChannels, fullRangeInteger<int32_t>);
  assignIfPresent(document, "ioControl", config.ioControl, ioControlValue);
  assignIfPresent(document, "emap", config.emap, fullRangeInteger<int32_t>);
  assignIfPresent(document, "cameras", config.cameras, cameraListValue);
  assignIfPresent(document, "timeZone", config.timeZone, timeZoneValue);
}

}  // namespace

RecorderConfig RecorderConfig::load(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw ConfigError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << input.rdbuf();
  return parse(text.str(), file.string());
}

RecorderConfig RecorderConfig::parse(const std::string& text, const std::string& source) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& error) {
    throw ConfigError(source + ": not valid JSON (" + error.what() + ")");
  }
  try {
    return fromJson(document);
  } catch (const ConfigError& error) {
    throw ConfigError(source + ": " + error.what());
  }
}

RecorderConfig RecorderConfig::fromJson(const nlohmann::json& document) {
  requireObject(document, "");
  requireKnownKeys(
      document, "",
      {"passwordKey", "users", "serverType", "version", "answerStyle", "codePage", "hasTextSession",
       "allowChannels", "ioControl", "emap", "firstSessionNumber", "cameras", "timeZone", "login"});
  RecorderConfig config;
  readAccounts(document, config);
  readDescription(document, config);
  assignIfPresent(document, "login", config.login, loginValue);
  return config;
}

bool RecorderConfig::acceptsUser(const std::string& name, const std::string& password) const {
  return std::any_of(users.begin(), users.end(), [&](const UserAccount& user) {
    return user.name == name && user.password == password;
  });
}

TimeZoneFields RecorderConfig::defaultTimeZone() {
  TimeZoneFields zone;
  zone.standardName = "Coordinated Universal Time";
  zone.daylightName = "Coordinated Universal Time";
  return zone;
}

}  // namespace pocketeye::recorder_sim
