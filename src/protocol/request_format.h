#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace pocketeye {

// One request kind as the recorder expects it: the exact text with printf-style fields (%s,
// %d, %u), the version token its answer carries and the per-byte time-out of that answer.
struct RequestFormat {
  std::string_view method;
  std::string_view versionToken;
  std::string_view text;
  uint32_t headerTimeoutMs;
};

using FormatArgument = std::variant<int32_t, uint32_t, std::string_view>;

inline constexpr std::size_t kMaxRequestCharacters = 1024;

// Fills the fields in order; a field whose argument has another type, or a count that does
// not match, is a programming error and throws std::logic_error. The result is cut at
// kMaxRequestCharacters code points, as the recorders have always received it.
std::string formatRequest(std::string_view format, std::span<const FormatArgument> arguments);

// The control requests. The first two fields of each are the target URL and CSeq.
namespace requests {

inline constexpr RequestFormat kUserLogin{
    "USERLOGIN", "ZASP/1.0",
    "USERLOGIN %s ZASP/1.0\r\nCSeq: %d\r\nUsername: %s\r\nPassword-Length: %d\r\n"
    "HasTextSession:1\r\nZASP-Version: 2.0\r\nClient-GUID: %s\r\n\r\n",
    60000};

inline constexpr RequestFormat kUserLogout{
    "USERLOGOUT", "ZASP/1.0", "USERLOGOUT %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\n\r\n",
    60000};

inline constexpr RequestFormat kPtzControl1{
    "PTZCONTROL", "ZASP/1.0",
    "PTZCONTROL %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\nControl: %s\r\n\r\n", 30000};

inline constexpr RequestFormat kPtzControl2{
    "PTZCONTROL", "ZASP/2.0",
    "PTZCONTROL %s ZASP/2.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\nControl: %s\r\n\r\n", 30000};

inline constexpr RequestFormat kPtzGetPreset1{
    "PTZGETPRESET", "ZASP/1.0",
    "PTZGETPRESET %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\n\r\n", 30000};

inline constexpr RequestFormat kPtzGetPreset2{
    "PTZGETPRESET", "ZASP/2.0",
    "PTZGETPRESET %s ZASP/2.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\n\r\n", 30000};

inline constexpr RequestFormat kQueryIoDevices{
    "QUERYIODEV", "ZASP/1.0", "QUERYIODEV %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\n\r\n",
    30000};

inline constexpr RequestFormat kQueryPinState{
    "QUERYPINSTATE", "ZASP/1.0",
    "QUERYPINSTATE %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\nDevice-Name: %s\r\n"
    "Module-ID: %u\r\n\r\n",
    30000};

inline constexpr RequestFormat kForceOutput{
    "FORCEOUTPUT", "ZASP/1.0",
    "FORCEOUTPUT %s ZASP/1.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\nDevice-Name: %s\r\n"
    "Output-Pin: %d\r\nOutput-Status: %d\r\nModule-ID: %u\r\n\r\n",
    30000};

// The session number goes out signed in this one request.
inline constexpr RequestFormat kGetSnapshot{
    "GETSNAPSHOT", "ZASP/2.0",
    "GETSNAPSHOT %s ZASP/2.0\r\nCSeq: %d\r\nUser-Session-No: %d\r\nDeviceID: %u\r\n"
    "Resolution: %d\r\n\r\n",
    5000};

inline constexpr RequestFormat kGetProfiles{
    "GETPROFILES", "ZASP/2.0", "GETPROFILES %s ZASP/2.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\n\r\n",
    30000};

}  // namespace requests

}  // namespace pocketeye
