#include "recorder_config.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/code_page.h"
#include "config_reading.h"
#include "protocol/password_key.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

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

std::vector<CameraConfig> cameraListValue(const json& value, const std::string& path) {
  return listValue<CameraConfig>(value, path, readCameraConfig);
}

std::vector<IoDeviceConfig> ioDeviceListValue(const json& value, const std::string& path) {
  return listValue<IoDeviceConfig>(value, path, readIoDeviceConfig);
}

// An object from control or stream method to a value each.
template <typename T, typename Read>
std::map<std::string, T, std::less<>> perMethodValue(const json& value, const std::string& path,
                                                     Read read) {
  requireObject(value, path);
  const auto named = [](const std::vector<std::string>& methods, const std::string& method) {
    return std::find(methods.begin(), methods.end(), method) != methods.end();
  };
  std::map<std::string, T, std::less<>> values;
  for (const auto& [method, item] : value.items()) {
    const std::string methodPath = memberPath(path, method);
    if (!named(RecorderConfig::controlMethods(), method) &&
        !named(RecorderConfig::streamMethods(), method))
      fail(methodPath, "not a control or stream method");
    values[method] = read(item, methodPath);
  }
  return values;
}

std::map<std::string, int32_t, std::less<>> methodStatusValue(const json& value,
                                                              const std::string& path) {
  return perMethodValue<int32_t>(value, path, statusValue);
}

std::map<std::string, uint32_t, std::less<>> methodDelayValue(const json& value,
                                                              const std::string& path) {
  return perMethodValue<uint32_t>(value, path, fullRangeInteger<uint32_t>);
}

MediaOutageConfig mediaOutageValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"atMs", "durationMs", "status"});
  MediaOutageConfig outage;
  outage.atMs =
      integerValue<uint32_t>(requiredMember(value, path, "atMs"), memberPath(path, "atMs"));
  assignIfPresent(value, path, "durationMs", outage.durationMs, fullRangeInteger<uint32_t>);
  assignIfPresent(value, path, "status", outage.status, statusValue);
  return outage;
}

HostileConfig hostileValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"method", "mode", "intervalMs", "claimedBytes"});
  HostileConfig hostile;
  const std::string methodPath = memberPath(path, "method");
  hostile.method = textValue(requiredMember(value, path, "method"), methodPath);
  const auto& control = RecorderConfig::controlMethods();
  const auto& stream = RecorderConfig::streamMethods();
  if (hostile.method != "USERLOGIN" &&
      std::find(control.begin(), control.end(), hostile.method) == control.end() &&
      std::find(stream.begin(), stream.end(), hostile.method) == stream.end()) {
    fail(methodPath, "not USERLOGIN, a control or a stream method");
  }
  static const std::map<std::string, HostileConfig::Mode, std::less<>> kModes = {
      {"zeroFlood", HostileConfig::Mode::kZeroFlood},
      {"dribble", HostileConfig::Mode::kDribble},
      {"silent", HostileConfig::Mode::kSilent},
      {"endlessLine", HostileConfig::Mode::kEndlessLine},
      {"lyingLength", HostileConfig::Mode::kLyingLength}};
  const std::string modePath = memberPath(path, "mode");
  const auto mode = kModes.find(textValue(requiredMember(value, path, "mode"), modePath));
  if (mode == kModes.end()) {
    fail(modePath, "expected zeroFlood, dribble, silent, endlessLine or lyingLength");
  }
  hostile.mode = mode->second;
  assignIfPresent(
      value, path, "intervalMs", hostile.intervalMs,
      [](const json& v, const std::string& p) { return integerValue<uint32_t>(v, p, 1, 600000); });
  assignIfPresent(value, path, "claimedBytes", hostile.claimedBytes,
                  [](const json& v, const std::string& p) {
                    return integerValue<int64_t>(v, p, 0, std::numeric_limits<int32_t>::max());
                  });
  return hostile;
}

void readAccounts(const json& document, RecorderConfig& config) {
  config.passwordKey = passwordKeyValue(requiredMember(document, "", "passwordKey"), "passwordKey");
  forEachElement(
      requiredMember(document, "", "users"), "users",
      [&](const json& v, const std::string& p) { config.users.push_back(userValue(v, p)); });
  assignIfPresent(document, "", "firstSessionNumber", config.firstSessionNumber,
                  fullRangeInteger<uint32_t>);
}

