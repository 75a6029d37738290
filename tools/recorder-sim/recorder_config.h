#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/time_zone_record.h"
#include "camera_config.h"
#include "config_error.h"
#include "hostile_answer.h"
#include "io_device_config.h"
#include "text_session_config.h"

namespace pocketeye::recorder_sim {

struct UserAccount {
  std::string name;
  std::string password;
};

// How the login is answered, for failure tests.
struct LoginBehaviour {
  int32_t status = 200;
  uint32_t stallMs = 0;
  bool noVersionToken = false;
};

// A time when the recorder drops every media connection and refuses new ones for a while, so
// that the client's reopening of lost channels can be seen.
struct MediaOutageConfig {
  uint32_t atMs = 0;  // after the recorder started listening
  uint32_t durationMs = 0;
  // The answer to a SETUP during the outage.
  int32_t status = 503;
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
  // Requests after the login must carry a session number that a login issued and no logout
  // ended; otherwise they are answered 401.
  bool checkSessionNumbers = true;
  // The status of PTZ requests to a camera without PTZ.
  int32_t nonPtzStatus = 200;
  // Control methods answered with this status and nothing more, for failure tests.
  std::map<std::string, int32_t, std::less<>> methodStatus;
  // Control and stream methods whose answer waits this many milliseconds before it goes out,
  // for a recorder slow to answer.
  std::map<std::string, uint32_t, std::less<>> methodDelayMs;
  std::vector<IoDeviceConfig> ioDevices;
  TextSessionConfig textSession;
  // The Session: of the first SETUP; each later one counts up (0 is never issued).
  uint32_t firstStreamSessionNumber = 1;
  std::optional<MediaOutageConfig> mediaOutage;
  // One method answered the way a hostile or broken recorder would.
  std::optional<HostileConfig> hostile;

  // The user with this name and password exists.
  bool acceptsUser(const std::string& name, const std::string& password) const;
  // The first camera with this ID or channel; nullptr when there is none.
  const CameraConfig* cameraWithId(uint32_t id) const;
  const CameraConfig* cameraOnChannel(int32_t channel) const;

  static TimeZoneFields defaultTimeZone();
  // The methods that methodStatus and methodDelayMs may name: the control requests and the
  // stream requests.
  static const std::vector<std::string>& controlMethods();
  static const std::vector<std::string>& streamMethods();
};

}  // namespace pocketeye::recorder_sim
