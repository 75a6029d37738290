#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/time_zone_record.h"

namespace pocketeye::recorder_sim {

// A configuration that cannot be used; the message names the file or key at fault.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UserAccount {
  std::string name;
  std::string password;
};

// One camera. Its object in the file may carry further keys: later features add their own.
struct CameraConfig {
  uint32_t id = 0;
  int32_t channel = 0;
  int32_t type = 0;
  std::string name;
  std::string model;
  bool ptz = false;
};

// How the login is answered, for failure tests.
struct LoginBehaviour {
  int32_t status = 200;
  uint32_t stallMs = 0;
  bool noVersionToken = false;
};

// What the simulated recorder is: read from a JSON file, checked completely before use.
class RecorderConfig {
 public:
  static RecorderConfig load(const std::filesystem::path& file);
  // `source` prefixes error messages (the file name).
  static RecorderConfig parse(const std::string& text, const std::string& source);
  static RecorderConfig fromJson(const nlohmann::json& document);

  std::string passwordKey;
  std::vector<UserAccount> users;
  std::string serverType = "Harrier";
  std::string version = "3, 2, 0, 0";
  int32_t answerStyle = 2;
  std::string codePage = "CP1252";
  uint32_t hasTextSession = 1;
  int32_t allowChannels = 256;
  // Sent as it is, so that a test can send "0;..." as well as a number.
  std::string ioControl = "1";
  int32_t emap = 1;
  uint32_t firstSessionNumber = 1;
  std::vector<CameraConfig> cameras;
  TimeZoneFields timeZone = defaultTimeZone();
  LoginBehaviour login;

  // The user with this name and password exists.
  bool acceptsUser(const std::string& name, const std::string& password) const;

  static TimeZoneFields defaultTimeZone();
};

}  // namespace pocketeye::recorder_sim
