#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pocketeye::recorder_sim {

// A request as the client sent it: the request line split at its first two spaces and every
// header line in the order received.
class ZaspRequest {
 public:
  // A line without a colon has no value.
  using HeaderLine = std::pair<std::string, std::optional<std::string>>;

  // The block as readHeaderBlock returns it, terminator included.
  static ZaspRequest parse(std::string_view headerBlock);

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::string& version() const { return version_; }
  const std::vector<HeaderLine>& headers() const { return headers_; }
  // The value of the first line with this name (without the colon).
  std::optional<std::string> header(std::string_view name) const;
  // The first line's value when it is a whole decimal number (a sign is taken, and the value
  // wraps modulo 2^32 as the client's %d and %u formatting does).
  std::optional<uint32_t> numberHeader(std::string_view name) const;

 private:
  void parseRequestLine(std::string_view line);
  void parseHeaderLine(std::string_view line);

  std::string method_;
  std::string url_;
  std::string version_;
  std::vector<HeaderLine> headers_;
};

// The text's value when it is a whole decimal number, sign and wrapping as numberHeader takes.
std::optional<uint32_t> wholeDecimalNumber(std::string_view text);

}  // namespace pocketeye::recorder_sim
