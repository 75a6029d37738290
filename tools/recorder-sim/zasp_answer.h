#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye::recorder_sim {

// An answer as it goes on the wire: status line, header lines, the empty line and an optional
// body. Header texts are converted to the device code page as they are added.
class ZaspAnswer {
 public:
  // "<versionToken> <status> <reason>".
  ZaspAnswer(std::string_view versionToken, int32_t status);
  // A status line of the caller's making, for answers that break the protocol on purpose.
  static ZaspAnswer withStatusLine(std::string_view statusLine, int32_t status);

  void add(std::string_view name, std::string_view value);
  void add(std::string_view name, int64_t value);
  // The value's bytes go out as they are, whatever the code page.
  void addBytes(std::string_view name, std::string_view deviceValue);
  void setBody(std::vector<uint8_t> body);

  // The status this answer reports, for the request log.
  int32_t status() const { return status_; }
  std::string bytes() const;

  static std::string_view reasonPhrase(int32_t status);

 private:
  // Status first, so that a version token held in a std::string never picks this one.
  ZaspAnswer(int32_t status, std::string statusLine);
  void addLine(std::string_view deviceName, std::string_view deviceValue);

  int32_t status_;
  std::string head_;  // device code page bytes, without the closing empty line
  std::vector<uint8_t> body_;
};

}  // namespace pocketeye::recorder_sim