void readDescription(const json& document, RecorderConfig& config) {
  assignIfPresent(document, "", "serverType", config.serverType, textValue);
  assignIfPresent(document, "", "version", config.version, textValue);
  assignIfPresent(
      document, "", "answerStyle", config.answerStyle,
      [](const json& v, const std::string& p) { return integerValue<int32_t>(v, p, 1, 2); });
  assignIfPresent(document, "", "codePage", config.codePage, codePageValue);
  assignIfPresent(document, "", "hasTextSession", config.hasTextSession,
                  fullRangeInteger<uint32_t>);
  assignIfPresent(document, "", "allowChannels", config.allowChannels, fullRangeInteger<int32_t>);
  assignIfPresent(document, "", "ioControl", config.ioControl, ioControlValue);
  assignIfPresent(document, "", "emap", config.emap, fullRangeInteger<int32_t>);
  assignIfPresent(document, "", "cameras", config.cameras, cameraListValue);
  assignIfPresent(document, "", "timeZone", config.timeZone, timeZoneValue);
  assignIfPresent(document, "", "ioDevices", config.ioDevices, ioDeviceListValue);
}

void readBehaviour(const json& document, RecorderConfig& config) {
  assignIfPresent(document, "", "login", config.login, loginValue);
  assignIfPresent(document, "", "checkSessionNumbers", config.checkSessionNumbers, flagValue);
  assignIfPresent(document, "", "nonPtzStatus", config.nonPtzStatus, statusValue);
  assignIfPresent(document, "", "methodStatus", config.methodStatus, methodStatusValue);
  assignIfPresent(document, "", "methodDelayMs", config.methodDelayMs, methodDelayValue);
  assignIfPresent(document, "", "textSession", config.textSession, readTextSessionConfig);
}

void readStreams(const json& document, RecorderConfig& config) {
  assignIfPresent(document, "", "firstStreamSessionNumber", config.firstStreamSessionNumber,
                  [](const json& v, const std::string& p) {
                    return integerValue<uint32_t>(v, p, 1, std::numeric_limits<uint32_t>::max());
                  });
  optionalMember(document, "", "mediaOutage", [&](const json& v, const std::string& p) {
    config.mediaOutage = mediaOutageValue(v, p);
  });
  optionalMember(document, "", "hostile",
                 [&](const json& v, const std::string& p) { config.hostile = hostileValue(v, p); });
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
  requireKnownKeys(document, "",
                   {"passwordKey",
                    "users",
                    "serverType",
                    "version",
                    "answerStyle",
                    "codePage",
                    "hasTextSession",
                    "allowChannels",
                    "ioControl",
                    "emap",
                    "firstSessionNumber",
                    "cameras",
                    "timeZone",
                    "login",
                    "checkSessionNumbers",
                    "nonPtzStatus",
                    "methodStatus",
                    "methodDelayMs",
                    "ioDevices",
                    "textSession",
                    "firstStreamSessionNumber",
                    "mediaOutage",
                    "hostile"});
  RecorderConfig config;
  readAccounts(document, config);
  readDescription(document, config);
  readBehaviour(document, config);
  readStreams(document, config);
  return config;
}

bool RecorderConfig::acceptsUser(const std::string& name, const std::string& password) const {
  return std::any_of(users.begin(), users.end(), [&](const UserAccount& user) {
    return user.name == name && user.password == password;
  });
}

const CameraConfig* RecorderConfig::cameraWithId(uint32_t id) const {
  const auto found = std::find_if(cameras.begin(), cameras.end(),
                                  [id](const CameraConfig& camera) { return camera.id == id; });
  return found == cameras.end() ? nullptr : &*found;
}

const CameraConfig* RecorderConfig::cameraOnChannel(int32_t channel) const {
  const auto found = std::find_if(cameras.begin(), cameras.end(), [channel](const CameraConfig& c) {
    return c.channel == channel;
  });
  return found == cameras.end() ? nullptr : &*found;
}

const std::vector<std::string>& RecorderConfig::controlMethods() {
  static const std::vector<std::string> kMethods{"USERLOGOUT",  "PTZCONTROL",    "PTZGETPRESET",
                                                 "QUERYIODEV",  "QUERYPINSTATE", "FORCEOUTPUT",
                                                 "GETSNAPSHOT", "GETPROFILES"};
  return kMethods;
}

const std::vector<std::string>& RecorderConfig::streamMethods() {
  static const std::vector<std::string> kMethods{"DESCRIBE", "SETUP", "PLAY", "ENABLEAUDIOVIDEO"};
  return kMethods;
}

TimeZoneFields RecorderConfig::defaultTimeZone() {
  TimeZoneFields zone;
  zone.standardName = "Coordinated Universal Time";
  zone.daylightName = "Coordinated Universal Time";
  return zone;
}

}  // namespace pocketeye::recorder_sim
